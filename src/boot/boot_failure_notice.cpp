/*
 * Turns a failed boot into a readable text block and puts it on screen. Show composes the text,
 * sets the label and activates the object, while OnStart hides the object as long as the label is
 * empty. Compose and Wrap are static and use no component state.
 */
#include "boot/boot_failure_notice.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/scene_object.hpp"
#include "platform/video/text_label.hpp"

namespace hh {

// If Show ran before this start, the label already has text and the notice stays up.
void BootFailureNotice::OnStart() {
    // Shown only by Show; a scene reload never brings it back by itself.
    if (text == nullptr || text->text().empty()) object().SetActive(false);
}

void BootFailureNotice::Show(const std::string& file, const std::string& logLine, bool damaged,
                             const std::string& folder) {
    // The label is filled before the object is activated, so a start that follows finds text and
    // does not hide the notice.
    if (text != nullptr) text->SetText(Compose(file, logLine, damaged, folder, columns));
    object().SetActive(true);
}

// Fills lines greedily and joins them with newlines. Runs of spaces collapse into one, and an
// empty paragraph gives an empty string. At width 8, "the save file" becomes "the save" (3 + 1 + 4
// = 8) and "file".
std::string BootFailureNotice::Wrap(const std::string& paragraph, int columns) {
    const std::size_t width = columns > 8 ? static_cast<std::size_t>(columns) : 8;
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        // Without a further space the word ends at the paragraph's end, and the next position lies
        // past it, which ends the loop.
        const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
        std::string word = paragraph.substr(at, space - at);
        at = space + 1;
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // A word longer than a line (a folder's path) is cut where the line ends.
        for (; word.size() > width; word.erase(0, width)) lines.push_back(word.substr(0, width));
        // The rest of a cut word stays open, so the next word may join it.
        line = word;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

std::string BootFailureNotice::Compose(const std::string& file, const std::string& logLine, bool damaged,
                                       const std::string& folder, int columns) {
    const std::string what =
        damaged ? "The save file " + file + " is damaged and cannot be read. It was kept exactly as it was: nothing was changed or deleted."
                : "The save file " + file + " could not be created, so the game cannot keep your progress.";
    const std::string next = damaged ? "To start over, move " + file + " out of that folder and start the game again."
                                     : "Check that the folder can be written, then start the game again.";
    return "YOUR SAVED GAME COULD NOT BE LOADED\n\n" + Wrap(what, columns) + "\n\n" + Wrap("The save files are in:", columns) +
           "\n" + Wrap(folder, columns) + "\n\n" + Wrap(next, columns) + "\n\n" +
           Wrap("The log there (handhold.log) says:", columns) + "\n" + Wrap(logLine, columns);
}

}  // namespace hh
