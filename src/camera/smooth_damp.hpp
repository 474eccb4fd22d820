// Critically damped smoothing toward a goal (a spring that never overshoots): the camera's
// follow. Units are whatever the caller's vectors hold; times are seconds.
#pragma once

#include "platform/core/math.hpp"

namespace hh {

// One step from `current` toward `goal`. `velocity` is the step's state, carried between
// frames; `smoothTime` is roughly the time to reach the goal (floored at 0.0001 s); no speed
// limit. An overshooting result is snapped to the goal with the velocity zeroed.
Vec3 SmoothDamp(Vec3 current, Vec3 goal, Vec3& velocity, float smoothTime, float dt);

}  // namespace hh
