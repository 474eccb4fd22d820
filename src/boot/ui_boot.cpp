/*
 * Collects boot text in a label and lets a button start the data stage by hand.
 * AppManager::instance must be set before OnStart, or the panel hides itself.
 */
#include "boot/ui_boot.hpp"

#include "boot/app_manager.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/text_label.hpp"

namespace hh {

void UIBoot::OnCreate() {
    SetInstance(this);
    object().MarkPersistent();
}

void UIBoot::OnStart() {
    object().SetActive(AppManager::instance != nullptr && AppManager::instance->debugMode);
}

void UIBoot::BootMessage(const std::string& bootMessage) {
    if (bootTxt != nullptr) bootTxt->SetText(bootTxt->text() + bootMessage + "\r\n");
}

void UIBoot::ButtonPressBoot() {
    // Messages written by the stage reach the label before the button goes.
    if (AppManager::instance != nullptr) AppManager::instance->BootDataStart();
    if (btnBoot != nullptr) btnBoot->SetActive(false);
}

}  // namespace hh
