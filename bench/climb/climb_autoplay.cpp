// Headless climbs played by the built-in player.
//   bench_climb_autoplay --table       wins per level over seeds 1 to 50 (the play-feel check)
//   bench_climb_autoplay --screenshot WHAT FRAME FILE [SEED]
//                                      a 540x960 picture at that frame of an autoplay climb of
//                                      level WHAT, or of the menu, the character carousel or
//                                      the dance party (WHAT: menu, carousel, party)
//   bench_climb_autoplay [gbench args] the time of a climb frame without and with drawing at
//                                      540x960, timed frame by frame (the frame that ends a
//                                      climb and the restarts left out), with its heap
//                                      allocations; frames near the start of the 10 m climb
//                                      against frames high on the 5000 m wall; the same climb
//                                      with its screens taken away (what the screens cost) and
//                                      with the aim guide on (what the guide costs); the engine
//                                      frame against the Box2D step inside it (the ratio), the
//                                      bare step alone, the allocations of frames 600 to 100,000
//                                      of one climb; frames with the menu open and with the
//                                      character carousel sliding.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"
#include "support/temp_game.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/autoplay.hpp"
#include "characters/character_select.hpp"
#include "climb/game_control.hpp"
#include "climber/aim_guide.hpp"
#include "climber/player_physics_control.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/ui_element.hpp"
#include "scenes/scene_list.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

// The clock of the benchmarks' own frame timing, in nanoseconds.
long long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What one frame cost, as the climbs below time it.
struct FrameCost {
    long long frame = 0;   // ns of the whole frame: the player's input, Engine::Step, the drawing
    long long engine = 0;  // ns of Engine::Step alone
    long long box2d = 0;   // ns of b2World::Step inside it
    long long allocations = 0;
    bool ended = false;    // this frame ended the climb (won or fell): saves, not a steady frame
};

// One climb in its own data folder: boots, selects `level`, and steps with the built-in player.
class Climb {
public:
    // `aim` switches the aim guide on through its preference, as a player who turned it on.
    Climb(int level, std::uint64_t seed, bool draw, bool aim = false)
        : game_("climb-" + std::to_string(++counter_), seed), engine_(&game_.engine()) {
        if (draw) backend_ = Backend::CreateHeadless(540, 960, engine_->log());
        if (aim) engine_->prefs().SetInt("AimGuide", 1);
        game_.Boot();
        Step();
        Step();
        if (level != 0 && DataManager::instance != nullptr && GameControl::instance != nullptr) {
            DataManager::instance->ChangeLevel(level);
            GameControl::instance->ResetScene();
            Step();
            Step();
        }
    }

    void Step() {
        engine_->input().BeginFrame();
        player_.Feed(*engine_, engine_->input());
        engine_->Step();
        if (backend_) backend_->Draw(*engine_);
        ++frames_;
    }
    // Step(), timed part by part (the physics world's step timing must be on).
    FrameCost TimedStep() {
        FrameCost c;
        const long long allocations = bench::HeapAllocations();
        const long long box2d = engine_->physics().stepNanoseconds();
        const long long t0 = Now();
        engine_->input().BeginFrame();
        player_.Feed(*engine_, engine_->input());
        const long long t1 = Now();
        engine_->Step();
        const long long t2 = Now();
        if (backend_) backend_->Draw(*engine_);
        const long long t3 = Now();
        ++frames_;
        c.frame = t3 - t0;
        c.engine = t2 - t1;
        c.box2d = engine_->physics().stepNanoseconds() - box2d;
        c.allocations = bench::HeapAllocations() - allocations;
        c.ended = over();
        return c;
    }
    Engine& engine() { return *engine_; }
    bool won() const { return GameControl::instance != nullptr && GameControl::instance->levelWon; }
    bool over() const {
        if (GameControl::instance == nullptr) return true;
        if (won()) return true;
        const auto* ppc = GameControl::instance->playerActive->GetComponent<PlayerPhysicsControl>();
        return ppc->isStarted && !ppc->isAlive;
    }
    long long frames() const { return frames_; }
    bool Save(const std::string& path) {
        std::string error;
        if (backend_ && backend_->SaveScreenshot(path, &error)) return true;
        std::fprintf(stderr, "screenshot failed: %s\n", error.c_str());
        return false;
    }
    // Takes the screens away (every UI root but the level timer, and the screen manager), as if
    // the scene had none: the baseline of what the screens cost.
    void RemoveScreens() {
        for (const auto& o : engine_->objects()) {
            if (o->parent() != nullptr || o->destroyed() || o->name() == "Timer") continue;
            if (o->GetComponentInChildren<UiElement>() != nullptr || o->GetComponent<UIControl>() != nullptr) o->Destroy();
        }
        Step();
    }
    float height() const { return GameControl::instance != nullptr ? GameControl::instance->playerActive->position().y : 0; }

private:
    static inline int counter_ = 0;  // one data folder per climb, several climbs in one process
    bench::TempGame game_;
    Engine* engine_;                   // game_'s
    std::unique_ptr<Backend> backend_;  // goes before the engine
    AutoPlayer player_;
    long long frames_ = 0;
};

