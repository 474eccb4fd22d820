/*
 * Turns one seed into a repeatable stream of 32-bit draws and shapes them into whole numbers,
 * fractions and points. Each shaped draw goes through NextU32 and advances the shared four-word
 * state, so the order and number of calls decide later results.
 */
#include "platform/core/random.hpp"

namespace hh {

namespace {

// Advances x through the reference, so Seed's two calls yield different words.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix(x);
    const std::uint64_t b = SplitMix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

bool Random::SetState(const State& s) {
    if ((s[0] | s[1] | s[2] | s[3]) == 0) return false;
    for (size_t i = 0; i < 4; ++i) s_[i] = s[i];
    return true;
}

std::uint32_t Random::NextU32() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened before subtracting, since b - a can exceed an int. With a = -2, b = 3 the span is 5,
    // and a draw of 0x80000000 gives r = 2, hence 0.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Multiply-shift keeps the draw unbiased enough for game use and needs no loop.
    const std::uint64_t r = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) {
    const float v = a + (b - a) * Value();
    // Rounding can carry v just past b; reversed bounds (a > b) skip the clamp.
    return v > b && a <= b ? b : v;
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        // Braces evaluate left to right, so x takes the first draw. Rejected points use up draws
        // too.
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.LengthSquared() <= 1.0f) return p;
    }
}

}  // namespace hh
