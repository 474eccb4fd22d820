#include "winparty/light_sweep.hpp"

#include <cmath>

#include "platform/core/math.hpp"
#include "platform/core/scene_object.hpp"

namespace hh {

void LightSweep::OnTick(float dt) {
    if (period <= 0.0f) return;
    // Kept within one period, so the angle stays as smooth after an hour as at the start.
    time_ = std::fmod(time_ + dt, period);
    const float turn = 2.0f * kPi * (time_ / period + phase);
    object().SetLocalRotation(centreDegrees + swingDegrees * pmath::Sin(turn));
}

}  // namespace hh
