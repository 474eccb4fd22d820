// Headless climbs played by the built-in player.
//   bench_climb_autoplay --table       wins per level over seeds 1 to 50 (the play-feel check)
//   bench_climb_autoplay --screenshot LEVEL FRAME FILE [SEED]
//                                      a 540x960 picture of an autoplay climb at that frame
//   bench_climb_autoplay [gbench args] frames per second of an autoplay climb without and with
//                                      drawing at 540x960, heap allocations per steady frame,
//                                      the frame cost on the 5000 m level against 10 m, the
//                                      same climb with its screens taken away (what the screens
//                                      cost), the same climb with the aim guide on (what the
//                                      guide costs), and frames with the menu open and with the
//                                      character carousel sliding.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"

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
#include "platform/storage/preference_store.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/ui_element.hpp"
#include "scenes/scene_list.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

// One climb in its own data folder: boots, selects `level`, and steps with the built-in player.
class Climb {
public:
    // `aim` switches the aim guide on through its preference, as a player who turned it on.
    Climb(int level, std::uint64_t seed, bool draw, bool aim = false) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("handhold-climb-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir_);
        EngineConfig cfg;
        cfg.dataDir = dir_.string();
        cfg.seed = seed;
        cfg.echoLog = false;
        engine_ = std::make_unique<Engine>(cfg);
        if (draw) backend_ = Backend::CreateHeadless(540, 960, engine_->log());
        if (aim) engine_->prefs().SetInt("AimGuide", 1);
        RegisterGameScenes(*engine_, GameSettings{});
        engine_->LoadSceneNow("Boot");
        Step();
        Step();
        if (level != 0 && DataManager::instance != nullptr && GameControl::instance != nullptr) {
            DataManager::instance->ChangeLevel(level);
            GameControl::instance->ResetScene();
            Step();
            Step();
        }
    }
    ~Climb() {
        backend_.reset();
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void Step() {
        engine_->input().BeginFrame();
        player_.Feed(*engine_, engine_->input());
        engine_->Step();
        if (backend_) backend_->Draw(*engine_);
        ++frames_;
    }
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
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Backend> backend_;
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

// Frames of a running climb; a climb that ends is started afresh outside the timing, on the
// next seed, so that two variants of one level (with and without the guide, say) play the same
// climbs.
void ClimbFrames(benchmark::State& state, int level, bool draw, bool screens = true, bool aim = false) {
    std::uint64_t seed = 7;
    auto climb = std::make_unique<Climb>(level, seed, draw, aim);
    if (!screens) climb->RemoveScreens();
    for (int i = 0; i < 120; ++i) climb->Step();  // set-up and the first second
    long long allocations = 0;
    long long frames = 0;
    long long steadyFrames = 0;
    long long aimFrames = 0;  // frames that drew the arc (the climber hanging)
    for (auto _ : state) {
        if (climb->over()) {
            state.PauseTiming();
            climb = std::make_unique<Climb>(level, ++seed, draw, aim);
            if (!screens) climb->RemoveScreens();
            for (int i = 0; i < 120; ++i) climb->Step();
            state.ResumeTiming();
        }
        const long long before = bench::HeapAllocations();
        climb->Step();
        // The frame that ends a climb saves the records (file writes allocate): it is an end,
        // not a steady frame, and is left out of the count.
        if (!climb->over()) {
            allocations += bench::HeapAllocations() - before;
            ++steadyFrames;
        }
        if (AimGuide::instance != nullptr && AimGuide::instance->shown()) ++aimFrames;
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        steadyFrames > 0 ? static_cast<double>(allocations) / static_cast<double>(steadyFrames) : 0;
    if (aim) state.counters["aim_shown"] = frames > 0 ? static_cast<double>(aimFrames) / static_cast<double>(frames) : 0;
}

void BM_Climb10m(benchmark::State& s) { ClimbFrames(s, 0, false); }
void BM_Climb5000m(benchmark::State& s) { ClimbFrames(s, 10, false); }
void BM_Climb10mDrawn(benchmark::State& s) { ClimbFrames(s, 0, true); }
void BM_Climb10mNoScreens(benchmark::State& s) { ClimbFrames(s, 0, false, false); }
void BM_Climb10mDrawnNoScreens(benchmark::State& s) { ClimbFrames(s, 0, true, false); }
void BM_Climb10mAim(benchmark::State& s) { ClimbFrames(s, 0, false, true, true); }
void BM_Climb10mDrawnAim(benchmark::State& s) { ClimbFrames(s, 0, true, true, true); }
BENCHMARK(BM_Climb10m)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mAim)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mNoScreens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb5000m)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mDrawnNoScreens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Climb10mDrawnAim)->Unit(benchmark::kMicrosecond);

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
            const int level = std::atoi(argv[i + 1]);
            const long long frame = std::atoll(argv[i + 2]);
            const std::uint64_t seed = i + 4 < argc ? std::strtoull(argv[i + 4], nullptr, 10) : 1;
            hh::Climb climb(level, seed, true);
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
