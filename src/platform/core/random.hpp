// The shared random generator (xoshiro128**), seeded from --seed. Its draws are defined here,
// not by the standard library's distributions, so a seed gives the same numbers everywhere.
#pragma once

#include <cstdint>

#include "platform/core/math.hpp"

namespace hh {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Whole number in [a, b): b is never drawn. Returns a when b <= a.
    int Range(int a, int b);
    // Fraction in [a, b]: both ends can be drawn.
    float Range(float a, float b);
    // Fraction in [0, 1].
    float Value();
    // A point of the unit disc (uniform over its area).
    Vec2 InsideUnitCircle();

    std::uint32_t NextU32();

private:
    std::uint32_t s_[4] = {};
};

}  // namespace hh
