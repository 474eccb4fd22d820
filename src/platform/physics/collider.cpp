/*
 * Keeps one Box2D fixture in step with a scene object, on the nearest rigid body or on a static
 * body the collider owns. Home picks the body, FrameNow expresses the object's pose in that body's
 * frame, and BuildFixture hands both to the subclass's MakeFixture. Offset and density changes go
 * through Rebuild, while friction, bounciness, trigger and group are written to the live fixture.
 * Until OnAttach sets world_, the setters only store their values.
 */
#include "platform/physics/collider.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <box2d/box2d.h>

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {

namespace {

// Relative poses are recomputed from world poses, so allow for rounding before rebuilding a
// fixture (a rebuild restarts its contacts).
constexpr float kPoseTolerance = 1e-5f;

// Smallest polygon Box2D can take the centroid of without losing it to rounding (m²).
constexpr float kMinPolygonArea = 1e-5f;

// Positive when o, a, b turn left, negative when they turn right, zero when they lie on one line.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

bool Collider::SetHull(b2PolygonShape& shape, const Vec2* points, int count) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    // Weld near points as b2PolygonShape::Set does, so its own checks cannot fail.
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    // Squared because it is compared with squared distances: with a slop of 0.005 m, points closer
    // than 0.0025 m merge into the first of them.
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int i = 0; i < count; ++i) {
        const b2Vec2 v(points[i].x, points[i].y);
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        bool unique = true;
        for (int j = 0; j < n && unique; ++j) unique = b2DistanceSquared(v, ps[j]) >= weld;
        if (unique) ps[n++] = v;
    }
    if (n < 3) return false;
    // Area of the convex hull (monotone chain) to reject collinear sets.
    b2Vec2 sorted[b2_maxPolygonVertices];
    for (int i = 0; i < n; ++i) {  // insertion sort by (x, y): at most 8 points
        int j = i;
        for (; j > 0 && (ps[i].x < sorted[j - 1].x || (ps[i].x == sorted[j - 1].x && ps[i].y < sorted[j - 1].y)); --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = ps[i];
    }
    b2Vec2 hull[2 * b2_maxPolygonVertices];
    int k = 0;
    // Lower chain, left to right: a point that does not make a left turn is popped, which also
    // removes collinear ones.
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0f) --k;
        hull[k++] = sorted[i];
    }
    // Upper chain, right to left. The bound k + 1 stops the loop from popping the end of the lower
    // chain.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0f) --k;
        hull[k++] = sorted[i];
    }
    float area2 = 0.0f;
    // Shoelace sum, twice the area. The chain ends on its starting point, so it has k - 1 corners:
    // a unit square gives k = 5 and area2 = 2.
    for (int i = 0; i + 1 < k; ++i) area2 += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
    if (k - 1 < 3 || 0.5f * area2 <= kMinPolygonArea) return false;
    shape.Set(ps, n);
    return true;
}

// Absolute values keep a mirrored object's radius positive: scale (-2, 1) gives 2.
float Collider::ShapeFrame::RadiusScale() const { return std::max(std::fabs(scale.x), std::fabs(scale.y)); }

bool Collider::ShapeFrame::Near(const ShapeFrame& o) const {
    return std::fabs(origin.x - o.origin.x) <= kPoseTolerance && std::fabs(origin.y - o.origin.y) <= kPoseTolerance &&
           std::fabs(degrees - o.degrees) <= kPoseTolerance * kRadToDeg &&
           std::fabs(scale.x - o.scale.x) <= kPoseTolerance && std::fabs(scale.y - o.scale.y) <= kPoseTolerance;
}

// The body, fixture and world pointers stay null, so two colliders never share a fixture; the copy
// gets its own in OnAttach.
Collider::Collider(const Collider& other) : Component(other), settings_(other.settings_) {}

Collider::~Collider() {
    if (world_ == nullptr) return;
    // Goes before DestroyBody, which would free the fixture too and leave fixture_ dangling.
    ReleaseFixture();
    if (ownBody_ != nullptr) world_->world().DestroyBody(ownBody_);
    ownBody_ = nullptr;
    std::erase(world_->colliders_, this);
    world_->ForgetCollider(*this);
}

void Collider::OnAttach() {
    world_ = &engine().physics();
    world_->colliders_.push_back(this);
    Home();
}

RigidBody* Collider::NearestBody() const { return object().GetComponentInParent<RigidBody>(); }

// Safe to repeat: an own static body is destroyed once a rigid body is found, created only when
// neither exists, and otherwise kept.
void Collider::Home() {
    // Must come before body_ changes, because the release updates the mass of the body that the
    // fixture is leaving.
    ReleaseFixture();
    body_ = NearestBody();
    if (body_ != nullptr && ownBody_ != nullptr) {
        world_->world().DestroyBody(ownBody_);
        ownBody_ = nullptr;
    } else if (body_ == nullptr && ownBody_ == nullptr) {
        const SceneObject& o = object();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(o.position().x, o.position().y);
        def.angle = o.rotation() * kDegToRad;
        def.enabled = o.activeInHierarchy();
        ownBody_ = world_->world().CreateBody(&def);
    }
    BuildFixture();
}

