// A hinge (Box2D revolute joint) between the rigid body on this object and `connectedBody`,
// or, with no connected body, a fixed world point. The b2 joint exists while the joint is
// enabled: enabling it (again) makes a fresh joint that pins the anchor where it is at that
// moment, disabling it destroys the joint. SetJointEnabled is the joint's own switch;
// Component::SetEnabled stays the frame-tick switch.
// The joint angle is this body's rotation minus the connected body's (or 0 for the world),
// measured from what it was when the joint was made; limits and motor speed are in degrees.
// If either body goes away the b2 joint goes with it and the joint reads as disabled.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

class b2RevoluteJoint;

namespace hh {

class PhysicsWorld;
class RigidBody;

class HingeJoint : public ComponentOf<HingeJoint> {
public:
    HingeJoint() = default;
    // Copies the settings (the connected body pointer as it is), not the b2 joint.
    HingeJoint(const HingeJoint& other);
    ~HingeJoint() override;

    bool jointEnabled() const { return settings_.enabled; }
    void SetJointEnabled(bool on);

    // nullptr: pinned to a fixed world point. Changing it re-makes an enabled joint.
    RigidBody* connectedBody() const { return settings_.connected; }
    void SetConnectedBody(RigidBody* body);

    // The hinge point in this body's frame (metres; position and rotation, no scale).
    Vec2 anchor() const { return settings_.anchor; }
    void SetAnchor(Vec2 local);
    // The same point in the connected body's frame, or in the world. By default it is worked
    // out each time the joint is made (where the anchor is then); setting it turns that off.
    Vec2 connectedAnchor() const { return settings_.connectedAnchor; }
    void SetConnectedAnchor(Vec2 point);
    bool autoConfigureConnectedAnchor() const { return settings_.autoConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on) { settings_.autoConnectedAnchor = on; }

    bool useLimits() const { return settings_.useLimits; }
    void SetUseLimits(bool on);
    float lowerAngle() const { return settings_.lower; }  // degrees
    float upperAngle() const { return settings_.upper; }
    void SetLimits(float lowerDegrees, float upperDegrees);

    bool useMotor() const { return settings_.useMotor; }
    void SetUseMotor(bool on);
    float motorSpeed() const { return settings_.motorSpeed; }  // degrees per second
    float maxMotorTorque() const { return settings_.maxMotorTorque; }  // N·m
    void SetMotor(float degreesPerSecond, float maxTorque);

    // Whether the two joined bodies still collide with each other (default false).
    bool collideConnected() const { return settings_.collideConnected; }
    void SetCollideConnected(bool on);

    // Live readings; 0 while there is no b2 joint.
    float jointAngle() const;  // degrees
    float jointSpeed() const;  // degrees per second
    // The anchor in world space (from this body; the fixed point follows the connected side).
    Vec2 worldAnchor() const;
    bool hasJoint() const { return joint_ != nullptr; }

    void OnAttach() override;

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    struct Settings {
        bool enabled = true;
        RigidBody* connected = nullptr;
        Vec2 anchor;
        Vec2 connectedAnchor;
        bool autoConnectedAnchor = true;
        bool useLimits = false;
        float lower = 0.0f;
        float upper = 0.0f;
        bool useMotor = false;
        float motorSpeed = 0.0f;
        float maxMotorTorque = 10000.0f;
        bool collideConnected = false;
    };

    void MakeJoint();
    void DropJoint();
    void Remake();
    // Box2D destroyed the joint with one of its bodies.
    void OnJointLost();

    Settings settings_;
    PhysicsWorld* world_ = nullptr;
    b2RevoluteJoint* joint_ = nullptr;
};

}  // namespace hh
