// A restart of the climb (GameControl::ResetScene: "Main" loaded again, as the next-climb and
// retry buttons do), headless in a real data folder: the time of the frame that loads the scene
// and its heap allocations on the frame thread. The climber is dressed in an unlocked character
// and the player has won a level, so the scene sets up as it does for a returning player.
//   bench_restart_frame [gbench args]
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"
#include "support/temp_game.hpp"

#include "climb/game_control.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"

namespace hh {
namespace {

void BM_Restart(benchmark::State& state) {
    bench::TempGame game("restart");
    Engine& engine = game.engine();
    game.Boot();
    for (int i = 0; i < 3; ++i) engine.Step();
    if (GameControl::instance == nullptr || DataManager::instance == nullptr) {
        state.SkipWithError("the climb did not open");
        return;
    }
    DataManager::instance->LevelWon();
    DataManager::instance->LevelEnded(12.0f);
    for (int i = 0; i < 2; ++i) engine.Step();
    long long allocations = 0, restarts = 0;
    for (auto _ : state) {
        GameControl::instance->ResetScene();
        const long long before = bench::HeapAllocations();
        engine.Step();  // the frame that loads the scene and runs its set-up
        allocations += bench::HeapAllocations() - before;
        ++restarts;
        state.PauseTiming();
        engine.Step();  // its first tick, outside the figure
        state.ResumeTiming();
    }
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(restarts);
}
BENCHMARK(BM_Restart)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
