/*
 * Turns contacts between the armed floor and objects tagged Player into calls to the game
 * controller's Die, ignoring other contacts.
 */
#include "climber/floor_control.hpp"

#include "climb/game_control.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/contact.hpp"

namespace hh {

void FloorControl::OnCollisionContact(const Contact& contact) {
    if (!deathActive || contact.otherObject == nullptr || !contact.otherObject->CompareTag("Player")) return;
    if (GameControl::instance != nullptr) GameControl::instance->Die();
}

}  // namespace hh
