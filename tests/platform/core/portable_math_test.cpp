// The portable sine, cosine, arc tangent and exponential: within an ulp of the true value over
// tables and sweeps (the reference is the C library's double function, rounded to float only
// for the comparison), the special values the C library gives, and the C names (sinf, ...)
// landing on them, which is what makes Box2D compute the same bits natively and in the browser.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/portable_math.hpp"

namespace hh {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The distance from a float result to the exact value (in double), in ulps of the result's
// binade. Accurate enough here: the double reference carries 29 bits more than the float.
double UlpError(float got, double exact) {
    const float nearest = static_cast<float>(exact);
    if (std::isinf(nearest) || std::isinf(got)) return got == nearest ? 0.0 : 1e9;
    float ulp = std::nextafter(std::fabs(nearest), kInf) - std::fabs(nearest);
    if (ulp == 0.0f || std::isinf(ulp)) ulp = std::numeric_limits<float>::denorm_min();
    return std::fabs(static_cast<double>(got) - exact) / ulp;
}

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The largest error seen, and where; said at the end of each test (the figures to quote).
struct Worst {
    const char* what;
    double ulps = 0.0;
    float at = 0.0f;
    explicit Worst(const char* name) : what(name) {}
    ~Worst() { std::printf("%s: at most %.3f ulp (at %.9g)\n", what, ulps, static_cast<double>(at)); }
    void See(double e, float x) {
        if (e > ulps) ulps = e, at = x;
    }
};

// Over a sweep: every float in [lo, hi] taken `step` bit patterns apart (the same number of
// points in each binade), plus a table of values near multiples of pi/2.
std::vector<float> Arguments(float lo, float hi, std::uint32_t step) {
    std::vector<float> xs;
    for (std::uint32_t b = std::bit_cast<std::uint32_t>(lo); b <= std::bit_cast<std::uint32_t>(hi); b += step)
        xs.push_back(std::bit_cast<float>(b));
    for (int k = -40; k <= 40; ++k) {
        const float x = static_cast<float>(k * 1.5707963267948966);
        xs.insert(xs.end(), {x, std::nextafter(x, kInf), std::nextafter(x, -kInf)});
    }
    return xs;
}

TEST(PortableMath, SineAndCosineAreWithinAnUlpFromTinyToHugeArguments) {
    const struct { float lo, hi; std::uint32_t step; } ranges[] = {
        {1e-30f, 1e6f, 97},                 // the fast reduction (and the kernel alone below pi/4)
        {1e6f, std::numeric_limits<float>::max(), 4099},  // the exact reduction against 2/pi
    };
    // Arguments whose remainder against pi/2 is famously tiny: the reduction must not lose them.
    const float hard[] = {1.5707964f, 3.1415927f, 102.10176f, 1.0e22f, 8.8e37f, 16367173.0f * 0x1p72f,
                          std::numeric_limits<float>::max()};
    Worst sinW("sin"), cosW("cos"), sinCosW("sincos");
    for (const auto& range : ranges) {
        std::vector<float> xs = Arguments(range.lo, range.hi, range.step);
        xs.insert(xs.end(), std::begin(hard), std::end(hard));
        for (float x : xs) {
            for (float sx : {x, -x}) {
                const double sd = std::sin(static_cast<double>(sx)), cd = std::cos(static_cast<double>(sx));
                sinW.See(UlpError(pmath::Sin(sx), sd), sx);
                cosW.See(UlpError(pmath::Cos(sx), cd), sx);
                float s, c;
                pmath::SinCos(sx, s, c);
                ASSERT_TRUE(SameBits(s, pmath::Sin(sx)) && SameBits(c, pmath::Cos(sx))) << sx;
                sinCosW.See(std::max(UlpError(s, sd), UlpError(c, cd)), sx);
            }
        }
    }
    // Asked again (sincos remembers the last angles it gave), the same bits: in reverse order,
    // so that each answer comes from the memory or, where another angle took its place, afresh.
    for (auto it = std::rbegin(ranges); it != std::rend(ranges); ++it) {
        const std::vector<float> xs = Arguments(it->lo, it->hi, it->step * 31);
        for (auto x = xs.rbegin(); x != xs.rend(); ++x) {
            for (int again = 0; again < 2; ++again) {
                float s, c;
                pmath::SinCos(*x, s, c);
                ASSERT_TRUE(SameBits(s, pmath::Sin(*x)) && SameBits(c, pmath::Cos(*x))) << *x;
            }
        }
    }
    float s0, c0;
    pmath::SinCos(-0.0f, s0, c0);
    EXPECT_TRUE(SameBits(s0, -0.0f) && SameBits(c0, 1.0f));
    pmath::SinCos(0.0f, s0, c0);
    EXPECT_TRUE(SameBits(s0, 0.0f) && SameBits(c0, 1.0f));
    EXPECT_LT(sinW.ulps, 1.0) << "sin at " << sinW.at;
    EXPECT_LT(cosW.ulps, 1.0) << "cos at " << cosW.at;
    EXPECT_LT(sinCosW.ulps, 1.0) << "sincos at " << sinCosW.at;
}

TEST(PortableMath, Atan2IsWithinAnUlpInEveryQuadrant) {
    Worst w("atan2");
    const std::vector<float> mags = Arguments(1e-38f, 1e38f, 1u << 18);
    for (float a : mags) {
        for (float b : {1.0f, 0.75f, 1e-20f, 3e10f, a * 1.0000001f, a * 0.2679492f}) {
            for (float y : {a, -a})
                for (float x : {b, -b}) w.See(UlpError(pmath::Atan2(y, x), std::atan2(static_cast<double>(y), x)), y);
        }
    }
    EXPECT_LT(w.ulps, 1.0) << "atan2 at y = " << w.at;
}

TEST(PortableMath, ExpIsWithinAnUlpFromUnderflowToOverflow) {
    Worst w("exp");
    for (float x : Arguments(1e-30f, 104.0f, 61)) {
        for (float sx : {x, -x}) w.See(UlpError(pmath::Exp(sx), std::exp(static_cast<double>(sx))), sx);
    }
    EXPECT_LT(w.ulps, 1.0) << "exp at " << w.at;
}

// The C library's answers at the edges, bit for bit (signed zeros included).
TEST(PortableMath, SpecialValuesAreTheCLibrarys) {
    const float pi = static_cast<float>(M_PI), half = static_cast<float>(M_PI / 2), quarter = static_cast<float>(M_PI / 4);
    struct Case {
        std::string what;
        float got, want;
    };
    const Case cases[] = {
        {"sin(+0)", pmath::Sin(0.0f), 0.0f},
        {"sin(-0)", pmath::Sin(-0.0f), -0.0f},
        {"cos(+0)", pmath::Cos(0.0f), 1.0f},
        {"cos(-0)", pmath::Cos(-0.0f), 1.0f},
        {"sin(denormal)", pmath::Sin(1e-40f), 1e-40f},
        {"exp(+0)", pmath::Exp(0.0f), 1.0f},
        {"exp(-0)", pmath::Exp(-0.0f), 1.0f},
        {"exp(+inf)", pmath::Exp(kInf), kInf},
        {"exp(-inf)", pmath::Exp(-kInf), 0.0f},
        {"exp(89)", pmath::Exp(89.0f), kInf},
        {"exp(-104)", pmath::Exp(-104.0f), 0.0f},
        {"exp(-100)", pmath::Exp(-100.0f), static_cast<float>(std::exp(-100.0))},  // a subnormal
        {"atan2(+0, +0)", pmath::Atan2(0.0f, 0.0f), 0.0f},
        {"atan2(-0, +0)", pmath::Atan2(-0.0f, 0.0f), -0.0f},
        {"atan2(+0, -0)", pmath::Atan2(0.0f, -0.0f), pi},
        {"atan2(-0, -0)", pmath::Atan2(-0.0f, -0.0f), -pi},
        {"atan2(+0, -1)", pmath::Atan2(0.0f, -1.0f), pi},
        {"atan2(-0, -1)", pmath::Atan2(-0.0f, -1.0f), -pi},
        {"atan2(1, 0)", pmath::Atan2(1.0f, 0.0f), half},
        {"atan2(-1, -0)", pmath::Atan2(-1.0f, -0.0f), -half},
        {"atan2(1, 1)", pmath::Atan2(1.0f, 1.0f), quarter},
        {"atan2(inf, inf)", pmath::Atan2(kInf, kInf), quarter},
        {"atan2(-inf, -inf)", pmath::Atan2(-kInf, -kInf), static_cast<float>(-3 * M_PI / 4)},
        {"atan2(inf, -5)", pmath::Atan2(kInf, -5.0f), half},
        {"atan2(5, -inf)", pmath::Atan2(5.0f, -kInf), pi},
        {"atan2(-5, inf)", pmath::Atan2(-5.0f, kInf), -0.0f},
    };
    for (const Case& c : cases) EXPECT_TRUE(SameBits(c.got, c.want)) << c.what << ": " << c.got << ", not " << c.want;

    // NaN in, one quiet NaN out; inf into sin and cos is NaN too.
    const std::function<float(float)> nanIn[] = {
        [](float x) { return pmath::Sin(x); }, [](float x) { return pmath::Cos(x); },
        [](float x) { return pmath::Exp(x); }, [](float x) { return pmath::Atan2(x, 1.0f); },
        [](float x) { return pmath::Atan2(1.0f, x); },
    };
    for (const auto& f : nanIn) EXPECT_TRUE(SameBits(f(kNaN), kNaN));
    for (float x : {kInf, -kInf}) {
        EXPECT_TRUE(SameBits(pmath::Sin(x), kNaN));
        EXPECT_TRUE(SameBits(pmath::Cos(x), kNaN));
    }
    // Huge arguments stay on the unit circle.
    for (float x : {1e30f, -3e38f, 0x1p100f}) {
        const float s = pmath::Sin(x), c = pmath::Cos(x);
        EXPECT_NEAR(static_cast<double>(s) * s + static_cast<double>(c) * c, 1.0, 1e-6) << x;
    }
}

// The C names resolve to the portable functions in this executable, as they do in the game's
// (so a libbox2d.so loaded beside it binds its sinf to them too).
TEST(PortableMath, TheCNamesAreThePortableFunctions) {
    if (!pmath::Portable()) GTEST_SKIP() << "built with the platform's own functions";
    // Through pointers, so the compiler cannot fold or inline the C library's builtins.
    float (*volatile sinfp)(float) = &::sinf;
    float (*volatile cosfp)(float) = &::cosf;
    float (*volatile atan2fp)(float, float) = &::atan2f;
    float (*volatile expfp)(float) = &::expf;
    for (float x : {0.3f, 1.7f, -2.9f, 1234.5f, 3e30f}) {
        EXPECT_TRUE(SameBits(sinfp(x), pmath::Sin(x))) << x;
        EXPECT_TRUE(SameBits(cosfp(x), pmath::Cos(x))) << x;
        EXPECT_TRUE(SameBits(atan2fp(x, 0.7f), pmath::Atan2(x, 0.7f))) << x;
        EXPECT_TRUE(SameBits(expfp(x * 0.01f), pmath::Exp(x * 0.01f))) << x;
    }
}

}  // namespace
}  // namespace hh
