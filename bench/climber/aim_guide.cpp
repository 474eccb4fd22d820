// The aim guide's own work in a frame, in the real "Main" scene: the climber hangs from its
// first hold after a leap, and the guide's refresh (the leap's prediction, the arc traced
// against the holds, the dots placed) is run again and again on that pose.
//   bench_aim_guide [gbench args]   BM_AimGuideRefresh: time per refresh of one frame's pose
//                                   (the arc; the look-ahead has nothing new to judge);
//                                   allocs_per_refresh counts heap allocations, and must be 0;
//                                   points is the arc's length in steps.
//                                   BM_HangingFrame/0 and /1: a whole frame (Engine::Step) of
//                                   the hanging climber, guide off and on; on, the look-ahead
//                                   judges a new frame every frame (a leap flown for up to a
//                                   second); allocs_per_frame must be 0 on either.
//                                   BM_HangingFramesOfAClimb/0 and /1: every hanging frame of
//                                   the built-in player's 50 m climbs (seeds 1 to 5), guide off
//                                   and on, the frames just after a catch (when the look-ahead
//                                   catches up, two frames judged a frame) among them: the
//                                   median, 99th percentile and slowest frame (us of CPU).
// The whole frame with and without the guide over a climb is BM_Climb10m against
// BM_Climb10mAim in bench_climb_autoplay.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "climb/game_control.hpp"
#include "climber/aim_guide.hpp"
#include "data/data_manager.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/preference_store.hpp"
#include "support/temp_game.hpp"

namespace hh {
namespace {

// The booted game with the guide on, hanging from the first hold, in a data folder of its own.
class Hanging {
public:
    explicit Hanging(bool guideOn = true) : game_("aim") {
        Engine& e = game_.engine();
        e.prefs().SetInt("AimGuide", guideOn ? 1 : 0);
        game_.Boot();
        // The first leap at frame 30 (as a player's first tap), the catch, then the swing.
        for (int i = 0; i < 150; ++i) {
            e.input().BeginFrame();
            if (i == 30) e.input().Tap({270.0f, 190.0f});
            e.Step();
        }
    }
    AimGuide* guide() const { return AimGuide::instance; }
    Engine& engine() const { return game_.engine(); }

private:
    bench::TempGame game_;
};

void BM_AimGuideRefresh(benchmark::State& state) {
    Hanging scene;
    AimGuide* guide = scene.guide();
    if (guide == nullptr || !guide->shown()) {
        state.SkipWithError("the guide is not up");
        return;
    }
    long long allocations = 0;
    long long refreshes = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        guide->Refresh();
        allocations += bench::HeapAllocations() - before;
        ++refreshes;
    }
    state.counters["allocs_per_refresh"] = refreshes > 0 ? static_cast<double>(allocations) / static_cast<double>(refreshes) : 0;
    state.counters["points"] = guide->pointCount();
}
BENCHMARK(BM_AimGuideRefresh)->Unit(benchmark::kMicrosecond);

void BM_HangingFrame(benchmark::State& state) {
    const bool on = state.range(0) != 0;
    Hanging scene(on);
    Engine& e = scene.engine();
    const PlayerPhysicsControl* pc = e.FindComponent<PlayerPhysicsControl>();
    // Two seconds more, so the look-ahead has caught up and judges one frame a frame.
    for (int i = 0; i < 120; ++i) {
        e.input().BeginFrame();
        e.Step();
    }
    if (pc == nullptr || !pc->isGripping || (on && (scene.guide() == nullptr || !scene.guide()->shown()))) {
        state.SkipWithError("the climber does not hang");
        return;
    }
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        e.input().BeginFrame();
        e.Step();
        allocations += bench::HeapAllocations() - before;
        ++frames;
    }
    if (!pc->isGripping) state.SkipWithError("the climber let go");
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_HangingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

void BM_HangingFramesOfAClimb(benchmark::State& state) {
    const bool on = state.range(0) != 0;
    std::vector<double> micros;
    micros.reserve(60 * 60 * 5);
    for (auto _ : state) {
        micros.clear();
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            bench::TempGame game("aim-climb", seed);
            Engine& e = game.engine();
            e.prefs().SetInt("AimGuide", on ? 1 : 0);
            game.Boot();
            for (int i = 0; i < 2; ++i) {
                e.input().BeginFrame();
                e.Step();
            }
            if (DataManager::instance == nullptr || GameControl::instance == nullptr) {
                state.SkipWithError("no climb");
                return;
            }
            DataManager::instance->ChangeLevel(4);  // 50 m
            GameControl::instance->ResetScene();
            AutoPlayer player;
            for (int i = 0; i < 60 * 120; ++i) {
                const GameControl* gc = GameControl::instance;
                const PlayerPhysicsControl* pc = e.FindComponent<PlayerPhysicsControl>();
                if (gc == nullptr || pc == nullptr || gc->levelWon || (pc->isStarted && !pc->isAlive)) break;
                const bool hanging = pc->isStarted && pc->isGripping;
                e.input().BeginFrame();
                player.Feed(e, e.input());
                const double start = ThreadCpuMicros();
                e.Step();
                if (hanging) micros.push_back(ThreadCpuMicros() - start);
            }
        }
    }
    if (micros.empty()) {
        state.SkipWithError("no hanging frame");
        return;
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["frames"] = static_cast<double>(micros.size());
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_HangingFramesOfAClimb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
