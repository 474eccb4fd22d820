/*
 * Puts an attached body on the physics world's list and takes it off on destruction, so the world
 * must outlive it. Integrate is private and open to PhysicsWorld as a friend.
 */
#include "platform/physics/body_3d.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"

namespace hh {

// Leaves world_ null, so a copy that is never attached has nothing to unregister.
Body3D::Body3D(const Body3D& other)
    : ComponentOf(other),
      velocity_(other.velocity_),
      angularVelocity_(other.angularVelocity_),
      useGravity_(other.useGravity_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      spinX_(other.spinX_),
      spinY_(other.spinY_) {}

Body3D::~Body3D() {
    if (world_ != nullptr) std::erase(world_->bodies3d_, this);
}

void Body3D::OnAttach() {
    world_ = &engine().physics();
    world_->bodies3d_.push_back(this);
}

Vec3 Body3D::eulerAngles() const { return {spinX_, spinY_, object().rotation()}; }

void Body3D::SetEulerAngles(Vec3 degrees) {
    spinX_ = degrees.x;
    spinY_ = degrees.y;
    object().SetRotation(degrees.z);
}

void Body3D::Integrate(float dt, Vec2 gravity) {
    // Semi-implicit Euler with Box2D's damping: v = (v + g dt) / (1 + c dt), then x += v dt.
    if (useGravity_) velocity_ += Vec3(gravity.x, gravity.y, 0.0f) * dt;
    velocity_ = velocity_ * (1.0f / (1.0f + dt * drag_));
    // Dividing keeps the factor between 0 and 1 for any drag from 0 up: drag 50 with dt 0.02
    // halves the speed and cannot reverse it.
    angularVelocity_ = angularVelocity_ * (1.0f / (1.0f + dt * angularDrag_));
    spinX_ += angularVelocity_.x * dt;
    spinY_ += angularVelocity_.y * dt;
}

}  // namespace hh
