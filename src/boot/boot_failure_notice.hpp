// The screen of a boot that stopped at a save file (damaged, or one that could not be created):
// in words a player understands, which file, that it was kept exactly as it was, where the
// folder is, and the log's line for whoever looks further. Hidden until the boot fails; the
// debug boot panel shows the stages instead.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class TextLabel;

class BootFailureNotice : public ComponentOf<BootFailureNotice> {
public:
    // Editor-set.
    TextLabel* text = nullptr;
    int columns = 44;  // characters per line at the label's size

    std::string TypeName() const override { return "BootFailureNotice"; }
    void OnStart() override;

    // Shows the notice for `file` ("zlev.dat"), the log line `logLine`, in the folder `folder`.
    void Show(const std::string& file, const std::string& logLine, bool damaged, const std::string& folder);

    // The notice's text, wrapped at `columns` characters (words kept whole where they fit).
    static std::string Compose(const std::string& file, const std::string& logLine, bool damaged,
                               const std::string& folder, int columns);
    static std::string Wrap(const std::string& paragraph, int columns);
};

}  // namespace hh
