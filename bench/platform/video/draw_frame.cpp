// Drawing one frame through the headless backend (SDL's software renderer): 150 sprites, a
// tiled wall, three particle effects and a dozen UI elements. Also the frame ticks of the
// particle effects alone, and the same drawing in a window through the GL driver (skipped
// without a display). All report heap allocations per steady frame (every malloc, calloc
// and realloc on this thread, SDL's included); a steady frame should make none.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/core/engine.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/button.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "platform/video/text_label.hpp"

namespace hh {
namespace {

struct Fixture {
    std::string dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Backend> backend;

    // `windowed`: drawn in a window through the GL driver (needs a display) instead of the
    // software renderer; `backend` stays null when no window can be opened.
    explicit Fixture(bool windowed = false) {
        dir = (std::filesystem::temp_directory_path() / ("handhold-bench-draw-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        EngineConfig cfg;
        cfg.dataDir = dir;
        cfg.echoLog = false;
        engine = std::make_unique<Engine>(cfg);
        if (windowed) {
            std::string error;
            backend = Backend::CreateWindowed(540, 960, engine->log(), &error);
            if (!backend) return;
        } else {
            backend = Backend::CreateHeadless(540, 960, engine->log());
        }
        // Built as a scene, so every setting below is in place before the components' creation
        // steps run (a particle effect sizes its pool from maxParticles then).
        engine->RegisterScene("DrawFixture", Build);
        engine->LoadSceneNow("DrawFixture");
        for (int i = 0; i < 120; ++i) engine->Step();  // pools full, text rendered, textures made
        backend->Draw(*engine);
    }
    static void Build(Engine& e) {
        auto& cam = e.CreateObject("cam").AddComponent<Camera>();
        cam.SetSortingLayers({"Back", "Default", "Front"});
        auto tile = Sprite::FromPixels(2, 2, {0x808080FF, 0x909090FF, 0x909090FF, 0x808080FF}, 2.0f);
        auto& wall = *e.CreateSpriteObject("wall", tile).GetComponent<SpriteRenderer>();
        wall.drawMode = SpriteDrawMode::Tiled;
        wall.SetSize({4.0f, 500.0f});
        wall.sortingLayerName = "Back";
        auto dot = Sprite::Solid();
        for (int i = 0; i < 150; ++i) {
            SceneObject& o = e.CreateSpriteObject("s", dot);
            o.SetPosition({static_cast<float>(i % 10) * 0.5f - 2.5f, static_cast<float>(i / 10) * 0.6f - 4.5f});
            o.SetLocalRotation(static_cast<float>(i) * 7.0f);
            auto& r = *o.GetComponent<SpriteRenderer>();
            r.SetSize({0.3f, 0.3f});
            r.color = Color::Hex(0x102030u * static_cast<unsigned>(i % 7 + 1));
            r.sortingOrder = i % 5;
        }
        for (int i = 0; i < 3; ++i) {
            auto& fx = e.CreateObject("fx").AddComponent<ParticleEffect>();
            fx.object().SetPosition({static_cast<float>(i) - 1.0f, 0.0f});
            fx.maxParticles = 100;
            fx.emissionRate = 120.0f;
            fx.gravityModifier = 0.5f;
            fx.sortingLayerName = "Front";
            fx.bursts = {{0.0f, 20}};
        }
        for (int i = 0; i < 6; ++i) {
            auto& b = e.CreateObject("button").AddComponent<Button>();
            b.SetRect({100.0f + static_cast<float>(i) * 150.0f, 100, 140, 100});
            b.color = Color::Hex(0x33AA55);
            auto& l = e.CreateObject("label", &b.object()).AddComponent<TextLabel>();
            l.SetRect({0, 0, 140, 100});
            l.SetText(std::string("B").append(std::to_string(i)));
            l.effect = TextEffect::Outline;
        }
        auto& p = e.CreateObject("panel").AddComponent<Panel>();
        p.SetRect({40, 1600, 1000, 280});
        p.color = Color::Hex(0, 0.5f);
        auto& title = e.CreateObject("title", &p.object()).AddComponent<TextLabel>();
        title.SetRect({0, 0, 1000, 280});
        title.SetText("HEIGHT\r\n123 m");
    }
    ~Fixture() {
        backend.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_DrawFrame(benchmark::State& state) {
    Fixture f;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        f.backend->Draw(*f.engine);
        allocations += bench::HeapAllocations() - before;
    }
    int particles = 0;
    for (const auto& o : f.engine->objects())
        if (const auto* fx = o->GetComponent<ParticleEffect>()) particles += fx->particleCount();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["particles"] = particles;
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

// The same frame in a window (run it under a display, e.g. xvfb-run): what the GL driver
// allocates on this thread per frame, beside the game's own drawing.
void BM_DrawFrameWindowed(benchmark::State& state) {
    Fixture f(true);
    if (!f.backend) {
        state.SkipWithError("no window (no display)");
        return;
    }
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        f.backend->Draw(*f.engine);
        f.backend->Present();  // the driver runs the frame's commands here
        allocations += bench::HeapAllocations() - before;
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawFrameWindowed)->Unit(benchmark::kMicrosecond);

void BM_ParticleTicks(benchmark::State& state) {
    Fixture f;
    std::vector<ParticleEffect*> effects;
    for (const auto& o : f.engine->objects())
        if (auto* fx = o->GetComponent<ParticleEffect>()) effects.push_back(fx);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::HeapAllocations();
        for (ParticleEffect* fx : effects) fx->OnTick(Engine::kFixedStep);
        allocations += bench::HeapAllocations() - before;
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParticleTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