struct Row {
    int level;
    long long frameLimit;
    int target;  // wins out of 50 that the game must reach
};

int PrintTable() {
    const Row rows[] = {{0, 3600, 45}, {4, 18000, 25}, {11, 3600, 10}};
    std::printf("%-8s %-10s %-6s %-8s %s\n", "level", "frames", "wins", "target", "mean frames of a win");
    bool ok = true;
    for (const Row& r : rows) {
        int wins = 0;
        long long winFrames = 0;
        for (std::uint64_t seed = 1; seed <= 50; ++seed) {
            Climb c(r.level, seed, false);
            while (!c.over() && c.frames() < r.frameLimit) c.Step();
            if (c.won()) {
                ++wins;
                winFrames += c.frames();
            }
        }
        std::printf("%-8d %-10lld %-6d %-8d %lld\n", r.level, r.frameLimit, wins, r.target, wins > 0 ? winFrames / wins : 0);
        ok = ok && wins >= r.target;
    }
    return ok ? 0 : 1;
}

// A run of climbs of one level that restarts, outside the timing, on the next seed whenever a
// climb ends. `warmup` frames of each climb are played before its frames count: 120 (the first
// second) for frames near the start; 50,000 for frames at height.
class ClimbSeries {
public:
    ClimbSeries(int level, bool draw, bool screens, bool aim, long long warmup)
        : level_(level), draw_(draw), screens_(screens), aim_(aim), warmup_(warmup) {
        Restart();
    }
    Climb& climb() { return *climb_; }
    long long restarts() const { return restarts_; }

    // Plays the next frame of a climb that is still going, restarting first if needed.
    FrameCost Next() {
        if (climb_->over()) Restart();
        return climb_->TimedStep();
    }

private:
    void Restart() {
        for (;;) {
            climb_.reset();  // one climb at a time: the game's components are singletons
            climb_ = std::make_unique<Climb>(level_, seed_++, draw_, aim_);
            if (!screens_) climb_->RemoveScreens();
            climb_->engine().physics().SetStepTiming(true);
            while (climb_->frames() < warmup_ && !climb_->over()) climb_->Step();
            if (!climb_->over()) break;
            // A climb that ended before the warm-up did not reach the frames asked for.
        }
        ++restarts_;
    }

    int level_;
    bool draw_, screens_, aim_;
    long long warmup_;
    std::uint64_t seed_ = 7;
    long long restarts_ = -1;
    std::unique_ptr<Climb> climb_;
};

