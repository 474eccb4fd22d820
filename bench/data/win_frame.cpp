// A win's frame against a climb frame, headless, in a real data folder on disk (so the fsyncs of
// the win's commit are real): the built-in player climbs level 0 (10 m) to its win, every frame
// is timed, and each climb gives
//   climb_ms   the median frame of the climb before the win,
//   win_ms     the frame that wins (LevelWon and LevelEnded, the commit handed over or written),
//   after_ms   the slowest of the 60 frames after it (where a writer's outcome is heard),
//   extra_ms   max(win_ms, after_ms) - climb_ms: what a win costs over a climb frame.
// The iteration time is the win's frame. Each climb has its own folder and seed.
//   bench_win_frame [gbench args]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_game.hpp"

#include "app/autoplay.hpp"
#include "climb/game_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/data_folder.hpp"

// The writer thread where this game has one; a build without it writes on the frame thread.
#if __has_include("platform/storage/save_writer.hpp")
#define HH_BENCH_WRITER 1
#else
#define HH_BENCH_WRITER 0
#endif

namespace hh {
namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct WinCost {
    double climb = 0, win = 0, after = 0;
    bool won = false;
};

WinCost PlayToWin(std::uint64_t seed) {
    bench::TempGame game("win-frame", seed);
    Engine& engine = game.engine();
#if HH_BENCH_WRITER
    engine.dataFolder().WriteInBackground(true);  // as the game runs
#endif
    AutoPlayer player;
    auto step = [&] {
        const double t0 = NowMs();
        engine.input().BeginFrame();
        player.Feed(engine, engine.input());
        engine.Step();
        return NowMs() - t0;
    };
    game.Boot();
    for (int i = 0; i < 3; ++i) step();  // the boot, then "Main" set up
    WinCost cost;
    std::vector<double> climb;
    constexpr int kFrameLimit = 3600;
    for (int f = 0; f < kFrameLimit && GameControl::instance != nullptr; ++f) {
        const double ms = step();
        if (GameControl::instance->levelWon) {
            cost.win = ms;
            cost.won = true;
            break;
        }
        climb.push_back(ms);
    }
    if (!cost.won || climb.empty()) return cost;
    for (int f = 0; f < 60; ++f) cost.after = std::max(cost.after, step());
    std::nth_element(climb.begin(), climb.begin() + static_cast<long>(climb.size() / 2), climb.end());
    cost.climb = climb[climb.size() / 2];
    return cost;
}

void BM_WinFrame(benchmark::State& state) {
    std::uint64_t seed = 1;
    double climb = 0, win = 0, after = 0, extra = 0, worstExtra = 0;
    int wins = 0;
    for (auto _ : state) {
        WinCost c;
        for (int tries = 0; tries < 20 && !c.won; ++tries) c = PlayToWin(seed++);
        if (!c.won) {
            state.SkipWithError("the built-in player did not win level 0");
            return;
        }
        state.SetIterationTime(c.win / 1000.0);
        climb += c.climb;
        win += c.win;
        after += c.after;
        const double e = std::max(c.win, c.after) - c.climb;
        extra += e;
        worstExtra = std::max(worstExtra, e);
        ++wins;
    }
    state.counters["climb_ms"] = climb / wins;
    state.counters["win_ms"] = win / wins;
    state.counters["after_ms"] = after / wins;
    state.counters["extra_ms"] = extra / wins;
    state.counters["worst_extra_ms"] = worstExtra;
    state.counters["writer"] = HH_BENCH_WRITER;
}
BENCHMARK(BM_WinFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
