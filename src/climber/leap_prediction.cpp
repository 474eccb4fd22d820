#include "climber/leap_prediction.hpp"

#include <cmath>

#include "climber/player_physics_control.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {

// Each part's mass times the speed along the torso's up direction that the leap gives it,
// summed, over the whole mass. The speeds are JumpPlayer's: after the first leap the torso
// gets the full leap speed, the legs a quarter, the arms 5 r (r from 1 to 3: more the further
// the free arm points away from the torso's up); the first leap gives the torso half, the legs
// a quarter and the arms 20 m/s.
LeapPrediction LeapPrediction::Now(const PlayerPhysicsControl& pc) {
    const Vec2 up = pc.playerBody->object().up();
    const float s = pc.upForceAmount;
    float arm = 20.0f;
    float torso = 0.5f * s;
    if (pc.isStarted) {
        const RigidBody* reference = pc.rightHandHolds() ? pc.playerArmLeft : pc.playerArmRight;
        const float r = 3.0f - 2.0f * std::fabs(Dot(up, reference->object().up()));
        arm = 5.0f * r;
        torso = s;
    }
    const RigidBody* parts[] = {pc.playerBody, pc.playerLegLeft, pc.playerLegRight, pc.playerArmLeft, pc.playerArmRight};
    const float speeds[] = {torso, 0.25f * s, 0.25f * s, arm, arm};
    Vec2 centre;
    float momentum = 0.0f;
    float mass = 0.0f;
    for (int i = 0; i < 5; ++i) {
        centre += parts[i]->worldCenterOfMass() * parts[i]->mass();
        momentum += parts[i]->mass() * speeds[i];
        mass += parts[i]->mass();
    }
    return {centre / mass, up * (momentum / mass), up * kHandsAhead};
}

}  // namespace hh
