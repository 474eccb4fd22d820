// The boot panel: in debug mode it shows the boot messages, one per line, and its button runs
// the data stage. Outside debug mode it hides itself at its start and stays hidden.
#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class SceneObject;
class TextLabel;

class UIBoot : public ComponentOf<UIBoot>, public StaticInstance<UIBoot> {
public:
    // Editor-set.
    TextLabel* bootTxt = nullptr;     // collects the boot messages
    SceneObject* btnBoot = nullptr;   // the boot button's object (its press runs ButtonPressBoot)

    std::string TypeName() const override { return "UIBoot"; }
    void OnCreate() override;
    void OnStart() override;

    // Appends `bootMessage` and "\r\n" to the label's text. Callers test debugMode themselves.
    void BootMessage(const std::string& bootMessage);
    // The boot button: runs the data stage (and so the game stage), then hides the button.
    void ButtonPressBoot();
};

}  // namespace hh
