// A climb frame with the level's best climb in the book, so that its ghost races (the figure
// beside the wall, a split at the 10 m marker): headless, drawn at 540x960 or not, autoplayed
// on level 0, timed frame by frame (the frames that end a climb and the restarts left out),
// with its heap allocations. "Ghost" 0 plays the same frames with the ghost switched off.
//   bench_ghost_frame [gbench args]
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"
#include "support/temp_game.hpp"

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "app/autoplay.hpp"
#include "climb/game_control.hpp"
#include "climber/player_physics_control.hpp"
#include "data/climb_record.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/backend.hpp"

namespace hh {
namespace {

long long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A level-0 win of 20 s: from the start pose up to the goal at a steady 0.45 m/s, the 10 m
// marker reached at 18 s.
std::string Book() {
    ClimbRecord r;
    r.level = 0;
    r.won = true;
    r.firstLeapFrame = 31;
    r.endFrame = r.firstLeapFrame + 20 * ClimbRecord::kFramesPerSecond;
    r.height = 10.0f;
    for (long long f = 0; f <= r.climbFrames(); f += ClimbRecord::kFramesPerSample)
        r.heightsCm.push_back(static_cast<std::int32_t>(140 + 45 * f / ClimbRecord::kFramesPerSecond));
    r.splitFrames = {18 * ClimbRecord::kFramesPerSecond};
    r.random = {1, 2, 3, 4};
    GhostBook book;
    book.Put(r);
    return book.Encode();
}

class GhostClimb {
public:
    GhostClimb(std::uint64_t seed, bool draw, bool ghost) : game_("ghost-" + std::to_string(++counter_), seed) {
        Engine& e = game_.engine();
        std::ofstream(e.dataFolder().Path() + GhostBook::kFileName) << Book();
        if (!ghost) e.prefs().SetInt("Ghost", 0);
        if (draw) backend_ = Backend::CreateHeadless(540, 960, e.log());
        game_.Boot();
        for (int i = 0; i < 120; ++i) Step();  // the first second and its first leap
    }
    long long Step() {
        Engine& e = game_.engine();
        const long long t0 = Now();
        e.input().BeginFrame();
        player_.Feed(e, e.input());
        e.Step();
        if (backend_) backend_->Draw(e);
        return Now() - t0;
    }
    bool over() const {
        const GameControl* gc = GameControl::instance;
        if (gc == nullptr || gc->levelWon) return true;
        const auto* ppc = gc->playerActive->GetComponent<PlayerPhysicsControl>();
        return ppc->isStarted && !ppc->isAlive;
    }

private:
    static inline int counter_ = 0;
    bench::TempGame game_;
    std::unique_ptr<Backend> backend_;  // goes before the engine
    AutoPlayer player_;
};

void GhostFrames(benchmark::State& state, bool draw, bool ghost) {
    std::uint64_t seed = 7;
    auto climb = std::make_unique<GhostClimb>(seed, draw, ghost);
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        while (climb->over()) {
            climb.reset();  // one at a time: the game's components are singletons
            climb = std::make_unique<GhostClimb>(++seed, draw, ghost);
        }
        const long long before = bench::HeapAllocations();
        const long long ns = climb->Step();
        allocations += bench::HeapAllocations() - before;
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
}

void BM_GhostClimbFrame(benchmark::State& s) { GhostFrames(s, false, true); }
void BM_GhostClimbFrameDrawn(benchmark::State& s) { GhostFrames(s, true, true); }
void BM_GhostOffClimbFrameDrawn(benchmark::State& s) { GhostFrames(s, true, false); }
BENCHMARK(BM_GhostClimbFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GhostClimbFrameDrawn)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GhostOffClimbFrameDrawn)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
