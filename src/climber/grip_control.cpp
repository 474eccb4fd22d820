/*
 * Filters a hand's trigger contacts down to objects tagged Grip and passes each on to the climber
 * with this hand's name.
 */
#include "climber/grip_control.hpp"

#include "climber/player_physics_control.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/contact.hpp"

namespace hh {

void GripControl::OnTriggerContact(const Contact& contact) {
    if (contact.otherObject == nullptr || !contact.otherObject->CompareTag("Grip") || player == nullptr) return;
    if (auto* climber = player->GetComponent<PlayerPhysicsControl>()) climber->ConnectToGrip(HandName, contact.otherObject);
}

}  // namespace hh
