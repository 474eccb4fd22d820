#include "camera/smooth_damp.hpp"

#include <algorithm>

namespace hh {

namespace {

// One axis of the critically damped spring. The cubic in the denominator is a close fit of
// exp(-x) that stays stable for large frame times.
float Step(float current, float goal, float& velocity, float omega, float dt) {
    const float x = omega * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - goal;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    return goal + (change + temp) * k;
}

}  // namespace

Vec3 SmoothDamp(Vec3 current, Vec3 goal, Vec3& velocity, float smoothTime, float dt) {
    const float omega = 2.0f / std::max(smoothTime, 0.0001f);
    Vec3 result{Step(current.x, goal.x, velocity.x, omega, dt), Step(current.y, goal.y, velocity.y, omega, dt),
                Step(current.z, goal.z, velocity.z, omega, dt)};
    // Past the goal (the step and the way to the goal point the same side of it): stop there.
    const Vec3 toGoal = goal - current;
    const Vec3 past = result - goal;
    if (toGoal.x * past.x + toGoal.y * past.y + toGoal.z * past.z > 0.0f) {
        result = goal;
        velocity = {};
    }
    return result;
}

}  // namespace hh
