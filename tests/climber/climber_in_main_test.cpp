// The climber's ends of a climb in the real "Main" scene, with the real climb controller:
// landing on the armed floor, dropping below height 0 and reaching the goal's trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "../climb/climb_scene.hpp"
#include "climber/floor_control.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/video/button.hpp"

namespace hh::test {
namespace {

TEST(ClimberInMain, MissingTheFirstHoldLandsOnTheArmedFloorAndDies) {
    ClimbScene t;
    t.gc().gripList.at(9)->SetActive(false);  // nothing to catch
    t.Run(60);  // standing on the harmless floor
    EXPECT_TRUE(t.climber().isAlive);
    t.Leap();
    t.Run(31);
    ASSERT_TRUE(t.gc().floor->GetComponent<FloorControl>()->deathActive);
    // A crate that is not the climber lands on the armed floor: nothing happens.
    SceneObject& box = t.engine.CreateObject("Crate");
    box.SetPosition({2.5f, 0.5f});
    box.AddComponent<RigidBody>();
    box.AddComponent<BoxCollider>(Vec2{0.5f, 0.5f});
    t.Run(20);
    EXPECT_LT(box.position().y, 0.3f);
    ASSERT_TRUE(t.climber().isAlive);
    EXPECT_GT(t.gc().playerActive->position().y, 2.0f);  // still in the air
    int frames = 0;
    while (t.climber().isAlive && frames < 300) {
        t.Run(1);
        ++frames;
    }
    EXPECT_FALSE(t.climber().isAlive);
    EXPECT_LT(t.gc().playerActive->position().y, 2.0f);
}

TEST(ClimberInMain, BelowHeightZeroDiesUnlessTouchIsHeld) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        ClimbScene t;
        t.Leap();
        t.Run(5);
        if (held) t.gc().DisableTouch();
        t.gc().playerActive->SetPosition({0.0f, -3.0f});
        t.Run(1);
        EXPECT_FALSE(t.climber().isAlive);  // dead, or held with isAlive false
        // The death fling was set in this very frame, after its physics step, or not at all.
        EXPECT_EQ(std::fabs(t.climber().playerBody->angularVelocity() - 500.0f) < 0.01f, !held);
    }
}

TEST(ClimberInMain, TheGoalTriggerWins) {
    ClimbScene t;
    t.Leap();
    t.Run(5);
    t.gc().playerActive->SetPosition(t.gc().goal->position());
    t.Run(2);
    EXPECT_TRUE(t.gc().levelWon);
    EXPECT_FALSE(t.gc().playerActive->activeSelf());
}

TEST(ClimberInMain, ATouchThatPressesAButtonNeverAlsoLeaps) {
    ClimbScene t;
    // A button in the middle of the leap zone (reference pixels; 540x960 is half size).
    int presses = 0;
    Button& button = t.engine.CreateObject("LeapZoneButton").AddComponent<Button>();
    button.SetRect({340, 300, 400, 200});
    button.SetOnPress([&] { ++presses; });
    t.Run(30);
    t.TapAndStep({270, 200});  // on the button
    t.Run(2);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(t.climber().isStarted);
    button.SetInteractable(false);  // a greyed-out button still covers the wall under it
    t.TapAndStep({270, 200});
    t.Run(2);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(t.climber().isStarted);
    t.TapAndStep({270, 100});  // beside it, still in the leap zone
    EXPECT_TRUE(t.climber().isStarted);
}

}  // namespace
}  // namespace hh::test
