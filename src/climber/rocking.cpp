#include "climber/rocking.hpp"

#include <cmath>

namespace hh {
namespace {

// Seconds per half swing at most, sideways turn point (metres past the grip point), fade of
// the push per second, and the pushes (N, applied as impulses of force x dt).
constexpr float kHalfSwing = 1.0f;
constexpr float kTurn = 0.4f;
constexpr float kFade = 0.1f;
constexpr float kBodyPush = 5.5f;
constexpr float kLegPush = 9.5f;

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

RockPush RockFrame(Rocking& s, float dt, float offset) {
    s.time += dt;
    s.force = MoveTowards(s.force, 0.0f, kFade * dt);
    if (s.time >= kHalfSwing) {
        s.time = 0.0f;
        s.dir = -s.dir;
    }
    const float body = kBodyPush * s.force * dt;
    const float leg = kLegPush * s.force * dt;
    if (s.dir == 1) {
        if (offset > kTurn) {
            s.dir = -1;
            s.time = 0.0f;
        }
        return {{body, -body}, {leg, -leg}};
    }
    if (offset < -kTurn) {
        s.dir = 1;
        s.time = 0.0f;
    }
    return {{-body, -body}, {-leg, -leg}};
}

}  // namespace hh
