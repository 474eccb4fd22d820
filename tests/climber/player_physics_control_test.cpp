// The climber's rules on the real rig: the leap zone, catching, rocking, the fall scream, the
// airborne spread and the two deaths. Holds far from the climber let a test hand grips to the
// climber by name without the physics catching anything on its own.
#include <gtest/gtest.h>

#include <string>

#include <cmath>

#include "climber/grip_control.hpp"
#include "climber_fixture.hpp"
#include "platform/physics/contact.hpp"

namespace hh::test {
namespace {

constexpr Vec2 kFarA{50.0f, 5.0f};  // out of reach: only named catches reach these
constexpr Vec2 kFarB{60.0f, 7.5f};

TEST(ClimberLeapZone, ScreenFractionsAtTheEdges) {
    struct Case {
        Vec3 p;
        bool leaps;
    };
    const Case cases[] = {
        {{0.5f, 0.1f, 0}, true},       {{0.5f, 0.399f, 0}, true},  {{0.5f, 0.4f, 0}, false},
        {{0.1f, 0.2f, 0}, true},       {{0.1f, 0.135f, 0}, false}, {{0.1f, 0.136f, 0}, true},
        {{0.17f, 0.1f, 0}, false},     {{0.171f, 0.1f, 0}, true},  {{0.83f, 0.1f, 0}, false},
        {{0.829f, 0.1f, 0}, true},     {{0.95f, 0.05f, 0}, false}, {{0.0f, 0.0f, 0}, true},
        {{0.000001f, 0.0f, 0}, true},  {{0.5f, 0.9f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerPhysicsControl::InLeapZone(c.p), c.leaps) << c.p.x << ", " << c.p.y;
}

TEST(ClimberLeapZone, TapsInPixelsStartTheClimbOnlyInsideTheZone) {
    struct Case {
        Vec2 pixels;  // 540 x 960 screen, bottom-left origin
        bool leaps;
    };
    const Case cases[] = {
        {{270, 100}, true}, {{270, 380}, true}, {{270, 390}, false}, {{40, 200}, true},
        {{40, 60}, false},  {{500, 60}, false}, {{0, 0}, true},      {{270, 900}, false},
    };
    for (const Case& c : cases) {
        ClimberFixture f;
        f.t.TapAndStep(c.pixels);
        EXPECT_EQ(f.pc->isStarted, c.leaps) << c.pixels.x << ", " << c.pixels.y;
        EXPECT_EQ(f.pc->isGripping, !c.leaps);
    }
    ClimberFixture f;
    EXPECT_FLOAT_EQ(f.pc->getTouchPosition({135, 480}).x, 0.25f);
    EXPECT_FLOAT_EQ(f.pc->getTouchPosition({135, 480}).y, 0.5f);
}

TEST(ClimberCatch, StartPoseIgnoresHoldsUntilTheFirstLeap) {
    ClimberFixture f;
    SceneObject& a = f.Hold(kFarA);
    EXPECT_TRUE(f.pc->isGripping);
    f.pc->ConnectToGrip("Left", &a);
    EXPECT_EQ(f.pc->lastGrippedGrip(), nullptr);
    EXPECT_FALSE(f.pc->gripHinge(false)->jointEnabled());
    EXPECT_FLOAT_EQ(f.pc->heightRecord, 0.0f);
}

TEST(ClimberCatch, FirstLeapCatchesTheStartHoldAndPinsTheHandThere) {
    ClimberFixture f;
    SceneObject& start = f.Hold({0.0f, 3.75f});
    f.Run(10);
    f.Tap();
    for (int i = 0; i < 60 && !f.pc->isGripping; ++i) f.Run(1);
    ASSERT_TRUE(f.pc->isGripping);
    EXPECT_EQ(f.pc->lastGrippedGrip(), &start);
    EXPECT_FLOAT_EQ(f.pc->heightRecord, 3.75f);
    EXPECT_TRUE(f.pc->isRocking);
    EXPECT_FALSE(f.pc->falling);
    const bool right = f.pc->rightHandHolds();
    EXPECT_TRUE(f.pc->gripHinge(right)->jointEnabled());
    EXPECT_FALSE(f.pc->gripHinge(!right)->jointEnabled());
    EXPECT_EQ(f.rig.highlight->position(), start.position());
    // The hand is pinned where it touched the hold, and the marker shows that point.
    const Vec2 pin{f.pc->gripPointNow().x, f.pc->gripPointNow().y};
    EXPECT_LT((pin - start.position()).Length(), ClimberFixture::kHoldRadius + 0.23f);
    EXPECT_EQ(f.rig.gripMarker->position(), pin);
    f.Run(120);
    EXPECT_LT((f.Hand(right) - pin).Length(), 0.05f);
}

TEST(ClimberCatch, LockoutOtherHandAndHeightRecord) {
    ClimberFixture f;
    SceneObject& a = f.Hold(kFarA);
    SceneObject& b = f.Hold(kFarB);
    f.Tap();  // first leap: airborne
    f.pc->ConnectToGrip("Left", &b);
    ASSERT_EQ(f.pc->lastGrippedGrip(), &b);
    EXPECT_FLOAT_EQ(f.pc->heightRecord, 7.5f);
    EXPECT_FALSE(f.pc->rightHandHolds());

    // While the left hand holds, the right hand touching a hold changes nothing.
    f.pc->ConnectToGrip("Right", &a);
    EXPECT_EQ(f.pc->lastGrippedGrip(), &b);
    EXPECT_FALSE(f.pc->gripHinge(true)->jointEnabled());

    // Leap from b: b cannot be caught again for 0.25 s, another hold can.
    f.Tap();
    ASSERT_FALSE(f.pc->isGripping);
    f.Run(ClimberFixture::Frames(0.25f) - 2);
    f.pc->ConnectToGrip("Right", &b);
    EXPECT_FALSE(f.pc->isGripping);
    f.pc->ConnectToGrip("Right", &a);
    EXPECT_EQ(f.pc->lastGrippedGrip(), &a);
    EXPECT_TRUE(f.pc->rightHandHolds());
    // A lower hold keeps the record at the highest one caught.
    EXPECT_FLOAT_EQ(f.pc->heightRecord, 7.5f);

    // After the lockout, the hold just left can be caught again if still airborne.
    f.Tap();
    f.Run(ClimberFixture::Frames(0.25f) + 1);
    EXPECT_EQ(f.pc->lastGrippedGrip(), nullptr);
    f.pc->ConnectToGrip("Right", &a);
    EXPECT_EQ(f.pc->lastGrippedGrip(), &a);
}

TEST(ClimberCatch, GripControlHandsOnlyGripsToTheClimber) {
    ClimberFixture f;
    SceneObject& plain = f.t.engine.CreateObject("Plain");
    SceneObject& grip = f.Hold(kFarA);
    f.Tap();
    auto* hand = f.rig.armRight->FindChild("HandRight")->GetComponent<GripControl>();
    ASSERT_NE(hand, nullptr);
    Contact c;
    c.otherObject = &plain;
    hand->OnTriggerContact(c);
    EXPECT_FALSE(f.pc->isGripping);
    c.otherObject = &grip;
    hand->OnTriggerContact(c);
    EXPECT_EQ(f.pc->lastGrippedGrip(), &grip);
    EXPECT_TRUE(f.pc->rightHandHolds());
}

TEST(ClimberRocking, PushFadesToNothingInTenSeconds) {
    ClimberFixture f;
    SceneObject& a = f.Hold(kFarA);
    f.Tap();
    f.pc->ConnectToGrip("Left", &a);
    EXPECT_FLOAT_EQ(f.pc->appliedForce, 1.0f);
    int turns = 0;
    int lastDir = f.pc->dir;
    for (int i = 0; i < ClimberFixture::Frames(5.0f); ++i) {
        f.Run(1);
        turns += f.pc->dir != lastDir;
        lastDir = f.pc->dir;
    }
    EXPECT_NEAR(f.pc->appliedForce, 0.5f, 0.01f);
    EXPECT_GE(turns, 4);  // at least one turn a second
    f.Run(ClimberFixture::Frames(5.0f) - 2);
    EXPECT_GT(f.pc->appliedForce, 0.0f);
    f.Run(3);
    EXPECT_EQ(f.pc->appliedForce, 0.0f);
    EXPECT_TRUE(f.pc->isRocking);
    EXPECT_FLOAT_EQ(f.pc->distanceFromGripCenter, f.rig.climber->position().x - f.pc->gripPointNow().x);
}

TEST(ClimberFall, ScreamComesFourThirdsOfASecondAfterALeapUnlessCaught) {
    ClimberFixture f;
    SceneObject& a = f.Hold(kFarA);
    f.Tap();
    EXPECT_TRUE(f.pc->falling);
    f.Run(79);
    EXPECT_TRUE(f.pc->falling);
    EXPECT_NEAR(f.pc->fallTime(), 79 * 0.75f / 60.0f, 1e-4f);
    f.Run(2);
    EXPECT_FALSE(f.pc->falling);

    ClimberFixture g;
    SceneObject& b = g.Hold(kFarA);
    g.Tap();
    g.Run(40);
    g.pc->ConnectToGrip("Left", &b);
    EXPECT_FALSE(g.pc->falling);
    const float frozen = g.pc->fallTime();
    g.Run(60);
    EXPECT_FLOAT_EQ(g.pc->fallTime(), frozen);
    (void)a;
}

TEST(ClimberLeap, FirstLeapFreesTheArmsAndASecondInputSpreadsThem) {
    ClimberFixture f;
    RigidBody& armL = *f.pc->playerArmLeft;
    RigidBody& armR = *f.pc->playerArmRight;
    EXPECT_FLOAT_EQ(armL.gravityScale(), -1.0f);
    EXPECT_FLOAT_EQ(armR.centerOfMass().y, 0.5f);
    // The "A" key and a tap in the same frame: the key leaps, the tap finds it airborne.
    f.t.engine.input().BeginFrame();
    f.t.engine.input().PressKey("A");
    f.t.engine.input().Tap({270, 100});
    f.t.engine.Step();
    EXPECT_TRUE(f.pc->isStarted);
    EXPECT_FALSE(f.pc->isGripping);
    EXPECT_FLOAT_EQ(armL.gravityScale(), 1.0f);
    EXPECT_FLOAT_EQ(armR.linearDrag(), 0.0f);
    const Vec2 r = f.rig.climber->right();
    EXPECT_NEAR(armR.velocity().x, 10.0f * r.x, 1e-4f);
    EXPECT_NEAR(armR.velocity().y, 10.0f * r.y, 1e-4f);
    EXPECT_NEAR(armL.velocity().x, -10.0f * r.x, 1e-4f);
    EXPECT_NEAR(f.pc->playerBody->velocity().y, 0.5f * f.pc->upForceAmount * f.rig.climber->up().y, 1e-3f);
}

// Every leap key starts the climb as A does; a key that is not one does nothing.
TEST(ClimberLeap, TheDesktopLeapKeysLeapAsADoes) {
    for (const char* key : {"A", "Space", "Return", "Keypad Enter", "Up", "W", "S"}) {
        SCOPED_TRACE(key);
        ClimberFixture f;
        f.t.engine.input().BeginFrame();
        f.t.engine.input().PressKey(key);
        f.t.engine.Step();
        EXPECT_EQ(f.pc->isStarted, std::string(key) != "S");
    }
}

TEST(ClimberDeath, KillAndBurstHappenOnceAndKeepTheGripHinge) {
    ClimberFixture f;
    SceneObject& a = f.Hold(kFarA);
    f.Tap();
    f.pc->ConnectToGrip("Right", &a);
    f.pc->ExplodePlayer();  // no climb controller here: the burst kills by itself
    EXPECT_FALSE(f.pc->isAlive);
    EXPECT_FLOAT_EQ(f.pc->playerBody->angularVelocity(), 500.0f);
    EXPECT_FLOAT_EQ(f.pc->playerBody->velocity().y, 0.5f * f.pc->upForceAmount);
    for (SceneObject* limb : {f.rig.armLeft, f.rig.armRight, f.rig.legLeft, f.rig.legRight}) {
        EXPECT_FLOAT_EQ(limb->GetComponent<RigidBody>()->angularDrag(), 2.0f) << limb->name();
        EXPECT_FALSE(limb->GetComponent<HingeJoint>()->jointEnabled()) << limb->name();
    }
    EXPECT_TRUE(f.pc->gripHinge(true)->jointEnabled());

    // Dead: no second death, no input, no catches.
    f.pc->playerBody->SetVelocity({1.0f, 2.0f});
    f.pc->KillPlayer();
    f.pc->ExplodePlayer();
    EXPECT_EQ(f.pc->playerBody->velocity(), (Vec2{1.0f, 2.0f}));
    f.Run(30);
    SceneObject& b = f.Hold(kFarB);
    f.Tap();
    f.pc->ConnectToGrip("Left", &b);
    EXPECT_EQ(f.pc->lastGrippedGrip(), &a);
    EXPECT_FLOAT_EQ(f.pc->heightRecord, 5.0f);
}

}  // namespace
}  // namespace hh::test
