// The preference store: 32-bit integers under string keys, kept in one JSON file in the data
// folder ("prefs.json"). Changes are written (atomically) by Flush at the end of each frame in
// which a value changed. A damaged file is logged and kept aside as "prefs.json.damaged" (the
// copies of earlier damaged files move to ".damaged.1" and so on, kDamagedCopies in all); the
// store keeps every key whose value is a 32-bit integer and drops the others, one log line each.
// A file that exists but cannot be read is not damaged: it stays where it is, the store runs on
// defaults and never writes over it in this run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace hh {

class DataFolder;
class Log;

class PreferenceStore {
public:
    static constexpr const char* kFileName = "/prefs.json";
    static constexpr const char* kDamagedName = "/prefs.json.damaged";
    static constexpr int kDamagedCopies = 5;

    PreferenceStore(DataFolder& folder, Log& log);

    bool HasKey(std::string_view key) const;
    // 0 when absent.
    std::int32_t GetInt(std::string_view key) const;
    void SetInt(std::string_view key, std::int32_t value);
    void DeleteKey(std::string_view key);

    const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }
    bool dirty() const { return dirty_; }

    // Writes the file if anything changed since the last flush. A failed write is logged and
    // retried at the next flush; it never throws.
    void Flush();

private:
    void Load();
    // Moves the file aside as the newest damaged copy; false when it could not be moved.
    bool KeepAside();

    DataFolder& folder_;
    Log& log_;
    std::map<std::string, std::int32_t, std::less<>> values_;
    bool dirty_ = false;
    bool failureLogged_ = false;
    bool readFailed_ = false;  // the file could not be read: leave it alone
};

}  // namespace hh
