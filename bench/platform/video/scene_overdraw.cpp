// The renderer's work on the game's real scenes, headless at 540x960: a climb of the first level
// played by the built-in player (its frames 60 to 260, replayed), the menu open over it, the
// character carousel, and the dance party. Each reports, per drawn frame, `screens` (pixels
// covered by what the renderer submitted, over the screen's area: 1 is every pixel once) and
// `calls` (clears, fills, copies and geometry batches); the time is that of Backend::Draw alone.
// The ...Windowed variants draw the same frames in a 540x960 window through the GL driver (skipped
// without a display): there the covers are planned with GL's edges, and the time is only that of
// handing the work to the driver, which rasterises it at the present.
//   bench_scene_overdraw --benchmark_filter=Climb
#include <benchmark/benchmark.h>

#include "support/temp_game.hpp"

#include <chrono>
#include <memory>
#include <string>

#include "app/autoplay.hpp"
#include "climb/game_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/backend.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

enum class Scene { Climb, Menu, Carousel, Party };

// One game in its own data folder, drawn headless; `Step` plays one frame and draws it.
class Game {
public:
    Game(Scene scene, bool windowed) : game_("overdraw-" + std::to_string(++counter_), 1), scene_(scene) {
        std::string error;
        backend_ = windowed ? Backend::CreateWindowed(540, 960, game_.engine().log(), &error)
                            : Backend::CreateHeadless(540, 960, game_.engine().log());
        if (!backend_) return;
        game_.Boot();
        Step();
        Step();
        if (scene == Scene::Menu || scene == Scene::Carousel) {
            if (UIControl::instance != nullptr) {
                UIControl::instance->ButtonOpenMenu();
                if (scene == Scene::Carousel) UIControl::instance->OpenCharacterSelect();
            }
        }
        if (scene == Scene::Party) game_.engine().LoadScene("WinScene");
        while (frames_ < 60) Step();
    }
    // The frame's draw time, ns.
    long long Step() {
        Engine& e = game_.engine();
        e.input().BeginFrame();
        if (scene_ == Scene::Climb) player_.Feed(e, e.input());
        e.Step();
        const auto t0 = std::chrono::steady_clock::now();
        backend_->Draw(e);
        const auto t1 = std::chrono::steady_clock::now();
        ++frames_;
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
    }
    const Renderer::Stats& stats() const { return *backend_->drawStats(); }
    long long frames() const { return frames_; }
    bool usable() const { return backend_ && backend_->drawStats() != nullptr; }

private:
    static inline int counter_ = 0;
    bench::TempGame game_;
    std::unique_ptr<Backend> backend_;  // goes before the engine
    AutoPlayer player_;
    Scene scene_;
    long long frames_ = 0;
};

void SceneFrames(benchmark::State& state, Scene scene, bool windowed = false) {
    auto game = std::make_unique<Game>(scene, windowed);
    if (!game->usable()) {
        state.SkipWithError(windowed ? "no window (no display)" : "no renderer");
        return;
    }
    double screens = 0, calls = 0;
    long long frames = 0;
    for (auto _ : state) {
        // The climb is replayed over the same frames: the first level is won soon after.
        if (scene == Scene::Climb && game->frames() >= 260) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<Game>(scene, windowed);
            state.ResumeTiming();
        }
        state.SetIterationTime(static_cast<double>(game->Step()) * 1e-9);
        screens += game->stats().screens();
        calls += game->stats().calls;
        ++frames;
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["screens"] = screens / n;
    state.counters["calls"] = calls / n;
}

void BM_ClimbOverdraw(benchmark::State& s) { SceneFrames(s, Scene::Climb); }
void BM_MenuOverdraw(benchmark::State& s) { SceneFrames(s, Scene::Menu); }
void BM_CarouselOverdraw(benchmark::State& s) { SceneFrames(s, Scene::Carousel); }
void BM_PartyOverdraw(benchmark::State& s) { SceneFrames(s, Scene::Party); }
void BM_ClimbOverdrawWindowed(benchmark::State& s) { SceneFrames(s, Scene::Climb, true); }
void BM_MenuOverdrawWindowed(benchmark::State& s) { SceneFrames(s, Scene::Menu, true); }
void BM_CarouselOverdrawWindowed(benchmark::State& s) { SceneFrames(s, Scene::Carousel, true); }
void BM_PartyOverdrawWindowed(benchmark::State& s) { SceneFrames(s, Scene::Party, true); }
BENCHMARK(BM_ClimbOverdraw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(800);
BENCHMARK(BM_MenuOverdraw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_CarouselOverdraw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_PartyOverdraw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_ClimbOverdrawWindowed)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(800);
BENCHMARK(BM_MenuOverdrawWindowed)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_CarouselOverdrawWindowed)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_PartyOverdrawWindowed)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
