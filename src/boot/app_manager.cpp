#include "boot/app_manager.hpp"

#include "boot/boot_failure_notice.hpp"
#include "boot/ui_boot.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/data_folder.hpp"

namespace hh {

void AppManager::OnCreate() {
    SetInstance(this);
    object().MarkPersistent();
}

void AppManager::OnStart() {
    if (!debugMode) BootDataStart();
}

void AppManager::PanelMessage(const std::string& text) const {
    if (debugMode && UIBoot::instance != nullptr) UIBoot::instance->BootMessage(text);
}

void AppManager::BootDataStart() {
    engine().log().Write("boot: AppManager: DATA START");
    PanelMessage("boot: AppManager: DATA START");
    if (sDataManager == nullptr) {
        engine().log().Write("boot: AppManager: no data manager is set");
        BootDataEnd(false);
        return;
    }
    sDataManager->InitializeDataManager();
}

void AppManager::BootDataEnd(bool success) {
    if (success) {
        engine().log().Write("boot: AppManager: DATA BOOT COMPLETE");
        PanelMessage("boot: AppManager: DATA BOOT COMPLETE");
        BootGameStart();
    } else {
        // In debug mode the panel gains an empty line before the failure is logged.
        PanelMessage("");
        engine().log().Write("boot: AppManager: DATA BOOT FAILED");
        // The boot stays here, as it must with a save it cannot trust; outside debug mode the
        // screen says why instead of staying black.
        if (!debugMode && failureNotice != nullptr && sDataManager != nullptr && !sDataManager->bootFailureFile().empty())
            failureNotice->Show(sDataManager->bootFailureFile(), sDataManager->bootFailureLine(),
                                sDataManager->bootFailureDamaged(), engine().dataFolder().Path());
    }
}

void AppManager::BootGameStart() {
    PanelMessage("boot: AppManager: GAME START");
    if (watchFirst && gameScene == "Main" && sDataManager != nullptr) {
        sDataManager->watching = std::move(watchFirst);
        engine().StartNextSceneFrom(sDataManager->watching->random);
    }
    watchFirst.reset();
    engine().LoadScene(gameScene);
}

}  // namespace hh
