#include "ui/back_key.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

bool Shown(const SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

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
    } else if (Shown(ui.panelGame) && !Shown(ui.buttonDie) && !Shown(ui.buttonNext) && !Shown(ui.buttonUnlock)) {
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
    if (engine().input().GetKeyDown("Escape")) Back(*ui);
}

}  // namespace hh
