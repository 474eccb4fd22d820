// The portable sine, cosine, arc tangent and exponential against the C library's own, call for
// call, over the arguments a climb gives them (the ragdoll's body angles, a few turns either
// way; directions from speeds; decay factors). The C library's are looked up past this
// executable (dlsym RTLD_NEXT), since the executable's own sinf is the portable one.
//
// What a climb frame costs with the one set or the other is measured whole by bench_climb_autoplay
// in a build with HANDHOLD_PORTABLE_MATH=ON (the default) against one with OFF (README).
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/portable_math.hpp"
#include "platform/core/random.hpp"

namespace hh {
namespace {

using Unary = float (*)(float);
using Binary = float (*)(float, float);
using SinCosFn = void (*)(float, float*, float*);

template <typename F>
F Libm(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (f == nullptr) {
        std::fprintf(stderr, "no %s in the C library: %s\n", name, dlerror());
        std::exit(1);
    }
    return reinterpret_cast<F>(f);
}

// 4096 arguments, the same every run.
std::vector<float> Arguments(float lo, float hi) {
    Random random;
    random.Seed(7);
    std::vector<float> xs(4096);
    for (float& x : xs) x = random.Range(lo, hi);
    return xs;
}

const std::vector<float>& Angles() {
    static const std::vector<float> xs = Arguments(-20.0f, 20.0f);
    return xs;
}

template <typename F>
void RunUnary(benchmark::State& state, F f, const std::vector<float>& xs) {
    float sum = 0.0f;
    for (auto _ : state) {
        for (float x : xs) sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(xs.size()));
}

void BM_SinPortable(benchmark::State& state) { RunUnary(state, [](float x) { return pmath::Sin(x); }, Angles()); }
void BM_SinLibm(benchmark::State& state) { RunUnary(state, Libm<Unary>("sinf"), Angles()); }
void BM_CosPortable(benchmark::State& state) { RunUnary(state, [](float x) { return pmath::Cos(x); }, Angles()); }
void BM_CosLibm(benchmark::State& state) { RunUnary(state, Libm<Unary>("cosf"), Angles()); }

void BM_SinCosPortable(benchmark::State& state) {
    RunUnary(state, [](float x) {
        float s, c;
        pmath::SinCos(x, s, c);
        return s + c;
    }, Angles());
}
void BM_SinCosLibm(benchmark::State& state) {
    const SinCosFn f = Libm<SinCosFn>("sincosf");
    RunUnary(state, [f](float x) {
        float s, c;
        f(x, &s, &c);
        return s + c;
    }, Angles());
}

void BM_Atan2Portable(benchmark::State& state) {
    RunUnary(state, [](float x) { return pmath::Atan2(x, 0.37f - x * 0.5f); }, Angles());
}
void BM_Atan2Libm(benchmark::State& state) {
    const Binary f = Libm<Binary>("atan2f");
    RunUnary(state, [f](float x) { return f(x, 0.37f - x * 0.5f); }, Angles());
}

const std::vector<float>& Decays() {
    static const std::vector<float> xs = Arguments(-2.0f, 0.0f);
    return xs;
}
void BM_ExpPortable(benchmark::State& state) { RunUnary(state, [](float x) { return pmath::Exp(x); }, Decays()); }
void BM_ExpLibm(benchmark::State& state) { RunUnary(state, Libm<Unary>("expf"), Decays()); }

BENCHMARK(BM_SinPortable);
BENCHMARK(BM_SinLibm);
BENCHMARK(BM_CosPortable);
BENCHMARK(BM_CosLibm);
BENCHMARK(BM_SinCosPortable);
BENCHMARK(BM_SinCosLibm);
BENCHMARK(BM_Atan2Portable);
BENCHMARK(BM_Atan2Libm);
BENCHMARK(BM_ExpPortable);
BENCHMARK(BM_ExpLibm);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
