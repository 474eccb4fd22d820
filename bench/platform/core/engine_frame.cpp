// One engine frame of a fixture scene: 200 scene objects, 30 of them physics bodies bouncing in
// a closed box (so Box2D never lets them sleep), the rest ticking components and a few looping
// waiting routines. Reports the time per frame, the Box2D step's share of it (b2World::Step
// timed inside the frame) and the heap allocations per steady frame (every malloc, calloc and
// realloc on this thread). The bare step of the climber's world, and the climb frame against
// it, are in bench_climb_autoplay.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.hpp"

#include <filesystem>

#include <unistd.h>

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {
namespace {

// The update-method pattern's smallest honest workload: a bit of maths per frame.
class Bobber : public ComponentOf<Bobber> {
public:
    float phase = 0;
    void OnTick(float dt) override {
        phase += dt;
        object().SetLocalRotation(phase * 10.0f);
    }
};

class Blinker : public ComponentOf<Blinker> {
public:
    int blinks = 0;
    void OnStart() override { StartRoutine(Loop()); }
    Routine Loop() {
        for (;;) {
            co_await WaitSeconds{0.25f};
            ++blinks;
        }
    }
};

void BuildFixture(Engine& e) {
    const struct {
        Vec2 pos, size;
    } walls[] = {{{0, -8}, {12, 1}}, {{0, 8}, {12, 1}}, {{-6, 0}, {1, 16}}, {{6, 0}, {1, 16}}};
    for (const auto& w : walls) {
        SceneObject& o = e.CreateObject("wall");
        o.SetPosition(w.pos);
        BoxCollider& c = o.AddComponent<BoxCollider>();
        c.SetSize(w.size);
        c.SetBounciness(1.0f);
        c.SetFriction(0.0f);
    }
    for (int i = 0; i < 30; ++i) {
        SceneObject& o = e.CreateObject("ball");
        o.SetPosition({-4.5f + static_cast<float>(i % 6) * 1.8f, -5.0f + static_cast<float>(i / 6) * 2.2f});
        RigidBody& b = o.AddComponent<RigidBody>();
        if (i % 2 == 0) {
            o.AddComponent<CircleCollider>().SetRadius(0.35f);
        } else {
            o.AddComponent<BoxCollider>().SetSize({0.6f, 0.6f});
        }
        auto* c = o.GetComponent<Collider>();
        c->SetBounciness(1.0f);
        c->SetFriction(0.0f);
        b.SetVelocity({static_cast<float>((i * 7) % 11) - 5.0f, static_cast<float>((i * 5) % 9) - 4.0f});
    }
    // 200 objects in all: 4 walls + 30 bodies + 166 others, ten of them with routines.
    for (int i = 0; i < 166; ++i) {
        SceneObject& o = e.CreateObject("prop");
        o.SetPosition({static_cast<float>(i % 10), static_cast<float>(i / 10)});
        o.AddComponent<Bobber>();
        if (i % 17 == 0) o.AddComponent<Blinker>();
    }
}

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;

    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("handhold-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        EngineConfig cfg;
        cfg.dataDir = dir.string();
        cfg.echoLog = false;
        engine = std::make_unique<Engine>(cfg);
        engine->RegisterScene("Fixture", BuildFixture);
        engine->LoadSceneNow("Fixture");
        for (int i = 0; i < 60; ++i) Frame();  // the first second: caches and pools fill up
    }
    ~Fixture() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Frame() {
        engine->input().BeginFrame();
        engine->Step();
    }
};

void BM_EngineFrame(benchmark::State& state) {
    Fixture f;
    benchmark::DoNotOptimize(f.engine->objectCount());
    f.engine->physics().SetStepTiming(true);
    const long long box2dBefore = f.engine->physics().stepNanoseconds();
    const long long before = bench::HeapAllocations();
    long long frames = 0;
    for (auto _ : state) {
        f.Frame();
        ++frames;
    }
    const long long allocations = bench::HeapAllocations() - before;
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["objects"] = f.engine->objectCount();
    state.counters["bodies"] = f.engine->physics().bodyCount();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    // b2World::Step inside these frames; the climber's own world is bench_climb_autoplay's.
    state.counters["box2d_us"] = static_cast<double>(f.engine->physics().stepNanoseconds() - box2dBefore) / n * 1e-3;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
