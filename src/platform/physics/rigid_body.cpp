/*
 * Ties a Box2D body to a scene component and keeps its settings valid with or without that body.
 * Until OnAttach the setters only store into settings_, from which OnAttach creates the body;
 * after that they update both, while velocity, mass and pose are read from the live body. Angles
 * are degrees here and radians in Box2D, converted at each crossing. Box2D recomputes mass from
 * the fixtures on several changes, so ApplyMass has to run after them to restore the chosen mass
 * and centre.
 */
#include "platform/physics/rigid_body.hpp"

#include <algorithm>

#include <box2d/box2d.h>

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_world.hpp"

namespace hh {

namespace {

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 ToVec(b2Vec2 v) { return {v.x, v.y}; }

// The walk starts at `o` itself, so an object counts as below itself.
bool IsSelfOrBelow(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p != nullptr; p = p->parent())
        if (p == &root) return true;
    return false;
}

}  // namespace

// The step does not update settings_, so a live source's velocities are read from its body. world_
// and body_ stay null: the copy gets its own body in OnAttach.
RigidBody::RigidBody(const RigidBody& other) : ComponentOf(other), settings_(other.settings_) {
    if (other.body_ != nullptr) {
        settings_.velocity = other.velocity();
        settings_.angularVelocity = other.angularVelocity();
    }
}

RigidBody::~RigidBody() {
    // Without a body OnAttach never ran, so there is nothing to unregister.
    if (body_ == nullptr) return;
    auto& hinges = world_->hinges_;
    for (HingeJoint* h : hinges) {
        // The b2 joint goes with the body (SayGoodbye); the hinge forgets this body.
        if (h->settings_.connected == this) {
            h->settings_.connected = nullptr;
            // Disabled too, so that the hinge pass in OnAttach, which takes only enabled hinges,
            // does not make the joint again.
            h->settings_.enabled = false;
        }
    }
    // Must not run inside a Box2D step: the world is locked then and refuses to destroy bodies.
    world_->world().DestroyBody(body_);  // fixtures and joints say goodbye first
    body_ = nullptr;
    std::erase(world_->bodies_, this);
}

void RigidBody::OnAttach() {
    world_ = &engine().physics();
    SceneObject& o = object();
    b2BodyDef def;
    def.type = ToB2(settings_.type);
    def.position = B2(o.position());
    def.angle = o.rotation() * kDegToRad;
    def.linearVelocity = B2(settings_.velocity);
    def.angularVelocity = settings_.angularVelocity * kDegToRad;
    def.linearDamping = settings_.linearDrag;
    def.angularDamping = settings_.angularDrag;
    def.gravityScale = settings_.gravityScale;
    def.fixedRotation = settings_.fixedRotation;
    def.bullet = settings_.bullet;
    // On an inactive object the body exists but takes no part in the simulation until
    // OnActiveChanged enables it.
    def.enabled = o.activeInHierarchy();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->world().CreateBody(&def);
    world_->bodies_.push_back(this);

    // Colliders already on this object or below now belong to the nearest body, maybe this one.
    for (Collider* c : world_->colliders_)
        if (IsSelfOrBelow(c->object(), o) && c->NearestBody() != c->body_) c->Home();
    // Comes after the colliders, because the overrides start from the fixtures' mass data.
    ApplyMass();
    // Hinges added before the body was there.
    for (HingeJoint* h : world_->hinges_)
        if (&h->object() == &o && h->settings_.enabled && h->joint_ == nullptr) h->MakeJoint();
}

void RigidBody::OnActiveChanged(bool activeInHierarchy) {
    if (body_ != nullptr) body_->SetEnabled(activeInHierarchy);
}

void RigidBody::OnTransformChanged() {
    if (body_ == nullptr) return;
    const SceneObject& o = object();
    body_->SetTransform(B2(o.position()), o.rotation() * kDegToRad);
    // SetTransform does not wake a body, so one moved off its support while asleep would hang in
    // the air.
    if (settings_.type != BodyType::Static) body_->SetAwake(true);
}

