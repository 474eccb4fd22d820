// How the rig plays: it stands still in the start pose, hangs without jitter once the swing has
// faded, a leap taken when a hold is in reach catches it, a leap at the wrong moment falls, and
// the built-in player climbs a ladder laid like the game's holds by tapping only.
#include <gtest/gtest.h>

#include <cmath>

#include "app/autoplay.hpp"
#include "climber_fixture.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh::test {
namespace {

float Tilt(const SceneObject& torso) { return std::atan2(-torso.up().x, torso.up().y) * kRadToDeg; }

// Steps one frame as the app does: input aged, the player's taps, then the engine.
void PlayFrame(ClimberFixture& f, AutoPlayer& player) {
    f.t.engine.input().BeginFrame();
    player.Feed(f.t.engine, f.t.engine.input());
    f.t.engine.Step();
}

TEST(ClimberRig, PartsAreTaggedAndTheMarkerPushesNothing) {
    ClimberFixture f;
    for (SceneObject* part : {f.rig.body, f.rig.head, f.rig.armLeft, f.rig.armRight, f.rig.legLeft, f.rig.legRight})
        EXPECT_EQ(part->tag(), "Player") << part->name();
    EXPECT_EQ(f.rig.gripMarker->GetComponent<RigidBody>()->type(), BodyType::Kinematic);
    EXPECT_EQ(f.rig.gripMarker->GetComponentInChildren<Collider>(), nullptr);
    // The arm's art hangs from the shoulder, so it is drawn turned half a turn; the mitt then
    // sits on the hand, where the grip hinge pins it.
    const SceneObject& art = f.rig.armLeft->child(0);
    EXPECT_NE(art.GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_FLOAT_EQ(art.localRotation(), 180.0f);
    EXPECT_EQ(f.pc->upForceAmount > 0.0f, true);
}

TEST(ClimberRig, StartPoseStandsStillWithArmsRaised) {
    ClimberFixture f;
    f.Run(120);
    EXPECT_LT(f.pc->playerBody->velocity().Length(), 0.05f);
    EXPECT_NEAR(f.rig.climber->position().x, 0.0f, 0.02f);
    EXPECT_NEAR(f.rig.climber->position().y, 1.0f, 0.1f);
    EXPECT_LT(std::fabs(Tilt(*f.rig.climber)), 2.0f);
    for (const bool right : {false, true}) EXPECT_GT(f.Hand(right).y, f.rig.head->position().y) << right;
}

TEST(ClimberRig, HangingSettlesWithoutJitterOnceTheSwingFades) {
    ClimberFixture f;
    f.Hold({0.0f, 3.75f});
    f.Tap();
    for (int i = 0; i < 60 && !f.pc->isGripping; ++i) f.Run(1);
    ASSERT_TRUE(f.pc->isGripping);
    const bool right = f.pc->rightHandHolds();
    const Vec2 pin{f.pc->gripPointNow().x, f.pc->gripPointNow().y};
    float worstPin = 0.0f;
    float worstTilt = 0.0f;
    for (int i = 0; i < ClimberFixture::Frames(10.0f); ++i) {
        f.Run(1);
        worstPin = std::max(worstPin, (f.Hand(right) - pin).Length());
        worstTilt = std::max(worstTilt, std::fabs(Tilt(*f.rig.climber)));
    }
    EXPECT_LT(worstPin, 0.05f);   // the hinge holds the hand where it caught
    EXPECT_LT(worstTilt, 100.0f); // the rocking swings the climber; it never turns it over
    // With the push gone the swing dies down smoothly: no frame-to-frame rattle.
    f.Run(ClimberFixture::Frames(4.0f));
    Vec2 last = f.pc->playerBody->velocity();
    int rattles = 0;
    for (int i = 0; i < 60; ++i) {
        f.Run(1);
        const Vec2 v = f.pc->playerBody->velocity();
        rattles += (v - last).Length() > 0.2f;
        last = v;
    }
    EXPECT_EQ(rattles, 0);
    EXPECT_LT(f.pc->playerBody->velocity().Length(), 0.5f);
    EXPECT_TRUE(f.pc->isGripping);
}

TEST(ClimberRig, WellTimedLeapsReachTheNextHoldsBadlyTimedOnesFall) {
    // The next row 2.5 above the start hold: a single hold near the middle or one of a pair.
    for (const Vec2 next : {Vec2{0.6f, 6.25f}, Vec2{-2.0f, 6.25f}, Vec2{2.0f, 6.25f}}) {
        ClimberFixture f;
        f.Hold({0.0f, 3.75f});
        f.Hold(next);
        AutoPlayer player;
        for (int i = 0; i < ClimberFixture::Frames(8.0f) && f.pc->heightRecord < next.y; ++i) PlayFrame(f, player);
        EXPECT_FLOAT_EQ(f.pc->heightRecord, next.y) << next.x;
    }
    // A leap while the swing throws the torso far over carries the climber sideways, past
    // everything, and down.
    ClimberFixture f;
    f.Hold({0.0f, 3.75f});
    f.Hold({0.6f, 6.25f});
    f.Tap();
    for (int i = 0; i < 60 && !f.pc->isGripping; ++i) f.Run(1);
    for (int i = 0; i < 600 && std::fabs(Tilt(*f.rig.climber)) < 50.0f; ++i) f.Run(1);
    ASSERT_GE(std::fabs(Tilt(*f.rig.climber)), 50.0f);
    f.Tap();
    f.Run(120);
    EXPECT_FLOAT_EQ(f.pc->heightRecord, 3.75f);
    EXPECT_LT(f.rig.climber->position().y, 2.0f);
}

TEST(AutoPlayer, ClimbsALadderByTappingOnly) {
    ClimberFixture f;
    // Rows 2.5 apart as the game lays them: singles near the middle, pairs at the sides.
    const Vec2 holds[] = {{0, 3.75f}, {2, 6.0f},  {-2, 6.5f},  {0.4f, 8.75f}, {-0.7f, 11.25f},
                          {2, 13.9f}, {-2, 13.6f}, {0.2f, 16.25f}, {-2, 18.6f}};
    for (Vec2 h : holds) f.Hold(h);
    AutoPlayer player;
    int taps = 0;
    for (int i = 0; i < 3000 && f.pc->heightRecord < 18.0f; ++i) {
        PlayFrame(f, player);
        for (int k = 0; k < f.t.engine.input().touchCount(); ++k)
            if (f.t.engine.input().GetTouch(k).phase == TouchPhase::Began) {
                ++taps;
                const Vec3 p = f.pc->getTouchPosition(f.t.engine.input().GetTouch(k).position);
                EXPECT_TRUE(PlayerPhysicsControl::InLeapZone(p));
            }
    }
    EXPECT_GE(f.pc->heightRecord, 18.0f);
    EXPECT_GE(taps, 5);
    // A dead climber gets no taps.
    f.pc->KillPlayer();
    for (int i = 0; i < 600; ++i) {
        PlayFrame(f, player);
        EXPECT_EQ(f.t.engine.input().touchCount(), 0);
    }
}

}  // namespace
}  // namespace hh::test
