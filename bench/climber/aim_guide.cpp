// The aim guide's own work in a frame, in the real "Main" scene: the climber hangs from its
// first hold after a leap, and the guide's refresh (the leap's prediction, the arc traced
// against the holds, the dots placed) is run again and again on that pose.
//   bench_aim_guide [gbench args]   time per refresh; allocs_per_refresh counts heap
//                                   allocations of each, and must be 0; points is the arc's
//                                   length in steps
// The whole frame with and without the guide is BM_Climb10m against BM_Climb10mAim in
// bench_climb_autoplay.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "climber/aim_guide.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/preference_store.hpp"
#include "scenes/scene_list.hpp"

namespace hh {
namespace {

// The booted game with the guide on, hanging from the first hold, in a data folder of its own.
class Hanging {
public:
    Hanging() {
        dir_ = std::filesystem::temp_directory_path() / ("handhold-aim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        EngineConfig cfg;
        cfg.dataDir = dir_.string();
        cfg.echoLog = false;
        engine_ = std::make_unique<Engine>(cfg);
        engine_->prefs().SetInt("AimGuide", 1);
        RegisterGameScenes(*engine_, GameSettings{});
        engine_->LoadSceneNow("Boot");
        // The first leap at frame 30 (as a player's first tap), the catch, then the swing.
        for (int i = 0; i < 150; ++i) {
            engine_->input().BeginFrame();
            if (i == 30) engine_->input().Tap({270.0f, 190.0f});
            engine_->Step();
        }
    }
    ~Hanging() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    AimGuide* guide() const { return AimGuide::instance; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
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

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
