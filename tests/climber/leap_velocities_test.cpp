// The leap prediction against the leap the climber really makes, in the real game. A tap's
// leap sets each part's velocity in the climber's tick, after that frame's physics step, and
// no physics step runs before the frame ends: right after the Step that leapt, each Box2D
// body still moves exactly as the leap set it, and the bodies stand where the leap read them.
// So the velocities LeapVelocities gives for the pose read then (with "started" as it was
// before the tap: the first leap is what sets it) must be the bodies' own, part by part, and
// those must follow the documented rule.
//
// The prediction is not compared with a pose read before the tap's Step: that pose is a
// physics step older, and on a swing it puts a part's velocity up to about 2.3 m/s off, more
// than a swapped pair of arms on the first leap (5 m/s apart) leaves room for.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "aim/aim_scene.hpp"
#include "climber/leap_prediction.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {
namespace {

// m/s. The bodies report the velocity the leap set (up to Box2D's float store); a wrong part,
// a stale pose or a second push after the leap is metres per second off.
constexpr float kTolerance = 1e-3f;

const char* const kPartNames[LeapPose::kParts] = {"torso", "left leg", "right leg", "left arm", "right arm"};

std::array<const RigidBody*, LeapPose::kParts> Parts(const PlayerPhysicsControl& c) {
    return {c.playerBody, c.playerLegLeft, c.playerLegRight, c.playerArmLeft, c.playerArmRight};
}

// A velocity along the torso's right and up directions.
struct Along {
    float right;
    float up;
};

// The leap's rule, in the torso's frame: the first leap gives the torso half the leap speed
// `s`, the legs a quarter and the arms 20 m/s up with 2.5 m/s inward (the left arm hangs on the
// torso's left, so its inward is the torso's right); later leaps give the torso the full speed,
// the legs a quarter and the arms 5 r up (r = 3 - 2 |o|, o how far the free arm points the
// torso's way) with 10 m/s sideways, the left arm to the torso's right when o >= 0.
std::array<Along, LeapPose::kParts> Rule(bool started, float s, float o) {
    if (!started) return {{{0, 0.5f * s}, {0, 0.25f * s}, {0, 0.25f * s}, {2.5f, 20.0f}, {-2.5f, 20.0f}}};
    const float up = 5.0f * (3.0f - 2.0f * std::fabs(o));
    const float side = o >= 0.0f ? 10.0f : -10.0f;
    return {{{0, s}, {0, 0.25f * s}, {0, 0.25f * s}, {side, up}, {-side, up}}};
}

// Taps, then checks each part's velocity against the prediction and against the rule.
void LeapAndCompare(test::AimScene& t) {
    PlayerPhysicsControl& c = t.climber();
    ASSERT_TRUE(c.isGripping);
    const bool started = c.isStarted;
    t.Leap();
    ASSERT_FALSE(c.isGripping) << "the tap did not leap";
    ASSERT_TRUE(c.isStarted);

    LeapPose pose = LeapPose::Of(c);
    pose.started = started;
    const std::array<Vec2, LeapPose::kParts> predicted = LeapVelocities(pose, c.upForceAmount);
    const std::array<Along, LeapPose::kParts> rule =
        Rule(started, c.upForceAmount, Dot(pose.torsoUp, pose.freeArmUp));
    const auto parts = Parts(c);
    for (size_t i = 0; i < LeapPose::kParts; ++i) {
        SCOPED_TRACE(kPartNames[i]);
        const Vec2 real = parts[i]->velocity();
        EXPECT_NEAR(real.x, predicted[i].x, kTolerance);
        EXPECT_NEAR(real.y, predicted[i].y, kTolerance);
        EXPECT_NEAR(Dot(real, pose.torsoRight), rule[i].right, kTolerance);
        EXPECT_NEAR(Dot(real, pose.torsoUp), rule[i].up, kTolerance);
    }
    if (!started) {
        // The start pose has the left arm on the torso's left: +right is its inward.
        EXPECT_LT(Dot(pose.centre[LeapPose::kArmLeft] - pose.centre[LeapPose::kTorso], pose.torsoRight), 0.0f);
        EXPECT_GT(Dot(pose.centre[LeapPose::kArmRight] - pose.centre[LeapPose::kTorso], pose.torsoRight), 0.0f);
    }
}

TEST(LeapVelocities, TheFirstLeapMovesEachPartAsPredicted) {
    test::AimScene t(1, false);
    ASSERT_FALSE(t.climber().isStarted);
    LeapAndCompare(t);
}

TEST(LeapVelocities, LeapsFromEitherHandMoveEachPartAsPredicted) {
    struct Case {
        std::uint64_t seed;
        int holds;        // caught by the built-in player first
        bool rightHolds;  // the hand that caught the last of them
    };
    // Hangs from each hand, one with the free arm well off the torso's way (r near 1.5).
    const Case cases[] = {{1, 1, false}, {1, 2, true}, {2, 3, false}, {4, 3, true}};
    for (const Case& c : cases) {
        // Just after the catch, and in the swing that follows.
        for (const int wait : {1, 20}) {
            SCOPED_TRACE("seed " + std::to_string(c.seed) + ", after " + std::to_string(c.holds) + " holds, " +
                         std::to_string(wait) + " frames into the hang");
            test::AimScene t(c.seed, false);
            ASSERT_TRUE(t.ClimbTo(c.holds));
            ASSERT_EQ(t.climber().rightHandHolds(), c.rightHolds) << "the hang's hand changed: pick another";
            t.Run(wait);
            LeapAndCompare(t);
        }
    }
}

}  // namespace
}  // namespace hh
