/*
 * Drives a Box2D revolute joint from settings that outlive it. OnAttach, SetJointEnabled and
 * Remake all lead to MakeJoint, which drops the old joint and builds a new one from the settings.
 * Limits and motor values go straight to a live joint, whereas a new body, anchor or collide flag
 * needs a new joint. Angles are stored in degrees and converted to radians where they meet Box2D.
 */
#include "platform/physics/hinge_joint.hpp"

#include <algorithm>

#include <box2d/box2d.h>

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {

HingeJoint::HingeJoint(const HingeJoint& other) : ComponentOf(other), settings_(other.settings_) {}

HingeJoint::~HingeJoint() {
    if (world_ == nullptr) return;
    DropJoint();
    std::erase(world_->hinges_, this);
}

void HingeJoint::OnAttach() {
    world_ = &engine().physics();
    world_->hinges_.push_back(this);
    if (settings_.enabled) MakeJoint();
}

void HingeJoint::MakeJoint() {
    // Comes before the early returns, so a failed remake leaves no joint rather than the outdated
    // one.
    DropJoint();
    const RigidBody* self = object().GetComponent<RigidBody>();
    if (self == nullptr || self->body_ == nullptr) return;  // made when the body is added
    b2Body* b = self->body_;
    b2Body* a = settings_.connected != nullptr && settings_.connected->body_ != nullptr ? settings_.connected->body_
                                                                                       : &world_->ground();
    // A body cannot be hinged to itself; the component stays enabled but has no joint.
    if (a == b) return;
    // Box2D's joint angle is angle(B) - angle(A): this body is B, so the angle is this body's
    // rotation relative to the connected one.
    const b2Vec2 local(settings_.anchor.x, settings_.anchor.y);
    const b2Vec2 worldPoint = b->GetWorldPoint(local);
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorB = local;
    if (settings_.autoConnectedAnchor) {
        // With this body at (2, 0), anchor (0, 1) and the connected body at (1, 0), none rotated,
        // the world point is (2, 1) and the connected anchor (1, 1).
        const b2Vec2 c = a->GetLocalPoint(worldPoint);  // pins the anchor where it is now
        settings_.connectedAnchor = {c.x, c.y};
    }
    def.localAnchorA.Set(settings_.connectedAnchor.x, settings_.connectedAnchor.y);
    // Makes the present pose read as 0. With this body at 30 degrees and the other at 10 the
    // reference is 20, so turning this one to 50 reads as 20.
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.enableLimit = settings_.useLimits;
    // Box2D needs lower <= upper, so limits given as (45, -45) are put in order here; the settings
    // keep them as given.
    def.lowerAngle = std::min(settings_.lower, settings_.upper) * kDegToRad;
    def.upperAngle = std::max(settings_.lower, settings_.upper) * kDegToRad;
    def.enableMotor = settings_.useMotor;
    def.motorSpeed = settings_.motorSpeed * kDegToRad;
    def.maxMotorTorque = settings_.maxMotorTorque;
    def.collideConnected = settings_.collideConnected;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = static_cast<b2RevoluteJoint*>(world_->world().CreateJoint(&def));
    // Creating a joint does not wake bodies, and a sleeping one would ignore the hinge until
    // disturbed.
    b->SetAwake(true);
}

void HingeJoint::DropJoint() {
    if (joint_ == nullptr) return;
    world_->world().DestroyJoint(joint_);  // wakes both bodies
    joint_ = nullptr;
}

// A remade joint takes the current pose as its new zero, so the angle restarts at 0 and the limits
// count from there.
void HingeJoint::Remake() {
    if (world_ != nullptr && settings_.enabled) MakeJoint();
}

void HingeJoint::OnJointLost() {
    joint_ = nullptr;
    // Keeps later setters from remaking the joint through Remake; it takes SetJointEnabled(true)
    // to bring it back.
    settings_.enabled = false;
}

void HingeJoint::SetJointEnabled(bool on) {
    settings_.enabled = on;
    if (world_ == nullptr) return;
    if (on)
        MakeJoint();
    else
        DropJoint();
}

void HingeJoint::SetConnectedBody(RigidBody* body) {
    settings_.connected = body;
    Remake();
}

void HingeJoint::SetAnchor(Vec2 local) {
    settings_.anchor = local;
    Remake();
}

void HingeJoint::SetConnectedAnchor(Vec2 point) {
    settings_.connectedAnchor = point;
    // Must be off before Remake, or MakeJoint would overwrite the given point.
    settings_.autoConnectedAnchor = false;
    Remake();
}

void HingeJoint::SetUseLimits(bool on) {
    settings_.useLimits = on;
    if (joint_ != nullptr) joint_->EnableLimit(on);
}

void HingeJoint::SetLimits(float lowerDegrees, float upperDegrees) {
    settings_.lower = lowerDegrees;
    settings_.upper = upperDegrees;
    if (joint_ != nullptr)
        joint_->SetLimits(std::min(lowerDegrees, upperDegrees) * kDegToRad, std::max(lowerDegrees, upperDegrees) * kDegToRad);
}

void HingeJoint::SetUseMotor(bool on) {
    settings_.useMotor = on;
    if (joint_ != nullptr) joint_->EnableMotor(on);
}

void HingeJoint::SetMotor(float degreesPerSecond, float maxTorque) {
    settings_.motorSpeed = degreesPerSecond;
    settings_.maxMotorTorque = maxTorque;
    if (joint_ == nullptr) return;
    joint_->SetMotorSpeed(degreesPerSecond * kDegToRad);
    joint_->SetMaxMotorTorque(maxTorque);
}

void HingeJoint::SetCollideConnected(bool on) {
    settings_.collideConnected = on;
    Remake();  // Box2D fixes it at creation
}

float HingeJoint::jointAngle() const { return joint_ ? joint_->GetJointAngle() * kRadToDeg : 0.0f; }

float HingeJoint::jointSpeed() const { return joint_ ? joint_->GetJointSpeed() * kRadToDeg : 0.0f; }

// Without a joint the anchor is worked out from the rigid body's pose, or from the object's when
// it has no body.
Vec2 HingeJoint::worldAnchor() const {
    if (joint_ != nullptr) {
        const b2Vec2 p = joint_->GetAnchorB();
        return {p.x, p.y};
    }
    const RigidBody* self = object().GetComponent<RigidBody>();
    const Vec2 origin = self ? self->position() : object().position();
    const float rot = self ? self->rotation() : object().rotation();
    return origin + Rotate(settings_.anchor, rot);
}

}  // namespace hh
