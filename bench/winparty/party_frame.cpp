// Frames of the dance party, headless and undrawn, beside a climb frame for scale.
//   bench_party_frame [gbench args]
//     BM_PartyFrame      every dancer out and dancing (the steady party), heap allocations
//                        per frame
//     BM_PartyDancers/N  the party held at N dancers out (the controller stopped there), with
//                        the contacts Box2D tracks: they should grow in step with N
//     BM_PartyArrivals   frames while the cast comes on, a dancer, its win effect and its
//                        fanfare every half second
//     BM_ClimbFrame      a climb of the first level by the built-in player (the same as
//                        bench_climb_autoplay's BM_Climb10m): the yardstick; a party frame
//                        should cost no more than 3 of these
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/autoplay.hpp"
#include "climb/game_control.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "scenes/scene_list.hpp"
#include "winparty/win_control.hpp"

namespace hh {
namespace {

// One run of the game in its own data folder, opened on `scene` ("Boot" leads to the climb).
class Run {
public:
    Run(const std::string& scene, bool autoplay) : autoplay_(autoplay) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("handhold-party-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir_);
        EngineConfig cfg;
        cfg.dataDir = dir_.string();
        cfg.seed = 7;
        cfg.echoLog = false;
        engine_ = std::make_unique<Engine>(cfg);
        RegisterGameScenes(*engine_, GameSettings{});
        engine_->LoadSceneNow(scene);
    }
    ~Run() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Step() {
        engine_->input().BeginFrame();
        if (autoplay_) player_.Feed(*engine_, engine_->input());
        engine_->Step();
    }
    Engine& engine() { return *engine_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    AutoPlayer player_;
    bool autoplay_;
};

// The cast is out when the controller has stopped its ticks.
bool CastOut(Engine& engine) {
    const WinControl* wc = engine.FindComponent<WinControl>();
    return wc == nullptr || !wc->enabled();
}

void Report(benchmark::State& state, long long frames, long long allocations) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}

// Contacts Box2D tracks, averaged over the timed frames.
void ReportContacts(benchmark::State& state, long long frames, long long contacts) {
    state.counters["contacts"] = frames > 0 ? static_cast<double>(contacts) / static_cast<double>(frames) : 0;
}

void BM_PartyFrame(benchmark::State& state) {
    Run party("WinScene", false);
    while (!CastOut(party.engine())) party.Step();
    for (int i = 0; i < 60; ++i) party.Step();  // the last arrival's effect settles
    long long frames = 0;
    long long allocations = 0;
    long long contacts = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        party.Step();
        allocations += bench::HeapAllocations() - before;
        ++frames;
        contacts += party.engine().physics().contactCount();
    }
    Report(state, frames, allocations);
    ReportContacts(state, frames, contacts);
}

void BM_PartyDancers(benchmark::State& state) {
    const int dancers = static_cast<int>(state.range(0));
    Run party("WinScene", false);
    party.Step();  // the start steps
    WinControl* control = party.engine().FindComponent<WinControl>();
    while (control->playerCount < dancers && control->enabled()) party.Step();
    control->SetEnabled(false);                 // no more arrivals
    for (int i = 0; i < 60; ++i) party.Step();  // the last arrival's effect settles
    PhysicsWorld& physics = party.engine().physics();
    physics.SetStepTiming(true);
    const long long box2dBefore = physics.stepNanoseconds();
    long long frames = 0;
    long long contacts = 0;
    for (auto _ : state) {
        party.Step();
        ++frames;
        contacts += physics.contactCount();
    }
    state.counters["dancers"] = control->playerCount;
    // Box2D's own step, of the frame's time (microseconds a frame).
    state.counters["box2d_us"] = frames > 0 ? static_cast<double>(physics.stepNanoseconds() - box2dBefore) / static_cast<double>(frames) * 1e-3 : 0;
    Report(state, frames, 0);
    ReportContacts(state, frames, contacts);
}

void BM_PartyArrivals(benchmark::State& state) {
    auto party = std::make_unique<Run>("WinScene", false);
    party->Step();  // the start steps: the pool's objects are made here, once
    long long frames = 0;
    long long allocations = 0;
    for (auto _ : state) {
        if (CastOut(party->engine())) {
            state.PauseTiming();
            party = std::make_unique<Run>("WinScene", false);
            party->Step();
            state.ResumeTiming();
        }
        const long long before = bench::HeapAllocations();
        party->Step();
        allocations += bench::HeapAllocations() - before;
        ++frames;
    }
    Report(state, frames, allocations);
}

bool ClimbOver() {
    const GameControl* gc = GameControl::instance;
    if (gc == nullptr || gc->levelWon) return true;
    const auto* ppc = gc->playerActive->GetComponent<PlayerPhysicsControl>();
    return ppc->isStarted && !ppc->isAlive;
}

void BM_ClimbFrame(benchmark::State& state) {
    auto climb = std::make_unique<Run>("Boot", true);
    for (int i = 0; i < 120; ++i) climb->Step();  // boot, set-up and the first second
    long long frames = 0;
    for (auto _ : state) {
        if (ClimbOver()) {
            state.PauseTiming();
            climb = std::make_unique<Run>("Boot", true);
            for (int i = 0; i < 120; ++i) climb->Step();
            state.ResumeTiming();
        }
        climb->Step();
        ++frames;
    }
    Report(state, frames, 0);
}

BENCHMARK(BM_PartyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartyDancers)->DenseRange(0, 42, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartyArrivals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClimbFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
