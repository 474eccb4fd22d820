// The built-in player in the air: a leap that catches nothing falls, and the player's taps then
// fling the arms out to the sides, so a hold beside the fall line that arms held together above
// the head pass by is caught. It never taps while the climber still rises: the spread would
// throw a leap on its way to a hold off course.
#include <gtest/gtest.h>

#include "app/autoplay.hpp"
#include "climber/climber_fixture.hpp"
#include "platform/core/input.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh::test {
namespace {

// Steps one frame as the app does: input aged, the player's taps, then the engine; returns
// whether the player tapped.
bool PlayFrame(ClimberFixture& f, AutoPlayer& player) {
    Input& input = f.t.engine.input();
    input.BeginFrame();
    player.Feed(f.t.engine, input);
    bool tapped = false;
    for (int k = 0; k < input.touchCount(); ++k) tapped = tapped || input.GetTouch(k).phase == TouchPhase::Began;
    f.t.engine.Step();
    return tapped;
}

TEST(AutoPlayer, AFallingClimberSpreadsItsArmsAndCatchesAHoldBesideItsPath) {
    // The first leap from the start pose rises about 4.5 m and falls straight back; a hold
    // 0.9 m to the side of that line, 3 m up, is out of reach of the raised hands.
    constexpr int kFrames = 300;
    for (const float side : {-1.0f, 1.0f}) {
        const Vec2 hold{0.9f * side, 3.0f};
        SCOPED_TRACE(side);
        {
            ClimberFixture f;
            f.Hold(hold);
            f.Run(30);
            f.Tap();  // the same first leap, and no taps after it
            f.Run(kFrames - 31);
            EXPECT_EQ(f.pc->heightRecord, 0.0f) << "the plain fall already catches the hold";
        }
        ClimberFixture f;
        f.Hold(hold);
        AutoPlayer player;
        int risingTaps = 0;
        int fallingTaps = 0;
        for (int i = 0; i < kFrames && !(f.pc->isStarted && f.pc->isGripping); ++i) {
            const bool airborne = f.pc->isStarted && !f.pc->isGripping;
            const bool rising = f.pc->playerBody->velocity().y > 0.0f;
            if (PlayFrame(f, player) && airborne) ++(rising ? risingTaps : fallingTaps);
        }
        EXPECT_FLOAT_EQ(f.pc->heightRecord, hold.y);
        EXPECT_TRUE(f.pc->isGripping);
        EXPECT_GE(fallingTaps, 1);
        EXPECT_EQ(risingTaps, 0);
    }
}

}  // namespace
}  // namespace hh::test
