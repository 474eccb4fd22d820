/*
 * Sounds a bounce when a part tagged Player bumps the wall, then raises a flag that mutes further
 * bumps until a waiting routine lowers it.
 */
#include "climber/wall_control.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/contact.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

void WallControl::OnCollisionContact(const Contact& contact) {
    if (stopSound || contact.otherObject == nullptr || !contact.otherObject->CompareTag("Player")) return;
    if (SoundManager* sound = SoundManager::instance) sound->PlayWallBounce();
    stopSound = true;
    StartRoutine(waitforPlay());
}

Routine WallControl::waitforPlay() {
    co_await WaitSeconds{kSoundRest};
    stopSound = false;
}

}  // namespace hh
