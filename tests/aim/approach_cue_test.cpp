// The approach cue against the real game. Over a table of hangs (seeds, and how many holds
// the built-in player climbs first), the climber swings by itself until the cue shows a
// window; from then on the window must stay as first shown, the ring and the light sit on its
// target, the ring closes at a steady speed on its best frame, and a tap read at that best
// frame must catch the window's hold. The look-ahead follows the real swing closely but not to
// the bit, and a flight that only grazes a hold can go either way, so the test asks for a
// large majority of catches and prints the rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "aim/aim_scene.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {
namespace {

constexpr int kWaitFrames = 600;    // a hang is watched this long (10 s) for a window
constexpr int kFlightFrames = 120;  // two seconds to catch something
constexpr double kMinRate = 0.85;
constexpr long long kMinLeadFrames = 18;  // 300 ms at 60 frames a second: time to prepare

bool Same(const LeapWindow& a, const LeapWindow& b) {
    return a.shownFrame == b.shownFrame && a.firstFrame == b.firstFrame && a.lastFrame == b.lastFrame &&
           a.bestFrame == b.bestFrame && a.target == b.target && a.hold == b.hold;
}

std::string Describe(const LeapWindow& w) {
    return "window shown " + std::to_string(w.shownFrame) + ", frames " + std::to_string(w.firstFrame) + ".." +
           std::to_string(w.lastFrame) + ", best " + std::to_string(w.bestFrame) + ", hold " +
           (w.hold != nullptr ? w.hold->name() : std::string("(goal)"));
}

// Steps the hang until the cue shows a window, and returns it as first shown; nothing when the
// climber stops hanging or none shows within kWaitFrames.
std::optional<LeapWindow> AwaitWindow(test::AimScene& t) {
    for (int i = 0; i < kWaitFrames && t.climber().isGripping && t.climber().isAlive; ++i) {
        t.Run(1);
        if (const LeapWindow* w = t.guide().next()) return *w;
    }
    return std::nullopt;
}

// What the guide draws for `w` after the Step that made frame `now`: the ring round the target
// at the radius left until the best frame, the target lit.
void ExpectCueDrawn(const AimGuide& g, const LeapWindow& w, long long now) {
    const float expected = g.ringClosed + g.ringSpeed * static_cast<float>(std::max(0LL, w.bestFrame - now)) * g.lookAhead.step;
    EXPECT_NEAR(g.ringRadius(), expected, 1e-5f) << "frame " << now;
    ASSERT_TRUE(g.ring->activeInHierarchy()) << "frame " << now;
    EXPECT_EQ(g.ring->position(), w.target) << "frame " << now;
    const Vec2 size = g.ring->GetComponent<SpriteRenderer>()->size();
    EXPECT_NEAR(size.x, 2.0f * g.ringRadius(), 1e-5f) << "frame " << now;
    EXPECT_NEAR(size.y, 2.0f * g.ringRadius(), 1e-5f) << "frame " << now;
    ASSERT_TRUE(g.cueLight->activeInHierarchy()) << "frame " << now;
    EXPECT_EQ(g.cueLight->position(), w.target) << "frame " << now;
}

TEST(ApproachCue, ATapAtTheBestFrameOfTheWindowShownCatchesItsHold) {
    int hangs = 0;
    int withWindow = 0;
    int hits = 0;
    long long leadSum = 0;
    long long leadMin = 1 << 30;
    long long widthSum = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        for (int holds = 1; holds <= 3; ++holds) {
            const std::string where = "seed " + std::to_string(seed) + ", after " + std::to_string(holds) + " holds";
            SCOPED_TRACE(where);
            test::AimScene t(seed);
            if (!t.ClimbTo(holds)) {
                std::printf("  %s: the built-in player did not get there\n", where.c_str());
                continue;
            }
            ++hangs;
            const Vec3 grip = t.climber().gripPointNow();
            const std::optional<LeapWindow> found = AwaitWindow(t);
            if (!found) {
                std::printf("  %s: no window within %d frames\n", where.c_str(), kWaitFrames);
                continue;
            }
            const LeapWindow w = *found;
            SCOPED_TRACE(Describe(w));
            ++withWindow;
            const AimGuide& g = t.guide();
            EXPECT_EQ(w.shownFrame, t.engine.frame());
            EXPECT_GT(w.firstFrame, w.shownFrame);
            EXPECT_LE(w.firstFrame, w.bestFrame);
            EXPECT_LE(w.bestFrame, w.lastFrame);
            EXPECT_GE(w.bestFrame - w.shownFrame, kMinLeadFrames);
            leadSum += w.bestFrame - w.shownFrame;
            leadMin = std::min(leadMin, w.bestFrame - w.shownFrame);
            widthSum += w.lastFrame - w.firstFrame + 1;
            ASSERT_NE(w.hold, nullptr) << "no hang of this level is near the goal";
            EXPECT_EQ(w.target, w.hold->position());
            EXPECT_GE(w.target.y, grip.y + std::min(g.minRise, g.fallbackRise)) << "a window leads up";

            // Up to the frame before the best one, the window stays as shown and the ring closes.
            while (true) {
                const long long now = t.engine.frame();
                const LeapWindow* shown = g.next();
                ASSERT_NE(shown, nullptr) << "withdrawn at frame " << now;
                ASSERT_TRUE(Same(*shown, w)) << "changed at frame " << now << " to " << Describe(*shown);
                ExpectCueDrawn(g, w, now);
                ASSERT_TRUE(t.climber().isGripping);
                if (now + 1 == w.bestFrame) break;
                t.Run(1);
            }
            // A tap that the best frame's tick reads.
            t.Leap();
            EXPECT_FALSE(t.climber().isGripping) << "a tap leaps in the frame that reads it";
            const std::string caught = t.NextCatch(kFlightFrames);
            if (caught == w.hold->name() && t.climber().lastGrippedGrip() == w.hold) {
                ++hits;
            } else {
                std::printf("  %s: %s, caught %s\n", where.c_str(), Describe(w).c_str(), caught.empty() ? "nothing" : caught.c_str());
            }
        }
    }
    const double rate = withWindow > 0 ? static_cast<double>(hits) / withWindow : 0.0;
    std::printf("approach cue: %d of %d hangs showed a window; a tap at its best frame caught its hold %d times (%.0f %%); "
                "lead from shown to best: mean %.1f, least %lld frames; mean window %.1f frames\n",
                withWindow, hangs, hits, 100.0 * rate, withWindow > 0 ? static_cast<double>(leadSum) / withWindow : 0.0,
                leadMin, withWindow > 0 ? static_cast<double>(widthSum) / withWindow : 0.0);
    RecordProperty("hangs", hangs);
    RecordProperty("windows", withWindow);
    RecordProperty("caught", hits);
    ASSERT_GE(hangs, 20) << "too few hangs reached to judge";
    EXPECT_GE(withWindow, hangs * 85 / 100) << "most hangs offer a window within " << kWaitFrames << " frames";
    EXPECT_GE(rate, kMinRate);
}

}  // namespace
}  // namespace hh
