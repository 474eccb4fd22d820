// The ring of grips laid up the wall and moved in 10-unit steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/autoplay.hpp"
#include "climb/climb_scene.hpp"

namespace hh {
namespace {

struct Shown {
    float y;
    bool shown;
};

// Every grip object of the ring with its height and whether it shows, in ring order.
std::vector<Shown> Ring(const GameControl& gc) {
    std::vector<Shown> out;
    for (const SceneObject* g : gc.gripList) out.push_back({g->position().y, g->activeSelf()});
    return out;
}

// The window's rule for every grip of the ring: shown exactly when it stands between height 3
// and `top` (the start grip at 3.75 fits it too).
void ExpectShownBetweenThreeAnd(const GameControl& gc, float top) {
    for (const SceneObject* g : gc.gripList) {
        const float y = g->position().y;
        EXPECT_EQ(g->activeSelf(), y >= 3.0f && y <= top) << "grip at " << y << " below " << top;
    }
}

TEST(GripPlacement, ATenMetreLevelShowsTheThreeHoldsBelowTheGoalAndTheStartGrip) {
    test::ClimbScene t;
    const GameControl& gc = t.gc();
    ASSERT_EQ(gc.gripList.size(), 16u);
    EXPECT_EQ(gc.gripIndex, 15);
    const auto ring = Ring(gc);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(ring[static_cast<size_t>(i)].y, -18.75f + 2.5f * static_cast<float>(i));
        const bool expected = i >= 9 && i <= 11;  // 3.75, 6.25, 8.75
        EXPECT_EQ(ring[static_cast<size_t>(i)].shown, expected);
    }
    EXPECT_EQ(gc.gripList[9]->position(), (Vec2{0, 3.75f}));
    EXPECT_FLOAT_EQ(t.gc().goal->position().y, 10.0f);
}

TEST(GripPlacement, TheStartGripStandsAtItsPlaceEvenBelowALowLevel) {
    test::ClimbScene t;
    t.gc().StartGripsRand(2.0f);  // lower than the start grip
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t.gc().gripList[static_cast<size_t>(i)]->activeSelf(), i == 9) << i;
    EXPECT_EQ(t.gc().gripList[9]->position(), (Vec2{0, 3.75f}));
}

TEST(GripPlacement, GripChanceDecidesOneHoldPairsOnAlternatingSidesStartingLeft) {
    test::ClimbScene t;
    GameControl& gc = t.gc();
    struct Case {
        float chance;
        bool onePerPair;
    };
    for (const Case c : {Case{0, false}, Case{100, true}}) {
        SCOPED_TRACE(c.chance);
        gc.gripChance = c.chance;
        gc.gripSide = 0;
        gc.StartGripsRand(50);
        bool nextLeft = true;
        for (const SceneObject* g : gc.gripList) {
            if (g->childCount() < 2) {
                EXPECT_GE(g->position().x, -1.0f);
                EXPECT_LE(g->position().x, 1.0f);
                continue;
            }
            const SceneObject& right = g->child(0);
            const SceneObject& left = g->child(1);
            EXPECT_FLOAT_EQ(right.localPosition().x, 2.0f);
            EXPECT_FLOAT_EQ(left.localPosition().x, -2.0f);
            EXPECT_LE(std::abs(right.localPosition().y), 0.5f);
            if (!c.onePerPair) {
                EXPECT_TRUE(right.activeSelf() && left.activeSelf());
            } else {
                EXPECT_EQ(left.activeSelf(), nextLeft);
                EXPECT_EQ(right.activeSelf(), !nextLeft);
                nextLeft = !nextLeft;
            }
        }
    }
}

