// Moves the test scene's camera by hand: Page Up or the mouse wheel turned up raises its object
// by `step` units per press or notch, Page Down or the wheel turned down lowers it. An optional
// label shows the camera's height.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class TextLabel;

class CameraNudge : public ComponentOf<CameraNudge> {
public:
    // Editor-set.
    float step = 2.5f;             // world units per press
    TextLabel* readout = nullptr;  // "camera 12.5"; optional

    std::string TypeName() const override { return "CameraNudge"; }
    void OnStart() override { Show(); }
    void OnTick(float dt) override;

private:
    void Show();

    float shown_ = 0.0f;
    bool everShown_ = false;
};

}  // namespace hh
