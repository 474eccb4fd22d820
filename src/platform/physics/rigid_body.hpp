// A 2D physics body on a scene object: a Box2D body made at the object's world pose when the
// component is added. Colliders on the object and on its children (down to the next rigid
// body) are its fixtures. After each physics step the body's pose is written back into the
// object; moving the object (or a parent) from game code moves the body.
// Units: metres, kilograms, seconds; angles in degrees, angular speeds in degrees per second.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

class b2Body;

namespace hh {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

class RigidBody : public ComponentOf<RigidBody> {
public:
    RigidBody() = default;
    explicit RigidBody(BodyType type) { settings_.type = type; }
    // Copies the settings and, from a live body, its current velocities; not the Box2D body.
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    BodyType type() const { return settings_.type; }
    void SetType(BodyType type);

    // Set replaces the body's velocity (m/s); an impulse adds to its momentum.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    void AddImpulse(Vec2 impulse);                       // N·s at the centre of mass
    void AddImpulseAtPoint(Vec2 impulse, Vec2 worldPoint);
    // Angular impulse in N·m·s (SI, not degrees): the angular speed changes by impulse / inertia
    // radians per second.
    void AddTorqueImpulse(float impulse);

    // Mass in kg. By default it comes from the colliders (density × area); SetMass fixes it
    // (rotational inertia scales with it), UseAutoMass goes back to the colliders'.
    float mass() const;
    void SetMass(float kg);
    void UseAutoMass();
    float inertia() const;  // kg·m² about the centre of mass

    // Centre of mass in the body's frame (metres; the object's position and rotation, no
    // scale). Setting it keeps the mass and the inertia about the centre; it survives collider
    // changes.
    Vec2 centerOfMass() const;
    void SetCenterOfMass(Vec2 local);
    Vec2 worldCenterOfMass() const;

    float gravityScale() const { return settings_.gravityScale; }
    void SetGravityScale(float scale);
    float linearDrag() const { return settings_.linearDrag; }  // Box2D linear damping, 1/s
    void SetLinearDrag(float drag);
    float angularDrag() const { return settings_.angularDrag; }  // Box2D angular damping, 1/s
    void SetAngularDrag(float drag);
    bool fixedRotation() const { return settings_.fixedRotation; }
    void SetFixedRotation(bool fixed);
    // Continuous collision against other dynamic bodies (fast, thin pieces).
    bool bullet() const { return settings_.bullet; }
    void SetBullet(bool on);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // The body's pose as the physics sees it (metres; degrees).
    Vec2 position() const;
    float rotation() const;

    void OnAttach() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnTransformChanged() override;

private:
    friend class Collider;
    friend class HingeJoint;
    friend class PhysicsWorld;
    friend class ScratchWorld;

    struct Settings {
        BodyType type = BodyType::Dynamic;
        Vec2 velocity;
        float angularVelocity = 0.0f;  // deg/s
        float gravityScale = 1.0f;
        float linearDrag = 0.0f;
        float angularDrag = 0.0f;
        bool fixedRotation = false;
        bool bullet = false;
        bool massSet = false;
        float mass = 1.0f;
        bool centerSet = false;
        Vec2 center;
    };

    // Re-derives the mass data from the fixtures, then applies SetMass / SetCenterOfMass.
    // Called after every fixture or type change.
    void ApplyMass();

    Settings settings_;
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    int depth_ = 0;  // hierarchy depth, refreshed for the parents-first write-back
};

}  // namespace hh
