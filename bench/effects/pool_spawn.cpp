// The wall dirt of a catch in the real "Main" scene: the pool hands out a puff that was made at
// set-up, so neither the spawn nor the frames its pieces fly may touch the heap.
//   bench_pool_spawn [gbench args]   time per spawn, and per burst (the spawn plus the 45
//                                    frames its pieces fly and fade); allocs_per_spawn counts
//                                    heap allocations of each, and must be 0
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "climb/game_control.hpp"
#include "climber/player_physics_control.hpp"
#include "effects/object_pooler.hpp"
#include "platform/core/engine.hpp"
#include "scenes/scene_list.hpp"

namespace hh {
namespace {

constexpr int kBurstFrames = 45;  // the pieces' whole show: 0.75 s at 60 frames a second

// The booted game, idle in its start pose, in a data folder of its own.
class MainScene {
public:
    MainScene() {
        dir_ = std::filesystem::temp_directory_path() / ("handhold-pool-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        EngineConfig cfg;
        cfg.dataDir = dir_.string();
        cfg.echoLog = false;
        engine_ = std::make_unique<Engine>(cfg);
        RegisterGameScenes(*engine_, GameSettings{});
        engine_->LoadSceneNow("Boot");
        for (int i = 0; i < 60; ++i) Step();  // set-up and a settled first second
    }
    ~MainScene() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Step() {
        engine_->input().BeginFrame();
        engine_->Step();
    }
    // Where a catch of the held grip shows its dirt; in the start pose, the hand that holds.
    Vec3 DirtPlace() const {
        const GameControl* gc = GameControl::instance;
        const auto* ppc = gc != nullptr ? gc->playerActive->GetComponent<PlayerPhysicsControl>() : nullptr;
        if (ppc == nullptr) return {0.0f, 4.0f, 0.0f};
        const SceneObject* grip = ppc->lastGrippedGrip();
        const Vec3 hand = ppc->gripPointNow();
        const Vec2 at = grip != nullptr ? grip->position() : Vec2{hand.x, hand.y};
        return {at.x, at.y + 0.25f, 0.0f};
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

void Report(benchmark::State& state, long long allocations, long long spawns) {
    state.counters["allocs_per_spawn"] = spawns > 0 ? static_cast<double>(allocations) / static_cast<double>(spawns) : 0;
    state.counters["spawns"] = static_cast<double>(spawns);
}

// Dirt spawns at the grip; each followed by `frames` frames of its pieces flying (0: the spawn
// alone).
void WallDirt(benchmark::State& state, int frames) {
    MainScene scene;
    ObjectPooler* pool = ObjectPooler::Instance;
    if (pool == nullptr) {
        state.SkipWithError("no effects pool");
        return;
    }
    const Vec3 at = scene.DirtPlace();
    long long allocations = 0;
    long long spawns = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        benchmark::DoNotOptimize(pool->SpawnFromPool("EffectWallDirt", at));
        for (int i = 0; i < frames; ++i) scene.Step();
        allocations += bench::HeapAllocations() - before;
        ++spawns;
    }
    Report(state, allocations, spawns);
}

void BM_WallDirtSpawn(benchmark::State& state) { WallDirt(state, 0); }
void BM_WallDirtBurst(benchmark::State& state) { WallDirt(state, kBurstFrames); }

BENCHMARK(BM_WallDirtSpawn)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_WallDirtBurst)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
