// The leap assist against the real game. Over a table of hangs (seeds, and how many holds the
// built-in player climbs first), the climber swings by itself until the approach cue shows a
// window; a fresh run of the same hang then taps at a chosen frame. With the assist on, a tap
// read from kAssistLead before the window's first frame up to the frame before its best one
// waits, hanging, and leaps in the best frame's tick, the same leap a tap read there makes; a
// tap read before that lead, or while no window shows, or with the assist off, leaps in the
// frame that reads it. Same seed, same calls, same run: each replay reaches the same window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aim/aim_scene.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {
namespace {

constexpr int kWaitFrames = 600;  // a hang is watched this long (10 s) for a window
// The assist's lead in frames: a tap read this many frames before a window's first frame is
// the earliest one it holds.
const long long kLead = std::lround(PlayerPhysicsControl::kAssistLead / Engine::kFixedStep);
constexpr int kFlightFrames = 30;  // how long two leaps are flown side by side to compare them

struct Hang {
    std::uint64_t seed;
    int holds;  // caught by the built-in player before the hang
};
// Hangs from both hands, early and a few holds up (approach_cue_test's table has them all).
constexpr Hang kHangs[] = {{1, 1}, {2, 2}, {3, 3}, {5, 1}};

std::string Where(const Hang& h) {
    return "seed " + std::to_string(h.seed) + ", after " + std::to_string(h.holds) + " holds";
}

std::string Describe(const LeapWindow& w) {
    return "window shown " + std::to_string(w.shownFrame) + ", frames " + std::to_string(w.firstFrame) + ".." +
           std::to_string(w.lastFrame) + ", best " + std::to_string(w.bestFrame);
}

// A window as a run of the hang showed it, kept past that run: its hold by name (each run has
// objects of its own), `hold` in the window left null.
struct Window : LeapWindow {
    std::string holdName;
};

std::string HoldName(const SceneObject* hold) { return hold != nullptr ? hold->name() : std::string("(goal)"); }

// `live` (this run's) is the window `w` another run of the hang showed.
bool Same(const LeapWindow& live, const Window& w) {
    return live.shownFrame == w.shownFrame && live.firstFrame == w.firstFrame && live.lastFrame == w.lastFrame &&
           live.bestFrame == w.bestFrame && live.target == w.target && HoldName(live.hold) == w.holdName;
}

// A fresh run of `hang`, hanging from its hold; nullptr when the built-in player failed. The
// guide is on up to the hang, so the look-ahead starts at its catch whatever the case, and the
// assist and the guide are switched as asked only there: the assist would hold some of the
// built-in player's taps on the way and make another climb of it.
std::unique_ptr<test::AimScene> Climb(const Hang& hang, bool guide, bool assist) {
    auto t = std::make_unique<test::AimScene>(hang.seed, true);
    if (!t->ClimbTo(hang.holds)) return nullptr;
    t->guide().SetAssist(assist);
    t->guide().SetOn(guide);
    return t;
}

// The window the cue first shows on this hang, in a run with the guide on and the assist as
// asked (with it on, the ring may close earlier in the same window).
std::optional<Window> FirstWindow(const Hang& hang, bool assist = true) {
    const std::unique_ptr<test::AimScene> t = Climb(hang, true, assist);
    if (t == nullptr) return std::nullopt;
    for (int i = 0; i < kWaitFrames && t->climber().isGripping && t->climber().isAlive; ++i) {
        t->Run(1);
        if (const LeapWindow* w = t->guide().next()) {
            Window kept{*w, HoldName(w->hold)};
            kept.hold = nullptr;
            return kept;
        }
    }
    return std::nullopt;
}

// Steps without a tap until the frame before `tapFrame`, so that the next Step reads a tap at
// `tapFrame`; the climber hangs all the way, and from the frame `w` was shown the cue shows it.
void RunToTap(test::AimScene& t, const Window& w, long long tapFrame) {
    while (t.engine.frame() + 1 < tapFrame) {
        t.Run(1);
        ASSERT_TRUE(t.climber().isGripping) << "let go untapped at frame " << t.engine.frame();
    }
    ASSERT_EQ(t.engine.frame() + 1, tapFrame);
    if (t.engine.frame() >= w.shownFrame) {
        const LeapWindow* shown = t.guide().next();
        ASSERT_NE(shown, nullptr) << "no window at frame " << t.engine.frame();
        ASSERT_TRUE(Same(*shown, w)) << "the replay shows " << Describe(*shown);
    } else {
        ASSERT_EQ(t.guide().next(), nullptr) << "a window before frame " << w.shownFrame;
    }
}

constexpr const char* kBeforeLead = "just before the lead";

struct Tap {
    std::string what;
    bool guide;       // the guide drawn (the assist works from the same look-ahead either way)
    bool assist;
    long long frame;  // the frame whose tick reads the tap
    bool held;        // waits for the best frame, or leaps at once
};

// The table for one window: taps across the lead that the assist holds, and those it lets go.
std::vector<Tap> TapsFor(const LeapWindow& w) {
    std::vector<Tap> taps;
    // A tick sees a window from the frame after the one that showed it (the guide refreshes
    // after the ticks).
    const long long seen = w.shownFrame + 1;
    const long long earliest = std::max(w.firstFrame - kLead, seen);
    const long long first = std::max(w.firstFrame, seen);
    for (const long long frame : {earliest, first, (earliest + w.bestFrame) / 2, w.bestFrame - 1})
        if (std::none_of(taps.begin(), taps.end(), [&](const Tap& t) { return t.frame == frame; }))
            taps.push_back({"held, read at best - " + std::to_string(w.bestFrame - frame), true, true, frame, true});
    taps.push_back({"held with the guide hidden", false, true, w.bestFrame - 1, true});
    taps.push_back({"no window shown yet", true, true, w.shownFrame, false});
    if (w.firstFrame - kLead - 1 >= seen)
        taps.push_back({kBeforeLead, true, true, w.firstFrame - kLead - 1, false});
    taps.push_back({"assist off, at the first frame", true, false, first, false});
    taps.push_back({"assist off, the frame before best", true, false, w.bestFrame - 1, false});
    return taps;
}

// Where the torso is and how it moves, to tell two leaps apart.
struct Flight {
    Vec2 position;
    Vec2 velocity;
    float rotation;
};

Flight TorsoNow(test::AimScene& t) {
    const RigidBody& torso = *t.climber().playerBody;
    return {torso.position(), torso.velocity(), torso.rotation()};
}

// Replays the hang, taps as `tap` says and checks when the climber lets go. For a held tap,
// the torso's flight kFlightFrames after the leap; nothing otherwise.
std::optional<Flight> CheckTap(const Hang& hang, const Window& w, const Tap& tap) {
    SCOPED_TRACE(tap.what + " (tap read at " + std::to_string(tap.frame) + ")");
    const std::unique_ptr<test::AimScene> t = Climb(hang, tap.guide, tap.assist);
    if (t == nullptr) {
        ADD_FAILURE() << "the replay did not reach the hang";
        return std::nullopt;
    }
    EXPECT_EQ(t->guide().assist(), tap.assist);
    RunToTap(*t, w, tap.frame);
    if (testing::Test::HasFatalFailure()) return std::nullopt;
    PlayerPhysicsControl& c = t->climber();
    t->Leap();
    if (!tap.held) {
        EXPECT_FALSE(c.isGripping) << "a tap outside the assist leaps in the frame that reads it";
        EXPECT_EQ(c.assistedLeapFrame(), -1);
        return std::nullopt;
    }
    EXPECT_TRUE(c.isGripping) << "the held tap leapt at once";
    EXPECT_EQ(c.assistedLeapFrame(), w.bestFrame);
    while (t->engine.frame() + 1 < w.bestFrame) {
        t->Run(1);
        if (!c.isGripping) {
            ADD_FAILURE() << "leapt at frame " << t->engine.frame() << ", before the best frame";
            return std::nullopt;
        }
    }
    t->Run(1);
    EXPECT_EQ(t->engine.frame(), w.bestFrame);
    EXPECT_FALSE(c.isGripping) << "the held tap did not leap in the best frame's tick";
    EXPECT_EQ(c.assistedLeapFrame(), -1);
    t->Run(kFlightFrames);
    return TorsoNow(*t);
}

// A tap read at the best frame itself (too late for the assist to hold: it leaps at once): the
// leap the held tap must make.
std::optional<Flight> TapAtBest(const Hang& hang, const Window& w) {
    const std::unique_ptr<test::AimScene> t = Climb(hang, true, true);
    if (t == nullptr) return std::nullopt;
    RunToTap(*t, w, w.bestFrame);
    if (testing::Test::HasFatalFailure()) return std::nullopt;
    t->Leap();
    EXPECT_FALSE(t->climber().isGripping);
    t->Run(kFlightFrames);
    return TorsoNow(*t);
}

void ExpectSameFlight(const Flight& a, const Flight& b) {
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.velocity, b.velocity);
    EXPECT_EQ(a.rotation, b.rotation);
}