TEST(GripPlacement, WindowStepsMoveFourGripsAndShowThoseWithinTheLevel) {
    test::ClimbScene t;
    t.PlayLevel(1);  // 20 m
    GameControl& gc = t.gc();
    gc.PlaceGripsRand(1);
    EXPECT_FLOAT_EQ(gc.gripPosition, 10.0f);
    EXPECT_EQ(gc.gripIndex, 3);
    const float heights[4] = {21.5f, 24.0f, 26.5f, 29.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(gc.gripList[static_cast<size_t>(i)]->position().y, heights[i]);
        EXPECT_FALSE(gc.gripList[static_cast<size_t>(i)]->activeSelf());  // above 20 m
    }
    const auto before = Ring(gc);
    gc.PlaceGripsRand(-1);  // the same four go back to the bottom
    EXPECT_FLOAT_EQ(gc.gripPosition, 0.0f);
    EXPECT_EQ(gc.gripIndex, 15);
    const float low[4] = {-19.0f, -16.5f, -14.0f, -11.5f};  // placed from grip 3 down, 11.5 below the base
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(gc.gripList[static_cast<size_t>(i)]->position().y, low[i]) << i;
        EXPECT_FALSE(gc.gripList[static_cast<size_t>(i)]->activeSelf());
    }
    for (int i = 4; i < 16; ++i) EXPECT_FLOAT_EQ(gc.gripList[static_cast<size_t>(i)]->position().y, before[static_cast<size_t>(i)].y);

    // On a tall level every step shows its grips up to the level's height, on the way up past
    // the top of the level and back down to the floor.
    t.PlayLevel(5);  // 100 m
    ExpectShownBetweenThreeAnd(t.gc(), 100.0f);
    for (const int dir : {1, -1}) {
        for (int step = 0; step < 9; ++step) {
            SCOPED_TRACE(dir * (step + 1));
            t.gc().PlaceGripsRand(dir);
            ExpectShownBetweenThreeAnd(t.gc(), 100.0f);
        }
    }
    EXPECT_FLOAT_EQ(t.gc().gripPosition, 0.0f);
}

TEST(GripPlacement, AfterAWinTheWindowReachesUpToTheNextLevel) {
    test::ClimbScene t;
    t.PlayLevel(1);  // 20 m
    GameControl& gc = t.gc();
    gc.WinLevel();
    // The scene still shows the won level while the selection has moved on to 30 m.
    ASSERT_EQ(gc.currentLevel, 1);
    ASSERT_EQ(t.data().GetCurrentLevel(), 2);
    EXPECT_FLOAT_EQ(gc.LevelHeight(), 30.0f);
    gc.PlaceGripsRand(1);  // 21.5 to 29: above the won level, within the next one
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(gc.gripList[static_cast<size_t>(i)]->activeSelf()) << i;
    ExpectShownBetweenThreeAnd(gc, 30.0f);
}

// A real climb past the first window: on a 30 m level every hold above 18.75 m is one that a
// window step has shown, so the built-in player can only win with the steps working.
TEST(GripPlacement, TheBuiltInPlayerClimbsAThirtyMetreLevel) {
    test::ClimbScene t;
    t.engine.random().Seed(4);  // a layout it wins in about 740 frames
    t.PlayLevel(2);
    AutoPlayer player;
    int frames = 0;
    const PlayerPhysicsControl& climber = t.climber();
    while (frames < 6000 && !t.gc().levelWon && !(climber.isStarted && !climber.isAlive)) {
        t.engine.input().BeginFrame();
        player.Feed(t.engine, t.engine.input());
        t.engine.Step();
        ++frames;
    }
    EXPECT_TRUE(t.gc().levelWon) << "highest hold " << climber.heightRecord << " m after " << frames << " frames";
    EXPECT_GT(climber.heightRecord, 18.75f);
}

TEST(GripPlacement, CheckIndexWrapsAroundTheRing) {
    test::ClimbScene t;
    GameControl& gc = t.gc();
    struct Case {
        int in, out;
    };
    for (const Case c : {Case{16, 0}, Case{-1, 15}, Case{7, 7}, Case{0, 0}, Case{15, 15}}) {
        gc.gripIndex = c.in;
        gc.CheckIndex();
        EXPECT_EQ(gc.gripIndex, c.out) << c.in;
    }
}

}  // namespace
}  // namespace hh
