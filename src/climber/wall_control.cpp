#include "climber/wall_control.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/contact.hpp"

namespace hh {

void WallControl::OnCollisionContact(const Contact& contact) {
    if (stopSound || contact.otherObject == nullptr || !contact.otherObject->CompareTag("Player")) return;
    // the bounce sound plays here (PlayWallBounce) once the sound player exists
    stopSound = true;
    StartRoutine(waitforPlay());
}

Routine WallControl::waitforPlay() {
    co_await WaitSeconds{kSoundRest};
    stopSound = false;
}

}  // namespace hh