// Times frames of running climbs by hand, leaving out the frames that end a climb (they save
// the records to disk: an end, not a steady frame) and the restarts. The benchmark's time is
// the frame's; the counters add Box2D's share and the heap allocations (every malloc of every
// library, on this thread) per frame.
void ClimbFrames(benchmark::State& state, int level, bool draw, long long warmup = 120, bool screens = true,
                 bool aim = false) {
    ClimbSeries series(level, draw, screens, aim, warmup);
    long long frames = 0, allocations = 0, engineNs = 0, box2dNs = 0, aimFrames = 0;
    double heightSum = 0;
    for (auto _ : state) {
        FrameCost c = series.Next();
        while (c.ended) c = series.Next();
        state.SetIterationTime(static_cast<double>(c.frame) * 1e-9);
        ++frames;
        allocations += c.allocations;
        engineNs += c.engine;
        box2dNs += c.box2d;
        heightSum += series.climb().height();
        if (AimGuide::instance != nullptr && AimGuide::instance->shown()) ++aimFrames;
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["engine_us"] = static_cast<double>(engineNs) / n * 1e-3;
    state.counters["box2d_us"] = static_cast<double>(box2dNs) / n * 1e-3;
    state.counters["height_m"] = heightSum / n;
    state.counters["restarts"] = static_cast<double>(series.restarts());
    if (aim) state.counters["aim_shown"] = static_cast<double>(aimFrames) / n;
}

// Frames near the start of a climb (from the first second to the win) against frames high on
// the 5000 m wall (from frame 50,000 of a climb that gets that far; the first seed from 7 whose
// climb does is found at set-up, so the frames are always the same ones).
void BM_Climb10m(benchmark::State& s) { ClimbFrames(s, 0, false); }
void BM_Climb5000mAtHeight(benchmark::State& s) { ClimbFrames(s, 10, false, 50000); }
void BM_Climb10mDrawn(benchmark::State& s) { ClimbFrames(s, 0, true); }
void BM_Climb10mNoScreens(benchmark::State& s) { ClimbFrames(s, 0, false, 120, false); }
void BM_Climb10mDrawnNoScreens(benchmark::State& s) { ClimbFrames(s, 0, true, 120, false); }
void BM_Climb10mAim(benchmark::State& s) { ClimbFrames(s, 0, false, 120, true, true); }
void BM_Climb10mDrawnAim(benchmark::State& s) { ClimbFrames(s, 0, true, 120, true, true); }
BENCHMARK(BM_Climb10m)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb5000mAtHeight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30000);
BENCHMARK(BM_Climb10mAim)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mNoScreens)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mDrawn)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mDrawnNoScreens)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mDrawnAim)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The engine's overhead: Engine::Step of a headless climb against the b2World::Step inside that
// same frame (timed by the physics world itself). Its time is the engine frame's; `ratio` is
// frame over step, the figure to keep at 1.25 or under; `player_us` is the built-in player's
// input, outside the engine, and `autoplay_ratio` the whole frame with it over the step.
void BM_ClimbFrameOverStep(benchmark::State& state) {
    ClimbSeries series(0, false, true, false, 120);
    long long frames = 0, frameNs = 0, engineNs = 0, box2dNs = 0;
    for (auto _ : state) {
        FrameCost c = series.Next();
        while (c.ended) c = series.Next();
        state.SetIterationTime(static_cast<double>(c.engine) * 1e-9);
        ++frames;
        frameNs += c.frame;
        engineNs += c.engine;
        box2dNs += c.box2d;
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["box2d_us"] = static_cast<double>(box2dNs) / n * 1e-3;
    state.counters["rest_us"] = static_cast<double>(engineNs - box2dNs) / n * 1e-3;
    state.counters["player_us"] = static_cast<double>(frameNs - engineNs) / n * 1e-3;
    state.counters["ratio"] = box2dNs > 0 ? static_cast<double>(engineNs) / static_cast<double>(box2dNs) : 0.0;
    // The frame of an --autoplay run, the built-in player's look at the scene included, over
    // the step: at most 1.35.
    state.counters["autoplay_ratio"] = box2dNs > 0 ? static_cast<double>(frameNs) / static_cast<double>(box2dNs) : 0.0;
    int components = 0, ticking = 0, unstarted = 0;
    for (const auto& o : series.climb().engine().objects()) {
        components += o->componentCount();
        for (int i = 0; i < o->componentCount(); ++i) {
            if (!o->component(i).started()) ++unstarted;
            if (o->activeInHierarchy() && o->component(i).started() && o->component(i).enabled()) ++ticking;
        }
    }
    state.counters["objects"] = series.climb().engine().objectCount();
    state.counters["components"] = components;
    state.counters["ticking"] = ticking;
    state.counters["unstarted"] = unstarted;
}
BENCHMARK(BM_ClimbFrameOverStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The bare Box2D step of the climber's world (b2World::Step alone, as the frame above times it):
// the physics share of a climb frame.
void BM_ClimbPhysicsStepOnly(benchmark::State& state) {
    ClimbSeries series(0, false, true, false, 120);
    for (auto _ : state) {
        FrameCost c = series.Next();
        while (c.ended) c = series.Next();
        state.SetIterationTime(static_cast<double>(c.box2d) * 1e-9);
    }
}
BENCHMARK(BM_ClimbPhysicsStepOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One headless climb of the first level (the argument is its seed), won and then hanging on as
// the game leaves it, played to frame 100,000: the heap allocations (malloc, calloc, realloc, on
// this thread) in frames 600 to 100,000. A steady frame should make none: `allocs` reads 0.
void BM_SteadyClimbAllocations(benchmark::State& state) {
    for (auto _ : state) {
        Climb climb(0, static_cast<std::uint64_t>(state.range(0)), false);
        while (climb.frames() < 600) climb.Step();
        const long long before = bench::HeapAllocations();
        const long long freesBefore = bench::HeapFrees();
        long long first = -1;  // frame of the first allocation
        while (climb.frames() < 100000) {
            const long long a = bench::HeapAllocations();
            climb.Step();
            if (first < 0 && bench::HeapAllocations() != a) first = climb.frames();
        }
        state.counters["allocs"] = static_cast<double>(bench::HeapAllocations() - before);
        state.counters["frees"] = static_cast<double>(bench::HeapFrees() - freesBefore);
        state.counters["first_alloc_frame"] = static_cast<double>(first);
        state.counters["won"] = climb.won() ? 1 : 0;
    }
}
BENCHMARK(BM_SteadyClimbAllocations)->DenseRange(1, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

// Drawn frames with a panel open: the menu over a hidden climber, or the carousel kept sliding
// (a new press queued whenever a slide ends, alternating sides so the row never reaches an end).
void PanelFrames(benchmark::State& state, bool carousel) {
    Climb climb(0, 7, true);
    UIControl* ui = UIControl::instance;
    if (ui == nullptr) {
        state.SkipWithError("no screens");
        return;
    }
    ui->ButtonOpenMenu();
    if (carousel) ui->OpenCharacterSelect();
    for (int i = 0; i < 60; ++i) climb.Step();
    long long allocations = 0;
    long long frames = 0;
    int presses = 0;
    for (auto _ : state) {
        CharacterSelect* cs = CharacterSelect::instance;
        if (carousel && cs != nullptr && !cs->switching && cs->leftTap == 0 && cs->rightTap == 0) {
            if ((presses++ / 2) % 2 == 0)
                ui->buttonRight();
            else
                ui->ButtonLeft();
        }
        const long long before = bench::HeapAllocations();
        climb.Step();
        allocations += bench::HeapAllocations() - before;
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["slides"] = presses;
}

void BM_MenuOpenDrawn(benchmark::State& s) { PanelFrames(s, false); }
void BM_CarouselSlidingDrawn(benchmark::State& s) { PanelFrames(s, true); }
BENCHMARK(BM_MenuOpenDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarouselSlidingDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) return hh::PrintTable();
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 3 < argc) {
            // WHAT: a level number, or "menu", "carousel" (the menu or the character row open
            // over the first level) or "party" (the dance party, opened as its scene).
            const std::string what = argv[i + 1];
            const long long frame = std::atoll(argv[i + 2]);
            const std::uint64_t seed = i + 4 < argc ? std::strtoull(argv[i + 4], nullptr, 10) : 1;
            const bool panel = what == "menu" || what == "carousel";
            hh::Climb climb(panel || what == "party" ? 0 : std::atoi(what.c_str()), seed, true);
            if (panel && hh::UIControl::instance != nullptr) {
                hh::UIControl::instance->ButtonOpenMenu();
                if (what == "carousel") hh::UIControl::instance->OpenCharacterSelect();
            }
            if (what == "party") climb.engine().LoadScene("WinScene");
            while (climb.frames() < frame) climb.Step();
            return climb.Save(argv[i + 3]) ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
