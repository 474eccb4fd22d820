#include "climber/swing_forecast.hpp"

#include <algorithm>
#include <cmath>

#include "climber/leap_prediction.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {
namespace {

// Holds further than this from the climber are out of a second's flight (m).
constexpr float kNearHolds = 8.0f;

}  // namespace

bool SwingForecast::Start(const PhysicsWorld& world, const PlayerPhysicsControl& pc, long long now, const Settings& st) {
    started_ = false;
    settings_ = st;
    settings_.frames = std::clamp(st.frames, 1, kMaxFrames - 1);
    settings_.flightSteps = std::clamp(st.flightSteps, 1, kMaxFlightSteps);
    settings_.budget = std::max(1, st.budget);
    settings_.stepBudget = std::max(st.stepBudget, settings_.flightSteps);  // a frame a frame at least
    flying_ = false;
    skipLeft_ = std::clamp(st.skip, 0, settings_.frames);
    // In LeapPose's part order, so index i of the copy is part i of a pose.
    RigidBody* const parts[LeapPose::kParts] = {pc.playerBody, pc.playerLegLeft, pc.playerLegRight, pc.playerArmLeft,
                                                 pc.playerArmRight};
    if (!swing_.Copy(world, parts, settings_.margin)) return false;
    rocking_ = {pc.rockTime(), pc.dir, pc.appliedForce};
    rocks_ = pc.isRocking;
    gripX_ = pc.gripPointNow().x;
    freeArm_ = pc.rightHandHolds() ? LeapPose::kArmLeft : LeapPose::kArmRight;
    upForce_ = pc.upForceAmount;
    horizon_ = now;
    started_ = true;
    return true;
}

// The swing's push in the climber's tick, after the frame's step.
void SwingForecast::Push() {
    if (!rocks_) return;
    const RockPush push = RockFrame(rocking_, settings_.step, swing_.position(LeapPose::kTorso).x - gripX_);
    swing_.AddImpulse(LeapPose::kTorso, push.body);
    swing_.AddImpulse(LeapPose::kLegLeft, push.leg);
    swing_.AddImpulse(LeapPose::kLegRight, push.leg);
}

void SwingForecast::Extend(long long now, std::span<const Vec2> holds, int held, const Vec2* goal, float lowest) {
    if (!started_) return;
    // Frames the look-ahead fell behind are stepped through unjudged.
    if (horizon_ < now) flying_ = false;
    while (horizon_ < now) {
        swing_.Step(settings_.step);
        Push();
        ++horizon_;
    }
    // A frame as the game runs it: the physics step, then the climber's tick, where a tap
    // would leap from the pose the step left and otherwise the swing is pushed. A flight the
    // step budget cut short goes on first.
    for (; skipLeft_ > 0; --skipLeft_) {
        swing_.Step(settings_.step);
        outlook_[static_cast<size_t>((horizon_ + 1) % kMaxFrames)] = {};
        Push();
        ++horizon_;
    }
    int steps = settings_.stepBudget;
    for (int n = 0; n < settings_.budget && horizon_ < now + settings_.frames && steps > 0; ++n) {
        if (!flying_) {
            swing_.Step(settings_.step);
            TakeOff(holds);
        }
        Outlook out;
        if (!Fly(steps, holds, held, goal, lowest, out)) return;
        outlook_[static_cast<size_t>((horizon_ + 1) % kMaxFrames)] = out;
        Push();
        ++horizon_;
    }
}

void SwingForecast::TakeOff(std::span<const Vec2> holds) {
    LeapPose pose;
    pose.started = true;
    for (int i = 0; i < LeapPose::kParts; ++i) {
        pose.centre[static_cast<size_t>(i)] = swing_.worldCenterOfMass(i);
        pose.mass[static_cast<size_t>(i)] = swing_.mass(i);
    }
    pose.torsoUp = swing_.up(LeapPose::kTorso);
    pose.torsoRight = swing_.right(LeapPose::kTorso);
    pose.freeArmUp = swing_.up(freeArm_);
    const std::array<Vec2, LeapPose::kParts> v = LeapVelocities(pose, upForce_);

    flight_.CopyFrom(swing_);
    flight_.ReleaseFixedHinges();
    for (int i = 0; i < LeapPose::kParts; ++i) flight_.SetVelocity(i, v[static_cast<size_t>(i)]);

    const Vec2 from = swing_.position(LeapPose::kTorso);
    nearCount_ = 0;
    for (size_t i = 0; i < holds.size() && nearCount_ < kMaxNear; ++i)
        if ((holds[i] - from).LengthSquared() < kNearHolds * kNearHolds) near_[static_cast<size_t>(nearCount_++)] = static_cast<int>(i);
    flying_ = true;
    flown_ = 0;
}

// The leap in flight: the grip let go, each part set going as the climber's leap sets it, then
// step by step until a hand touches a hold (the held one only once the grip pause is over) or
// the goal's band, or the flight time runs out, or the climber falls so far below `lowest`
// that no hand can come back up to it.
bool SwingForecast::Fly(int& steps, std::span<const Vec2> holds, int held, const Vec2* goal, float lowest, Outlook& out) {
    const Settings& st = settings_;
    const float reach2 = st.reach * st.reach;
    const float giveUp = lowest - st.reach - st.armSwing;
    out = {};
    for (; flown_ < st.flightSteps; ++flown_) {
        if (steps <= 0) return false;
        --steps;
        flight_.Step(st.step);
        const int j = flown_ + 1;
        if (flight_.velocity(LeapPose::kTorso).y < 0.0f && flight_.position(LeapPose::kTorso).y < giveUp &&
            flight_.WorldPoint(LeapPose::kArmLeft, st.hand).y < giveUp && flight_.WorldPoint(LeapPose::kArmRight, st.hand).y < giveUp)
            break;
        const bool pauseOver = static_cast<float>(j) * st.step >= PlayerPhysicsControl::kGripPause;
        for (int arm : {LeapPose::kArmLeft, LeapPose::kArmRight}) {
            const Vec2 hand = flight_.WorldPoint(arm, st.hand);
            if (goal != nullptr && hand.y >= goal->y - st.goalReach) {
                out = {kGoal, {hand.x, goal->y}};
                flying_ = false;
                return true;
            }
            for (int n = 0; n < nearCount_; ++n) {
                const int i = near_[static_cast<size_t>(n)];
                if (i == held && !pauseOver) continue;
                const Vec2 hold = holds[static_cast<size_t>(i)];
                if ((hold - hand).LengthSquared() >= reach2) continue;
                out = {i, hold};
                flying_ = false;
                return true;
            }
        }
    }
    flying_ = false;
    return true;
}

}  // namespace hh
