// On each of the climber's hands: hands a grip that the hand's trigger touches to the climber
// (PlayerPhysicsControl::ConnectToGrip), which decides whether the catch happens.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class SceneObject;

class GripControl : public ComponentOf<GripControl> {
public:
    std::string HandName;           // editor-set: "Left" or "Right"
    SceneObject* player = nullptr;  // editor-set: the object carrying PlayerPhysicsControl

    std::string TypeName() const override { return "GripControl"; }
    void OnTriggerContact(const Contact& contact) override;
};

}  // namespace hh
