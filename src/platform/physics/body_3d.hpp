// A minimal 3D body for effect pieces (chips and confetti flying off in 3D). No collisions:
// each physics step it feels gravity (when useGravity), loses speed to drag and moves its
// object by semi-implicit Euler: x and y into the object's position, z into depth(), the spin
// about z into the object's rotation. The spins about x and y are kept here (eulerAngles) for
// drawing to squash the sprite with.
// Units: metres, seconds; angles in degrees, angular speeds in degrees per second.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class PhysicsWorld;

class Body3D : public ComponentOf<Body3D> {
public:
    Body3D() = default;
    Body3D(const Body3D& other);
    ~Body3D() override;

    Vec3 velocity() const { return velocity_; }
    void SetVelocity(Vec3 v) { velocity_ = v; }
    Vec3 angularVelocity() const { return angularVelocity_; }  // deg/s about x, y, z
    void SetAngularVelocity(Vec3 degreesPerSecond) { angularVelocity_ = degreesPerSecond; }
    void AddVelocity(Vec3 dv) { velocity_ += dv; }

    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { useGravity_ = on; }
    float drag() const { return drag_; }  // 1/s, as Box2D damping
    void SetDrag(float drag) { drag_ = drag; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { angularDrag_ = drag; }

    // Degrees: x and y accumulated here, z the object's rotation.
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 degrees);

    void OnAttach() override;

private:
    friend class PhysicsWorld;

    // One step of dt seconds under gravity g (m/s²).
    void Integrate(float dt, Vec2 gravity);

    Vec3 velocity_;
    Vec3 angularVelocity_;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float spinX_ = 0.0f;  // degrees
    float spinY_ = 0.0f;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace hh
