#include "scenes/screens_levels.hpp"

#include <string>
#include <vector>

#include "data/default_content.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "scenes/screen_parts.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

// --- Editor-set values of the level panels (reference pixels, 1080x1920 canvas) -------------

// Both panels wear the panel art at its own size, in the middle of the canvas.
constexpr Rect kPanel{60, 320, 960, 1280};
// The rest is relative to the panel.
constexpr Rect kTitle{220, 1080, 520, 130};  // clear of the close button
constexpr float kTitleSize = 70;
constexpr Rect kClose{750, 1070, 150, 150};
// Eleven level buttons a panel, four to a row, top row first; the last row of three is centred.
constexpr float kLevelSide = 180;  // the art's own size
constexpr float kLevelGap = 50;
constexpr int kColumns = 4;
constexpr float kGridTop = 1020;
// The label sits on the face of a level button, above its 18-pixel lip and under the won badge
// (tucked into the top right corner, down to 54 from the top): one line in the middle of the
// face, the second row's two lines a little lower, so that a long height ("5000m") passes under
// the badge.
constexpr Rect kLevelFace{0, 18, 180, 130};
constexpr Rect kTimedFace{0, 24, 180, 104};
constexpr float kHeightSize = 42;    // first row: the height alone
constexpr float kTimedSize = 40;     // second row: height over time limit
// The watch button of a level with a best climb: a small orange play button on the level
// button's lower right corner, under its label, reaching a little into the gaps.
constexpr Rect kWatch{120, -26, 84, 84};
// The button to the other panel, under the grid.
constexpr Rect kSwitch{180, 100, 600, 240};
constexpr float kSwitchCaptionSize = 50;

constexpr const char* kLevelFaceArt = "level_button";
// In the order of levelWonSprites: first row, second row, the last level of either row.
constexpr const char* kWonFaceArt[] = {"level_button_won_1", "level_button_won_2", "level_button_won_last"};

// "M:SS" of a time limit in whole seconds.
std::string TimeLimitText(float seconds) {
    const int s = static_cast<int>(seconds);
    const int rest = s % 60;
    return std::to_string(s / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

// The lower-left corner of grid cell `slot` (0 to 10) in the panel.
Vec2 CellOf(int slot) {
    const int row = slot / kColumns;
    const int column = slot % kColumns;
    const int inRow = row < 2 ? kColumns : DefaultContent::kRowLength - 2 * kColumns;
    const float rowWidth = static_cast<float>(inRow) * kLevelSide + static_cast<float>(inRow - 1) * kLevelGap;
    const float x0 = (kPanel.w - rowWidth) / 2;
    return {x0 + static_cast<float>(column) * (kLevelSide + kLevelGap),
            kGridTop - kLevelSide - static_cast<float>(row) * (kLevelSide + kLevelGap)};
}

SceneObject& BuildPanel(Engine& e, UIControl& ui, const char* name, const char* title,
                        const std::vector<LevelData>& levels, int first) {
    SceneObject& panel = AddImage(e, name, nullptr, kPanel, "panel").object();
    AddLabel(e, "title", &panel, kTitle, title, OnLight(kTitleSize));
    // The close button of either panel closes both, back to the menu.
    Button& close = AddButton(e, "buttonCloseLevelSelect", &panel, kClose, "button_square_red",
                              [&ui] { ui.CloseLevelSelect(); });
    AddIcon(e, close, "icon_close");

    const bool timed = first > 0;
    for (int slot = 0; slot < DefaultContent::kRowLength; ++slot) {
        const int index = first + slot;
        const Vec2 at = CellOf(slot);
        Button& b = AddButton(e, "level" + std::to_string(index), &panel, {at.x, at.y, kLevelSide, kLevelSide},
                              kLevelFaceArt, [&ui, index] { ui.ButtonSelectLevel(index); });
        // A locked level shows as its button dimmed (not interactable); the lock needs no badge.
        const LevelData& level = levels.at(static_cast<size_t>(index));
        const std::string text = timed ? level.levelName + "\n" + TimeLimitText(level.levelTime) : level.levelName;
        AddLabel(e, "label", &b.object(), timed ? kTimedFace : kLevelFace, text, OnArt(timed ? kTimedSize : kHeightSize));
        ui.levelButtons.push_back(&b);
        // Made after the level button, so it takes the touches on their overlap.
        Button& watch = AddButton(e, "watch" + std::to_string(index), &b.object(), kWatch, "button_square_orange",
                                  [&ui, index] { ui.ButtonWatch(index); });
        AddIcon(e, watch, "icon_play");
        watch.object().SetActive(false);
        ui.watchButtons.push_back(&watch.object());
    }
    return panel;
}

}  // namespace

void BuildLevelPanels(Engine& e, UIControl& ui) {
    // The names and limits come from the default table: the saved data may not be loaded yet
    // when the scene is built, and the table is what every installation shows.
    const std::vector<LevelData> levels = DefaultContent::Levels();
    for (const char* art : kWonFaceArt) ui.levelWonSprites.push_back(UiArt(e, art));

    SceneObject& levelSelect = BuildPanel(e, ui, "panelLevelSelect", "LEVELS", levels, 0);
    Button& challenges = AddButton(e, "buttonChallenges", &levelSelect, kSwitch, "button_orange",
                                   [&ui] { ui.ButtonOpenChallenges(); });
    AddIconAndCaption(e, challenges, "icon_challenge", "CHALLENGES", kSwitchCaptionSize);
    ui.panelLevelSelect = &levelSelect;

    SceneObject& timed = BuildPanel(e, ui, "panelChallenges", "CHALLENGES", levels, DefaultContent::kRowLength);
    Button& back = AddButton(e, "buttonBackToLevelSelect", &timed, kSwitch, "button_blue",
                             [&ui] { ui.ButtonBackToLevelSelect(); });
    AddIconAndCaption(e, back, "icon_levels", "LEVELS", kSwitchCaptionSize);
    ui.panelChallenges = &timed;
}

}  // namespace hh
