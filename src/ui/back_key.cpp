#include "ui/back_key.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

bool Shown(const SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

// The in-climb panel is up with no end-of-climb button on it.
bool Climbing(const UIControl& ui) {
    return Shown(ui.panelGame) && !Shown(ui.buttonDie) && !Shown(ui.buttonNext) && !Shown(ui.buttonUnlock);
}

// What one press does to the screens.
void Back(UIControl& ui) {
    // Deepest panel first: each is opened from the one after it.
    if (Shown(ui.panelSelect)) {
        ui.CloseCharacterSelect();
    } else if (Shown(ui.panelChallenges)) {
        ui.ButtonBackToLevelSelect();
    } else if (Shown(ui.panelLevelSelect)) {
        ui.CloseLevelSelect();
    } else if (Shown(ui.panelMenu)) {
        ui.ButtonCloseMenu();
    } else if (Climbing(ui)) {
        ui.ButtonOpenMenu();
    }
}

// A controller's Start: the menu during a climb; from the menu or any panel it opens, straight
// back to the climb.
void MenuButton(UIControl& ui) {
    if (Shown(ui.panelSelect)) {
        ui.CloseCharacterSelect();
        ui.ButtonCloseMenu();
    } else if (Shown(ui.panelChallenges) || Shown(ui.panelLevelSelect)) {
        ui.CloseLevelSelect();
        ui.ButtonCloseMenu();
    } else if (Shown(ui.panelMenu)) {
        ui.ButtonCloseMenu();
    } else if (Climbing(ui)) {
        ui.ButtonOpenMenu();
    }
}

}  // namespace

void BackKey::OnTick(float /*dt*/) {
    UIControl* ui = UIControl::instance;
    if (ui == nullptr) return;
    if (engine().input().GetKeyDown("M")) {
        if (engine().prefs().GetInt("Sound") == 1)
            ui->TurnSoundOff();
        else
            ui->TurnSoundOn();
    }
    const Input& input = engine().input();
    if (input.GetKeyDown("Escape") || input.GetPadDown("B")) Back(*ui);
    if (input.GetPadDown("Start")) MenuButton(*ui);
}

}  // namespace hh
