#include "boot/ui_boot.hpp"

#include "boot/app_manager.hpp"
#include "platform/scene_object.hpp"
// Bridge while the UI components land: the panel writes to its label once TextLabel exists.
#if __has_include("platform/text_label.hpp")
#include "platform/text_label.hpp"
#define HH_BOOT_HAS_TEXT_LABEL 1
#endif

namespace hh {

void UIBoot::OnCreate() {
    SetInstance(this);
    object().MarkPersistent();
}

void UIBoot::OnStart() {
    object().SetActive(AppManager::instance != nullptr && AppManager::instance->debugMode);
}

void UIBoot::BootMessage(const std::string& bootMessage) {
#ifdef HH_BOOT_HAS_TEXT_LABEL
    if (bootTxt != nullptr) bootTxt->SetText(bootTxt->text() + bootMessage + "\r\n");
#else
    (void)bootMessage;
#endif
}

void UIBoot::ButtonPressBoot() {
    if (AppManager::instance != nullptr) AppManager::instance->BootDataStart();
    if (btnBoot != nullptr) btnBoot->SetActive(false);
}

}  // namespace hh