// The offset is turned back by the body's rotation. With the object at (3, 0) and the body at (1,
// 0), both at 90 degrees, the origin is (0, -2) and the relative rotation 0. Scale goes into the
// shape, since a Box2D body has none.
Collider::ShapeFrame Collider::FrameNow() const {
    const SceneObject& o = object();
    ShapeFrame f;
    f.scale = o.lossyScale();
    if (body_ == nullptr) return f;  // own body sits at the object's pose
    const SceneObject& b = body_->object();
    f.origin = Rotate(o.position() - b.position(), -b.rotation());
    f.degrees = o.rotation() - b.rotation();
    return f;
}

void Collider::ReleaseFixture() {
    if (fixture_ == nullptr) return;
    fixture_->GetBody()->DestroyFixture(fixture_);
    fixture_ = nullptr;
    if (body_ != nullptr) body_->ApplyMass();
}

void Collider::BuildFixture() {
    b2Body* target = body_ != nullptr ? body_->body_ : ownBody_;
    if (target == nullptr) return;
    // Remembered as the pose the fixture was built with; OnTransformChanged compares against it.
    frame_ = FrameNow();
    b2FixtureDef def;
    def.friction = settings_.friction;
    def.restitution = settings_.bounciness;
    def.density = settings_.density;
    def.isSensor = settings_.isTrigger;
    def.filter = Filter(object().activeInHierarchy());
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = MakeFixture(*target, def, frame_);
    // Runs even when MakeFixture returned null, so the mass matches the fixtures the body really
    // has.
    if (body_ != nullptr) body_->ApplyMass();
}

void Collider::Rebuild() {
    if (world_ == nullptr) return;  // not on an object yet: the settings wait for OnAttach
    ReleaseFixture();
    BuildFixture();
}

// Only clears the pointers: the fixture is already freed, so ReleaseFixture must not be called on
// it.
void Collider::OnFixtureLost() {
    fixture_ = nullptr;
    body_ = nullptr;
}

void Collider::OnActiveChanged(bool activeInHierarchy) {
    if (ownBody_ != nullptr) ownBody_->SetEnabled(activeInHierarchy);
    // A fixture on a shared rigid body cannot be disabled by itself, so its filter shuts it out
    // instead.
    if (fixture_ != nullptr) fixture_->SetFilterData(Filter(activeInHierarchy));
}

b2Filter Collider::Filter(bool active) const {
    b2Filter f;
    // A negative Box2D group: fixtures of the same group never collide, whatever else says.
    f.groupIndex = static_cast<int16_t>(-settings_.group);
    if (!active) f.maskBits = 0;  // collides with nothing
    return f;
}

void Collider::SetCollisionGroup(int group) {
    settings_.group = std::clamp(group, 0, kMaxCollisionGroup);
    // Refiltering drops the contacts the group now rules out; Box2D finds new pairs next step.
    if (fixture_ != nullptr) fixture_->SetFilterData(Filter(object().activeInHierarchy()));
}

void Collider::OnTransformChanged() {
    if (world_ == nullptr) return;
    if (NearestBody() != body_) {  // re-parented under (or away from) a rigid body
        Home();
        return;
    }
    // The own body follows the object, so after this only a change of scale can make the frame
    // differ.
    if (ownBody_ != nullptr) {
        const SceneObject& o = object();
        ownBody_->SetTransform(b2Vec2(o.position().x, o.position().y), o.rotation() * kDegToRad);
    }
    // When the object moves together with its rigid body the relative pose stays put, and the
    // fixture keeps its contacts.
    if (!FrameNow().Near(frame_)) Rebuild();
}

// Existing contacts keep the friction and restitution they were mixed with; new contacts take the
// new values.
void Collider::ApplyMaterial() {
    if (fixture_ == nullptr) return;
    fixture_->SetFriction(settings_.friction);
    fixture_->SetRestitution(settings_.bounciness);
    fixture_->SetSensor(settings_.isTrigger);
}

void Collider::SetTrigger(bool trigger) {
    settings_.isTrigger = trigger;
    ApplyMaterial();
}

void Collider::SetOffset(Vec2 offset) {
    settings_.offset = offset;
    Rebuild();
}

void Collider::SetFriction(float friction) {
    settings_.friction = friction;
    ApplyMaterial();
}

void Collider::SetBounciness(float bounciness) {
    settings_.bounciness = bounciness;
    ApplyMaterial();
}

void Collider::SetDensity(float density) {
    settings_.density = density;
    Rebuild();  // the body's mass follows
}

}  // namespace hh