// Runs `check` on each hang's first window; the number of hangs that showed one.
template <class Check>
int ForEachWindow(Check check) {
    int windows = 0;
    for (const Hang& hang : kHangs) {
        SCOPED_TRACE(Where(hang));
        const std::optional<Window> found = FirstWindow(hang);
        if (!found) {
            std::printf("  %s: no window within %d frames\n", Where(hang).c_str(), kWaitFrames);
            continue;
        }
        SCOPED_TRACE(Describe(*found) + ", hold " + found->holdName);
        ++windows;
        check(hang, *found);
        if (testing::Test::HasFatalFailure()) break;
    }
    return windows;
}

TEST(LeapAssist, ATapInTheLeadHangsOnAndLeapsInTheBestFramesTickAsATapThereWould) {
    const int windows = ForEachWindow([](const Hang& hang, const Window& w) {
        const std::optional<Flight> direct = TapAtBest(hang, w);
        ASSERT_TRUE(direct.has_value());
        for (const Tap& tap : TapsFor(w)) {
            if (!tap.held) continue;
            const std::optional<Flight> flight = CheckTap(hang, w, tap);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            // Let go at the best frame, it is the leap of a tap read there, bit for bit.
            if (flight) ExpectSameFlight(*flight, *direct);
        }
    });
    EXPECT_GE(windows, 3) << "too few windows to judge";
}

TEST(LeapAssist, ATapBeforeTheLeadOrWithNoWindowOrWithTheAssistOffLeapsAtOnce) {
    int beforeLead = 0;
    const int windows = ForEachWindow([&](const Hang& hang, const Window& w) {
        // With the assist off the same swing shows the same frames (its ring may close later).
        const std::optional<Window> off = FirstWindow(hang, false);
        ASSERT_TRUE(off.has_value());
        ASSERT_EQ(off->firstFrame, w.firstFrame);
        ASSERT_EQ(off->lastFrame, w.lastFrame);
        for (const Tap& tap : TapsFor(w)) {
            if (tap.held) continue;
            if (tap.what == kBeforeLead) ++beforeLead;
            CheckTap(hang, tap.assist ? w : *off, tap);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
        }
    });
    std::printf("leap assist: %d of %zu hangs showed a window, %d with room for a tap just before the lead\n", windows,
                std::size(kHangs), beforeLead);
    EXPECT_GE(windows, 3) << "too few windows to judge";
    // The lead's first frame is held (the other test); the one before it must not be.
    EXPECT_GE(beforeLead, 1) << "no window left room for a tap just before the lead";
}

}  // namespace
}  // namespace hh
