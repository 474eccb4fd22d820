// Base of the 2D colliders: one Box2D fixture on the nearest rigid body at or above the
// collider's object, its shape placed in that body's frame (the child's local position,
// rotation and scale included). With no rigid body above it, the collider makes its own static
// body at its object. A rigid body added later to the object or an ancestor takes the
// colliders below it over. Changing a shape parameter rebuilds the fixture.
// A trigger (Box2D sensor) reports trigger contacts and pushes nothing; otherwise contacts are
// collision contacts. A collider whose object is inactive in the hierarchy collides with
// nothing. Colliders that share a non-zero collision group never touch one another (no contact,
// no push, no trigger), while each still meets every collider outside its group: one group for
// a whole crowd of ragdolls keeps their parts off each other and on the floor.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

class b2Body;
class b2Fixture;
class b2PolygonShape;
struct b2FixtureDef;
struct b2Filter;

namespace hh {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
public:
    // Copies the settings, not the fixture.
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return settings_.isTrigger; }
    void SetTrigger(bool trigger);
    // Shift of the shape in the object's local frame (metres, before the object's scale).
    Vec2 offset() const { return settings_.offset; }
    void SetOffset(Vec2 offset);
    float friction() const { return settings_.friction; }  // Coulomb coefficient, default 0.4
    void SetFriction(float friction);
    float bounciness() const { return settings_.bounciness; }  // restitution, 0 to 1
    void SetBounciness(float bounciness);
    float density() const { return settings_.density; }  // kg/m², default 1
    void SetDensity(float density);
    // 0 (the default, no group) to kMaxCollisionGroup; a value outside is clamped into it.
    int collisionGroup() const { return settings_.group; }
    void SetCollisionGroup(int group);
    static constexpr int kMaxCollisionGroup = 32767;

    // The rigid body this collider is part of; nullptr when it has its own static body.
    RigidBody* attachedBody() const { return body_; }
    // False while the shape is degenerate (zero size, fewer than three distinct points).
    bool hasFixture() const { return fixture_ != nullptr; }

    void OnAttach() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnTransformChanged() override;

protected:
    Collider() = default;

    // Maps a point of the collider object's local frame into the body's frame.
    struct ShapeFrame {
        Vec2 origin;         // the object's origin in the body's frame
        float degrees = 0;   // the object's rotation relative to the body
        Vec2 scale{1, 1};    // the object's world scale
        Vec2 Apply(Vec2 local) const { return origin + Rotate({local.x * scale.x, local.y * scale.y}, degrees); }
        float RadiusScale() const;
        bool Near(const ShapeFrame& o) const;
    };

    // Makes this collider's shape on `body` with `def` (materials, filter and user data are
    // filled in). Returns nullptr when the shape is degenerate.
    virtual b2Fixture* MakeFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const = 0;
    // Fills `shape` with the convex hull of `points` (body frame). False, leaving it untouched,
    // when there are fewer than three distinct points, more than Box2D takes, or no area.
    static bool SetHull(b2PolygonShape& shape, const Vec2* points, int count);
    // Re-creates the fixture after a shape parameter changed.
    void Rebuild();

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    struct Settings {
        bool isTrigger = false;
        Vec2 offset;
        float friction = 0.4f;
        float bounciness = 0.0f;
        float density = 1.0f;
        int group = 0;
    };

    RigidBody* NearestBody() const;
    // Moves the fixture onto the nearest rigid body, or onto an own static body if none.
    void Home();
    void ReleaseFixture();
    void BuildFixture();
    ShapeFrame FrameNow() const;
    void ApplyMaterial();
    // Box2D's filter for this collider: its group, and nothing at all while inactive.
    b2Filter Filter(bool active) const;
    // Box2D destroyed the fixture with its body (the rigid body is going away).
    void OnFixtureLost();

    Settings settings_;
    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr;
    b2Body* ownBody_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    ShapeFrame frame_;
};

}  // namespace hh
