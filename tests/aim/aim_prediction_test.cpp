// The aim guide against the real leap: over a table of hangs (seeds and heights), the climber
// swings from its hold, and at frames where the guide names a hold the same run is played
// again to that frame and tapped; the leap should catch the hold the guide named. The guide's
// model leaves out drag, the limbs' flop and the frame between what was drawn and the tap, so
// a few leaps land elsewhere; the rate shows how far a player can trust it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aim/aim_scene.hpp"
#include "platform/core/scene_object.hpp"

namespace hh {
namespace {

struct Hang {
    std::uint64_t seed;
    int holds;  // holds caught before the hang (1: the first leap's)
};
constexpr Hang kHangs[] = {{2, 1}, {2, 3}, {2, 5}, {3, 1}, {3, 3}, {3, 5}, {5, 2}, {5, 4}, {8, 1}, {8, 3}};

constexpr int kSettleFrames = 15;    // after a catch the swing takes a moment to start
constexpr int kHangFrames = 300;     // five seconds of swing looked at
constexpr int kSampleGap = 13;       // frames between taps tried (not the swing's period)
constexpr int kSamplesPerHang = 6;
constexpr int kFlightFrames = 120;   // two seconds to catch something
constexpr double kMinRate = 0.8;

struct Sample {
    long long frame;
    std::string target;
};

TEST(AimPrediction, ALeapTakenWhenTheGuideNamesAHoldCatchesThatHold) {
    int tries = 0;
    int hits = 0;
    for (const Hang& h : kHangs) {
        SCOPED_TRACE("seed " + std::to_string(h.seed) + ", after " + std::to_string(h.holds) + " holds");
        std::vector<Sample> samples;
        {
            test::AimScene first(h.seed);
            ASSERT_TRUE(first.ClimbTo(h.holds));
            for (int i = 0; i < kHangFrames && first.climber().isGripping; ++i) {
                first.Run(1);
                const SceneObject* target = first.guide().target();
                const bool due = samples.empty() || first.engine.frame() - samples.back().frame >= kSampleGap;
                if (i >= kSettleFrames && target != nullptr && due && samples.size() < kSamplesPerHang)
                    samples.push_back({first.engine.frame(), target->name()});
            }
        }
        for (const Sample& s : samples) {
            test::AimScene again(h.seed);
            ASSERT_TRUE(again.ClimbTo(h.holds));
            while (again.engine.frame() < s.frame) again.Run(1);
            // The replay reached the very same pose: the guide names the same hold.
            ASSERT_NE(again.guide().target(), nullptr);
            ASSERT_EQ(again.guide().target()->name(), s.target) << "frame " << s.frame;
            again.Leap();
            const std::string caught = again.NextCatch(kFlightFrames);
            ++tries;
            if (caught == s.target) ++hits;
            else std::printf("  seed %llu frame %lld: aimed at %s, caught %s\n", static_cast<unsigned long long>(h.seed),
                             s.frame, s.target.c_str(), caught.empty() ? "nothing" : caught.c_str());
        }
    }
    const double rate = tries > 0 ? static_cast<double>(hits) / tries : 0.0;
    std::printf("aim guide: %d of %d leaps caught the hold it named (%.0f %%)\n", hits, tries, 100.0 * rate);
    RecordProperty("caught", hits);
    RecordProperty("tried", tries);
    ASSERT_GE(tries, 25) << "too few hangs named a hold to judge";
    EXPECT_GE(rate, kMinRate);
}

}  // namespace
}  // namespace hh
