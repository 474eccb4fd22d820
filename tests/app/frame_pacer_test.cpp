// Pacing of the browser's loop: one fixed-step frame at most 60 times a second, whatever the
// display's refresh, and no burst of frames after a stall.
#include <gtest/gtest.h>

#include "app/frame_pacer.hpp"

namespace hh {
namespace {

// Frames let through in `seconds` of display callbacks every `intervalMs`, with the callback
// times jittering by +-`jitterMs` (alternating).
int FramesIn(double seconds, double intervalMs, double jitterMs = 0.0) {
    FramePacer pacer;
    int frames = 0;
    const int callbacks = static_cast<int>(seconds * 1000.0 / intervalMs);
    for (int i = 0; i < callbacks; ++i) {
        const double jitter = (i % 2 == 0 ? 1.0 : -1.0) * jitterMs;
        if (pacer.Due(1000.0 + i * intervalMs + jitter)) ++frames;
    }
    return frames;
}

TEST(FramePacerTest, RunsAtMostSixtyFramesASecondAtAnyRefresh) {
    struct Case {
        double hz;
        double jitterMs;
        int low, high;  // frames in 10 s
    };
    const Case cases[] = {
        {60.0, 0.0, 599, 600},   {60.0, 1.5, 599, 600},  // every callback, jitter or not
        {120.0, 0.0, 599, 600},  {144.0, 0.0, 590, 600},  {90.0, 1.0, 590, 600},
        {240.0, 0.5, 595, 600},
        {30.0, 0.0, 299, 300},   // a slow display: every callback, the game slows down
        {50.0, 0.0, 499, 500},
    };
    for (const Case& c : cases) {
        const int frames = FramesIn(10.0, 1000.0 / c.hz, c.jitterMs);
        EXPECT_GE(frames, c.low) << c.hz << " Hz";
        EXPECT_LE(frames, c.high) << c.hz << " Hz";
    }
}

TEST(FramePacerTest, AStallIsNotCaughtUpWithABurst) {
    FramePacer pacer;
    const double frame = 1000.0 / 60.0;
    double t = 0.0;
    for (int i = 0; i < 10; ++i, t += frame) ASSERT_TRUE(pacer.Due(t));
    // Half a second with no callback (a busy page or a hidden tab), then 120 Hz callbacks: one
    // frame at once, then the steady rate again, not the thirty frames that were "missed".
    t += 500.0;
    EXPECT_TRUE(pacer.Due(t));
    int frames = 0;
    for (int i = 1; i <= 24; ++i)
        if (pacer.Due(t + i * frame / 2.0)) ++frames;
    EXPECT_EQ(frames, 12);  // 200 ms at 60 frames a second
}

}  // namespace
}  // namespace hh
