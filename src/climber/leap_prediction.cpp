/*
 * Computes the flight of a leap in three stages: a pose is read from the climber's bodies, each
 * part is given a launch velocity, and these are averaged by mass into one centre and velocity.
 * JumpPlayer applies the same velocities to the real bodies, so a change to the rule moves both
 * the leap and its prediction.
 */
#include "climber/leap_prediction.hpp"

#include <cmath>

#include "climber/player_physics_control.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {

LeapPose LeapPose::Of(const PlayerPhysicsControl& pc) {
    LeapPose pose;
    // The order must match LeapPose::Part, which indexes the results; all five bodies must be set.
    const RigidBody* parts[] = {pc.playerBody, pc.playerLegLeft, pc.playerLegRight, pc.playerArmLeft, pc.playerArmRight};
    for (int i = 0; i < kParts; ++i) {
        pose.centre[static_cast<size_t>(i)] = parts[i]->worldCenterOfMass();
        pose.mass[static_cast<size_t>(i)] = parts[i]->mass();
    }
    pose.torsoUp = pc.playerBody->object().up();
    pose.torsoRight = pc.playerBody->object().right();
    pose.freeArmUp = (pc.rightHandHolds() ? pc.playerArmLeft : pc.playerArmRight)->object().up();
    // JumpPlayer takes the pose before it sets isStarted, so the first leap still reads false
    // here.
    pose.started = pc.isStarted;
    return pose;
}

std::array<Vec2, LeapPose::kParts> LeapVelocities(const LeapPose& pose, float s) {
    const Vec2 up = pose.torsoUp;
    const float len = up.Length();
    // A near-zero up vector gives a zero direction instead of a division by almost nothing.
    const Vec2 n = len > 1e-5f ? up / len : Vec2{};
    const Vec2 side = pose.torsoRight;
    std::array<Vec2, LeapPose::kParts> v{};
    v[LeapPose::kLegLeft] = n * (0.25f * s);
    v[LeapPose::kLegRight] = n * (0.25f * s);
    if (pose.started) {
        v[LeapPose::kTorso] = n * s;
        const float o = Dot(up, pose.freeArmUp);
        // With unit vectors, r is 1 when the free arm lies parallel to the torso, either way, and
        // 3 when square to it. For o = -0.5, r is 2, so both arms get 10 m/s along up, and the
        // left arm takes the minus side.
        const float r = 3.0f - 2.0f * std::fabs(o);
        const Vec2 plus = (up * r + side * 2.0f) * 5.0f;
        const Vec2 minus = (up * r - side * 2.0f) * 5.0f;
        v[LeapPose::kArmLeft] = o >= 0.0f ? plus : minus;
        v[LeapPose::kArmRight] = o >= 0.0f ? minus : plus;
    } else {
        v[LeapPose::kTorso] = n * (0.5f * s);
        v[LeapPose::kArmRight] = (up * 4.0f - side * 0.5f) * 5.0f;
        v[LeapPose::kArmLeft] = (up * 4.0f + side * 0.5f) * 5.0f;
    }
    return v;
}

// The centre of mass and its velocity: each part's mass times the velocity the leap gives it,
// summed, over the whole mass.
LeapPrediction LeapPrediction::From(const LeapPose& pose, float upForce) {
    const std::array<Vec2, LeapPose::kParts> v = LeapVelocities(pose, upForce);
    Vec2 centre;
    Vec2 momentum;
    float mass = 0.0f;
    for (size_t i = 0; i < LeapPose::kParts; ++i) {
        centre += pose.centre[i] * pose.mass[i];
        momentum += v[i] * pose.mass[i];
        mass += pose.mass[i];
    }
    // The total mass must not be zero.
    return {centre / mass, momentum / mass, pose.torsoUp * kHandsAhead};
}

LeapPrediction LeapPrediction::Now(const PlayerPhysicsControl& pc) { return From(LeapPose::Of(pc), pc.upForceAmount); }

}  // namespace hh
