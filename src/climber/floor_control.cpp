#include "climber/floor_control.hpp"

#include "climb/game_control.hpp"
#include "platform/contact.hpp"
#include "platform/scene_object.hpp"

namespace hh {

void FloorControl::OnCollisionContact(const Contact& contact) {
    if (!deathActive || contact.otherObject == nullptr || !contact.otherObject->CompareTag("Player")) return;
    if (GameControl::instance != nullptr) GameControl::instance->Die();
}

}  // namespace hh
