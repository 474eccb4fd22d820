// The climb controller: level set-up from the saved data, the ends of a climb, restarts; and
// the level timer.
#include <gtest/gtest.h>

#include <string>

#include "camera/camera_control.hpp"
#include "climb/climb_scene.hpp"
#include "climber/floor_control.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "platform/video/text_label.hpp"
#include "ui/timer.hpp"

namespace hh {
namespace {

// One scene is reused for all four levels. PlayLevel stores the selection and restarts the scene,
// so each case must set up the wall, goal and figures again with nothing left over from the level
// before.
TEST(ClimbSetUp, TheWallFollowsTheLevelHeightUpToAHundredAndTheGoalStandsAtIt) {
    test::ClimbScene t;
    struct Case {
        int level;
        float wall, goal;
    };
    // The wall is twice the goal's height until it reaches 100: a goal at 10 gives 20 and one at
    // 50 gives exactly 100, while goals at 1000 and 5000 still get 100.
    for (const Case c : {Case{0, 20, 10}, Case{4, 100, 50}, Case{8, 100, 1000}, Case{21, 100, 5000}}) {
        SCOPED_TRACE(c.level);
        t.PlayLevel(c.level);
        // Fetched only after PlayLevel, because the restart replaces the controller and a
        // reference taken earlier would point at the old one.
        GameControl& gc = t.gc();
        EXPECT_EQ(gc.currentLevel, c.level);
        EXPECT_EQ(gc.ClimbwallBG->GetComponent<SpriteRenderer>()->size(), (Vec2{6, c.wall}));
        EXPECT_EQ(gc.backSprite->localScale(), (Vec2{6, c.wall}));
        EXPECT_FLOAT_EQ(gc.goal->position().y, c.goal);
        EXPECT_FLOAT_EQ(gc.playerWin->position().y, c.goal + 1);
        EXPECT_FALSE(gc.playerWin->activeSelf());
        EXPECT_FLOAT_EQ(gc.playerUnlocked->position().y, c.goal + 5);
        EXPECT_TRUE(gc.playerActive->activeSelf());
        EXPECT_FALSE(gc.levelWon);
        EXPECT_FLOAT_EQ(gc.gripPosition, 0);
    }
}

TEST(ClimbSetUp, WeatherDefaultsToZeroAndANegativeValueDrawsOneThatARestartKeeps) {
    test::ClimbScene t;
    EXPECT_EQ(t.engine.prefs().GetInt("WEATHER"), 0);
    // The draw is random, so several rounds give a value outside 0 to 3 more chances to show up.
    for (int round = 0; round < 5; ++round) {
        // This has to be stored before the restart, since set-up is what turns the negative value
        // into a draw.
        t.engine.prefs().SetInt("WEATHER", -1);
        t.gc().ResetScene();
        t.Run(2);
        // Set-up writes the drawn number back over the -1. The second restart therefore finds a
        // value that isn't negative and keeps it.
        const int drawn = t.engine.prefs().GetInt("WEATHER");
        EXPECT_GE(drawn, 0);
        EXPECT_LE(drawn, 3);
        t.gc().ResetScene();
        t.Run(2);
        EXPECT_EQ(t.engine.prefs().GetInt("WEATHER"), drawn);
        EXPECT_EQ(t.data().getMainData()->selectedBackground, drawn);
    }
}

TEST(ClimbEnds, TheFloorKillsOnlyFromHalfASecondAfterTheFirstLeap) {
    test::ClimbScene t;
    FloorControl& floor = *t.gc().floor->GetComponent<FloorControl>();
    t.Run(10);
    EXPECT_FALSE(floor.deathActive);
    t.Leap();  // the routine starts in this frame
    EXPECT_TRUE(t.climber().isStarted);
    // Half a second is 30 frames at 60 per second: after 29 the floor is still harmless, and the
    // next frame arms it.
    t.Run(29);
    EXPECT_FALSE(floor.deathActive);
    t.Run(1);
    EXPECT_TRUE(floor.deathActive);
}

TEST(ClimbEnds, AWinHandsTheHeightToTheDataManagerAndShowsTheWinFigure) {
    test::ClimbScene t;
    t.Leap();
    t.Run(5);
    PlayerPhysicsControl& climber = t.climber();
    climber.heightRecord = 8.75f;
    // Read before the win hides the climber, because the win figure must appear at the same x.
    const float x = t.gc().playerActive->position().x;
    t.gc().WinLevel();
    EXPECT_TRUE(t.gc().levelWon);
    EXPECT_FALSE(t.gc().playerActive->activeSelf());
    EXPECT_FALSE(t.gc().playerShadow->activeSelf());
    EXPECT_TRUE(t.gc().playerWin->activeSelf());
    EXPECT_FLOAT_EQ(t.gc().playerWin->position().x, x);
    EXPECT_TRUE(t.engine.log().Contains("Level Won 0"));
    EXPECT_TRUE(t.data().GetlevelData(0).levelWon);
    EXPECT_EQ(t.data().GetCurrentLevel(), 1);
    // The climber's own record was 8.75, yet 10 is stored, which is the height of level 0's goal.
    EXPECT_EQ(t.engine.prefs().GetInt("recordHeight"), 10);
    EXPECT_EQ(t.data().unlockCount, 1);
    // Showing the player after a win leaves it hidden.
    t.gc().ShowPlayer();
    EXPECT_FALSE(t.gc().playerActive->activeSelf());
}

TEST(ClimbEnds, ADeathCountsOnceAndAFallOutOfViewHidesTheClimber) {
    for (const bool fall : {false, true}) {
        SCOPED_TRACE(fall);
        // Each way of dying needs its own scene, because a dead climber ignores further deaths and
        // the unlock count has to start from zero.
        test::ClimbScene t;
        t.Leap();
        t.Run(3);
        t.climber().heightRecord = 76.0f;  // reaches the 75 m milestone
        fall ? t.gc().DieFromFall() : t.gc().Die();
        EXPECT_FALSE(t.climber().isAlive);
        // An ordinary death leaves the body in view; only the fall hides it.
        EXPECT_EQ(t.gc().playerActive->activeSelf(), !fall);
        EXPECT_EQ(t.engine.prefs().GetInt("recordHeight"), 76);
        EXPECT_EQ(t.data().unlockCount, 1);
        t.gc().Die();  // already dead: nothing more
        t.gc().DieFromFall();
        EXPECT_EQ(t.data().unlockCount, 1);
    }
}

TEST(ClimbEnds, ARestartSetsTheSceneUpAfresh) {
    test::ClimbScene t;
    t.Leap();
    t.Run(40);
    // Moves the grip window up one step, so that the zero expected after the restart proves a
    // reset.
    t.gc().PlaceGripsRand(1);
    // Object serials only grow, so a fresh controller has a larger one (an address could repeat).
    const long long before = t.gc().object().serial();
    t.gc().ResetScene();
    t.Run(1);
    ASSERT_NE(GameControl::instance, nullptr);
    EXPECT_GT(t.gc().object().serial(), before);
    // The new controller exists after one frame; the second gives the scene its first tick before
    // its state is checked.
    t.Run(1);
    EXPECT_FLOAT_EQ(t.gc().gripPosition, 0);
    EXPECT_FALSE(t.climber().isStarted);
    EXPECT_TRUE(t.climber().isGripping);
    EXPECT_FALSE(t.gc().floor->GetComponent<FloorControl>()->deathActive);
}

TEST(ClimbSetUp, MainWithoutTheBootObjectsOpensBootWhichComesBack) {
    // Uses the plain SceneTest because ClimbScene's constructor would already have gone through
    // Boot.
    test::SceneTest t;
    RegisterGameScenes(t.engine, GameSettings{});
    t.engine.LoadSceneNow("Main");
    EXPECT_EQ(GameControl::instance, nullptr);
    // Each frame makes one move: to Boot, back to Main, then Main's set-up, which provides the
    // controller.
    t.Run(1);
    EXPECT_EQ(t.engine.sceneName(), "Boot");
    t.Run(1);
    EXPECT_EQ(t.engine.sceneName(), "Main");
    t.Run(1);
    ASSERT_NE(GameControl::instance, nullptr);
}

TEST(LevelTimer, TheDisplayShowsMinutesSecondsAndHundredths) {
    struct Case {
        float t;
        const char* text;
    };
    // 61.5 splits into 1 minute, 1 second and 50 hundredths. 59.994 must not carry into the next
    // second, and minutes are not wrapped into hours, so 6000 seconds gives a three-digit 100.
    for (const Case c : {Case{5, "00:05:00"}, Case{61.5f, "01:01:50"}, Case{3000, "50:00:00"}, Case{0, "00:00:00"},
                         Case{59.994f, "00:59:99"}, Case{6000, "100:00:00"}})
        EXPECT_EQ(Timer::FormatTime(c.t), c.text) << c.t;
}

TEST(LevelTimer, AnUntimedLevelNeverRunsAndStaysHidden) {
    test::ClimbScene t;
    Timer& timer = *t.gc().timer->GetComponent<Timer>();
    EXPECT_FALSE(t.gc().timer->activeSelf());
    EXPECT_EQ(timer.timerText->text(), "00:00:00");
    t.Leap();
    // The leap that starts a timed level's clock must leave this one stopped.
    EXPECT_FALSE(timer.running());
}

TEST(LevelTimer, TheFiveSecondLevelCountsDownFromTheFirstLeapAndTimesOutIntoABurst) {
    test::ClimbScene t;
    t.PlayLevel(11);
    Timer& timer = *t.gc().timer->GetComponent<Timer>();
    EXPECT_TRUE(t.gc().timer->activeSelf());
    EXPECT_EQ(timer.timerText->text(), "00:05:00");
    t.Run(30);
    EXPECT_EQ(timer.timerText->text(), "00:05:00");  // waits for the first leap
    t.Leap();  // the clock ticks in the leap frame already: 300 ticks run out 299 frames later
    EXPECT_TRUE(timer.running());
    t.Run(60);
    // The leap frame's tick plus these 60 make 61, leaving about 3.9833 seconds, shown as 03:98.
    // The tolerance allows for rounding built up over the repeated subtraction.
    EXPECT_NEAR(timer.startTime, 5.0f - 61.0f / 60.0f, 1e-4f);
    EXPECT_EQ(timer.timerText->text(), "00:03:98");
    // The climber hangs from the start grip while the clock runs out: 298 frames after the leap
    // the last hundredth shows, the next frame's tick crosses zero.
    t.Run(238);
    EXPECT_TRUE(timer.running());
    EXPECT_TRUE(t.climber().isAlive);
    // 299 ticks are done by now, so 5 - 299/60 leaves about 0.0167 seconds, cut to one hundredth.
    EXPECT_EQ(timer.timerText->text(), "00:00:01");
    t.Run(1);
    EXPECT_FALSE(timer.running());
    // The value itself ends below zero, but the display stays at zeros instead of showing a
    // negative time.
    EXPECT_LT(timer.startTime, 0.0f);
    EXPECT_EQ(timer.timerText->text(), "00:00:00");
    // Burst apart: the time-out ends the climb as a death, the limbs off their hinges.
    EXPECT_FALSE(t.climber().isAlive);
    EXPECT_FALSE(t.gc().levelWon);
    for (RigidBody* limb : {t.climber().playerArmLeft, t.climber().playerLegRight})
        EXPECT_FALSE(limb->object().GetComponent<HingeJoint>()->jointEnabled()) << limb->object().name();
}

TEST(LevelTimer, AWinOrADeathFreezesTheClockWhereItStands) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "death");
        test::ClimbScene t;
        t.PlayLevel(11);
        Timer& timer = *t.gc().timer->GetComponent<Timer>();
        t.Leap();
        t.Run(30);
        win ? t.gc().WinLevel() : t.gc().Die();
        EXPECT_FALSE(timer.running());
        // Taken after the climb has ended, so these are the frozen values that the later frames
        // must not change.
        const float left = timer.startTime;
        const std::string shown = timer.timerText->text();
        EXPECT_EQ(shown, Timer::FormatTime(left));
        // Six seconds is longer than the level's whole five, so a clock that was still running
        // would have crossed zero by now.
        t.Run(6 * 60);  // past the time-out
        EXPECT_EQ(timer.startTime, left);
        EXPECT_EQ(timer.timerText->text(), shown);
    }
}

}  // namespace
}  // namespace hh
