/*
 * Takes a JSON snapshot of the screens at the moment of the call and keeps nothing between calls.
 * UiStateJson reads most of it through UIControl's pointers, while the button list comes from a
 * walk over the engine's objects and the focus from PadFocus. The small helpers turn an unset
 * pointer into a plain value (false, an empty text), so a partly wired scene still gives every
 * key.
 */
#include "ui/ui_state.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/button.hpp"
#include "platform/video/text_label.hpp"
#include "ui/pad_focus.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

// True only while the object's parents are active too, so a hint left active on a closed panel
// reads false.
bool Shown(const SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

std::string TextOf(const TextLabel* label) { return label != nullptr ? label->text() : std::string(); }

// The index into levelWonSprites of the face the button wears, or -1 for its own face.
int FaceOf(const UIControl& ui, const Button& button) {
    // Compares sprite identity, not pictures: an equal-looking copy gives -1. Unset slots are
    // skipped, or a button without an image would match one.
    for (size_t i = 0; i < ui.levelWonSprites.size(); ++i)
        if (ui.levelWonSprites[i] != nullptr && button.image() == ui.levelWonSprites[i]) return static_cast<int>(i);
    return -1;
}

// Every shown button in creation order, its rectangle in fractions of the screen from the
// bottom-left corner.
nlohmann::json ShownButtons(const Engine& engine, Vec2 screen) {
    nlohmann::json buttons = nlohmann::json::array();
    // The divisions below need both sides above zero; without a screen size the list is empty.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return buttons;
    for (const auto& o : engine.objects()) {
        // Looks at each component, so an object holding two shown buttons gives two entries under
        // one name.
        for (int i = 0; i < o->componentCount(); ++i) {
            const auto* b = dynamic_cast<const Button*>(&o->component(i));
            if (b == nullptr || !b->shown()) continue;
            // On an 800 by 400 screen a button at (200, 100), 80 wide and 40 high, is written as
            // [0.25, 0.25, 0.1, 0.1].
            const Rect r = b->ScreenRect(screen.x, screen.y);
            buttons.push_back({{"name", o->name()},
                               {"rect", nlohmann::json::array({r.x / screen.x, r.y / screen.y, r.w / screen.x, r.h / screen.y})},
                               {"interactable", b->interactable()}});
        }
    }
    return buttons;
}

// The object name of the button a controller's focus is shown on, or null.
nlohmann::json Focus() {
    const PadFocus* focus = PadFocus::instance;
    // No PadFocus and a PadFocus without a focused button both give null.
    if (focus == nullptr || focus->focusedName().empty()) return nullptr;
    return focus->focusedName();
}

}  // namespace

nlohmann::json UiStateJson(Engine& engine) {
    const UIControl* ui = UIControl::instance;
    // A scene with a controller's focus but no climb (the dance party) has only that to show.
    if (ui == nullptr) return PadFocus::instance != nullptr ? nlohmann::json{{"focus", Focus()}} : nlohmann::json();

    nlohmann::json shown = nlohmann::json::object();
    shown["panelGame"] = Shown(ui->panelGame);
    shown["panelMenu"] = Shown(ui->panelMenu);
    shown["panelSelect"] = Shown(ui->panelSelect);
    shown["panelLevelSelect"] = Shown(ui->panelLevelSelect);
    shown["panelChallenges"] = Shown(ui->panelChallenges);
    shown["panelTutorial"] = Shown(ui->panelTutorial);
    shown["tutorialLevelSelect"] = Shown(ui->tutorialLevelSelect);
    shown["tutorialCharacterSelect"] = Shown(ui->tutorialCharacterSelect);
    shown["buttonDie"] = Shown(ui->buttonDie);
    shown["buttonNext"] = Shown(ui->buttonNext);
    shown["buttonUnlock"] = Shown(ui->buttonUnlock);
    // In the on/off pairs the visible button names what a press would do: btnSoundOff true means
    // that sound is on.
    shown["btnSoundOn"] = Shown(ui->btnSoundOn);
    shown["btnSoundOff"] = Shown(ui->btnSoundOff);
    shown["btnAimOn"] = Shown(ui->btnAimOn);
    shown["btnAimOff"] = Shown(ui->btnAimOff);
    shown["btnAssistOn"] = Shown(ui->btnAssistOn);
    shown["btnAssistOff"] = Shown(ui->btnAssistOff);
    shown["clickToStart"] = Shown(ui->clickToStart);
    shown["danceParty"] = Shown(ui->danceParty);

    nlohmann::json texts = nlohmann::json::object();
    texts["levelText"] = TextOf(ui->levelText);
    texts["dieText"] = TextOf(ui->dieText);
    texts["winText"] = TextOf(ui->winText);
    texts["characterName"] = TextOf(ui->characterName);

    nlohmann::json levels = nlohmann::json::array();
    for (const Button* b : ui->levelButtons) {
        // An unset entry still takes its place, so the position stays the level index: with entry
        // 3 unset, levels[4] is still level 4.
        if (b == nullptr) {
            levels.push_back({{"interactable", false}, {"face", -1}});
            continue;
        }
        levels.push_back({{"interactable", b->interactable()}, {"face", FaceOf(*ui, *b)}});
    }

    nlohmann::json state = nlohmann::json::object();
    // Moved rather than copied; shown, texts and levels must not be read after their move.
    state["shown"] = std::move(shown);
    state["texts"] = std::move(texts);
    state["gameStarted"] = ui->gameStarted;
    // False for an unset button as well as for a locked character.
    state["canSelect"] = ui->btnCharSelect != nullptr && ui->btnCharSelect->interactable();
    state["levels"] = std::move(levels);
    state["buttons"] = ShownButtons(engine, engine.input().screenSize());
    state["focus"] = Focus();
    return state;
}

}  // namespace hh