void RigidBody::ApplyMass() {
    if (body_ == nullptr) return;
    if (!settings_.massSet && !settings_.centerSet) return;  // Box2D keeps it from the fixtures
    // Starts again from the fixtures, so repeated calls do not scale an already scaled inertia.
    body_->ResetMassData();
    // Box2D gives static and kinematic bodies no mass, so there is nothing to override.
    if (settings_.type != BodyType::Dynamic) return;
    b2MassData md;
    body_->GetMassData(&md);
    // Box2D's I is about the body origin; keep the inertia about the centre of mass.
    float centralI = md.I - md.mass * b2Dot(md.center, md.center);
    if (settings_.massSet && settings_.mass > 0.0f) {
        if (md.mass > 0.0f) centralI *= settings_.mass / md.mass;
        md.mass = settings_.mass;
    }
    if (settings_.centerSet) md.center = B2(settings_.center);
    md.I = centralI + md.mass * b2Dot(md.center, md.center);
    // No rotational inertia left (no fixture with area, or lost to rounding far off the
    // centre): Box2D would assert on it, so the body does not turn rather than invent one.
    if (!(centralI > 0.0f) || !(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) md.I = 0.0f;
    body_->SetMassData(&md);
}

void RigidBody::SetType(BodyType type) {
    settings_.type = type;
    if (body_ == nullptr) return;
    body_->SetType(ToB2(type));
    // Box2D's SetType resets the mass data from the fixtures, dropping the overrides.
    ApplyMass();
}

Vec2 RigidBody::velocity() const { return body_ ? ToVec(body_->GetLinearVelocity()) : settings_.velocity; }

void RigidBody::SetVelocity(Vec2 v) {
    settings_.velocity = v;
    if (body_ != nullptr) body_->SetLinearVelocity(B2(v));
}

float RigidBody::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : settings_.angularVelocity;
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    settings_.angularVelocity = degreesPerSecond;
    if (body_ != nullptr) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void RigidBody::AddImpulse(Vec2 impulse) {
    // Without a body the impulse is lost, not stored. The `true` wakes a sleeping body.
    if (body_ != nullptr) body_->ApplyLinearImpulseToCenter(B2(impulse), true);
}

void RigidBody::AddImpulseAtPoint(Vec2 impulse, Vec2 worldPoint) {
    if (body_ != nullptr) body_->ApplyLinearImpulse(B2(impulse), B2(worldPoint), true);
}

void RigidBody::AddTorqueImpulse(float impulse) {
    if (body_ != nullptr) body_->ApplyAngularImpulse(impulse, true);
}

float RigidBody::mass() const { return body_ ? body_->GetMass() : settings_.mass; }

void RigidBody::SetMass(float kg) {
    settings_.massSet = true;
    settings_.mass = kg;
    ApplyMass();
}

void RigidBody::UseAutoMass() {
    settings_.massSet = false;
    // Needed here because ApplyMass returns early when no override is left; if a centre is set,
    // ApplyMass puts it back.
    if (body_ != nullptr) body_->ResetMassData();
    ApplyMass();
}

float RigidBody::inertia() const {
    if (body_ == nullptr) return 0.0f;
    const b2Vec2 c = body_->GetLocalCenter();
    // GetInertia is about the body origin, so the centre's share comes off, as in ApplyMass.
    return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

Vec2 RigidBody::centerOfMass() const { return body_ ? ToVec(body_->GetLocalCenter()) : settings_.center; }

void RigidBody::SetCenterOfMass(Vec2 local) {
    settings_.centerSet = true;
    settings_.center = local;
    ApplyMass();
}

Vec2 RigidBody::worldCenterOfMass() const {
    if (body_ != nullptr) return ToVec(body_->GetWorldCenter());
    // Scale is left out, as in Box2D's body frame: centre (1, 0) on an object at (5, 0) turned 90
    // degrees gives (5, 1).
    return object().position() + Rotate(settings_.center, object().rotation());
}

void RigidBody::SetGravityScale(float scale) {
    settings_.gravityScale = scale;
    if (body_ != nullptr) {
        body_->SetGravityScale(scale);
        // A sleeping body is not integrated and would ignore the new scale until something else
        // woke it.
        body_->SetAwake(true);
    }
}

void RigidBody::SetLinearDrag(float drag) {
    settings_.linearDrag = drag;
    if (body_ != nullptr) body_->SetLinearDamping(drag);
}

void RigidBody::SetAngularDrag(float drag) {
    settings_.angularDrag = drag;
    if (body_ != nullptr) body_->SetAngularDamping(drag);
}

void RigidBody::SetFixedRotation(bool fixed) {
    settings_.fixedRotation = fixed;
    if (body_ == nullptr) return;
    // When the flag changes, Box2D zeroes the spin and resets the mass data, hence ApplyMass after
    // it.
    body_->SetFixedRotation(fixed);
    ApplyMass();
}

void RigidBody::SetBullet(bool on) {
    settings_.bullet = on;
    if (body_ != nullptr) body_->SetBullet(on);
}

bool RigidBody::IsAwake() const { return body_ != nullptr && body_->IsAwake(); }

void RigidBody::WakeUp() {
    if (body_ != nullptr) body_->SetAwake(true);
}

void RigidBody::Sleep() {
    // Putting a body to sleep also zeroes its velocities in Box2D; settings_ keeps the last ones
    // set.
    if (body_ != nullptr) body_->SetAwake(false);
}

Vec2 RigidBody::position() const { return body_ ? ToVec(body_->GetPosition()) : object().position(); }

// Not wrapped: a body that has made one and a quarter turns reads 450.
float RigidBody::rotation() const { return body_ ? body_->GetAngle() * kRadToDeg : object().rotation(); }

}  // namespace hh
