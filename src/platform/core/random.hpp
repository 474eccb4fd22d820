// The shared random generator (xoshiro128**), seeded from --seed. Its draws are defined here,
// not by the standard library's distributions, so a seed gives the same numbers everywhere.
#pragma once

#include <array>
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

    // The whole state, so that a stretch of a run can be played again from where it began
    // (a best climb's record keeps it). An all-zero state is refused (it would draw only
    // zeros): SetState returns false and leaves the state as it was.
    using State = std::array<std::uint32_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    bool SetState(const State& s);

private:
    std::uint32_t s_[4] = {};
};

}  // namespace hh
