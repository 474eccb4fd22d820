// The boot's "boot: " log lines as the boot tests expect them.
#pragma once

#include <string>
#include <vector>

namespace hh::test {

// A first launch (or any launch on good files).
inline const std::vector<std::string> kBootLines = {"boot: AppManager: DATA START", "boot: DataManager: DATA START",
                                                    "boot: DataManager: DATA COMPLETE",
                                                    "boot: AppManager: DATA BOOT COMPLETE"};

// A launch on a damaged user file (zmain.dat): the data stage fails and the boot stops.
inline const std::vector<std::string> kDamagedUserFileBootLines = {
    "boot: AppManager: DATA START", "boot: DataManager: DATA START", "boot: DataManager: DATA FAILED: Loading User Data",
    "boot: DataManager: DATA FAILED: setup not complete", "boot: AppManager: DATA BOOT FAILED"};

// The "boot: " lines of `log`, in order.
inline std::vector<std::string> BootLines(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.rfind("boot: ", 0) == 0) out.push_back(l);
    return out;
}

// The data manager's own lines among `lines`: what a data manager booted without the app
// manager logs.
inline std::vector<std::string> DataManagerLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind("boot: DataManager: ", 0) == 0) out.push_back(l);
    return out;
}

}  // namespace hh::test
