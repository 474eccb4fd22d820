// A private Box2D world for looking ahead: a copy of a few bodies of the game's world (their
// solid fixtures, mass, damping and gravity scale, the hinges among them and to fixed points,
// with the impulses those hinges carry now) and of the fixed solids near them, stepped on its
// own. The game's world is only read: stepping or pushing the copy never touches it, so a run
// is the same bit for bit with or without a look-ahead.
//
// Each Copy destroys the bodies of the one before. Box2D keeps their memory in the world's
// block allocator, so once a first copy has been made, copies and steps never reach the heap.
// Units: metres, kilograms, seconds; angles in degrees at this interface.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "platform/core/math.hpp"
#include "platform/physics/physics_world.hpp"

class b2Body;
class b2World;

namespace hh {

class RigidBody;

class ScratchWorld {
public:
    static constexpr int kMaxBodies = 8;
    // Fixed solids copied at most (the nearest in the world's order); more are left out.
    static constexpr int kMaxFixed = 16;

    ScratchWorld();
    ~ScratchWorld();
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;

    // Copies `bodies` as they are now (index i below is bodies[i]; at most kMaxBodies), the
    // enabled hinges between two of them or from one of them to a fixed point, and the solid
    // fixtures of static bodies within `margin` metres of them. Triggers are left out: they
    // push nothing. False, with nothing copied, when a body has no Box2D body or there are too
    // many. The gravity and solver settings are the world's.
    bool Copy(const PhysicsWorld& from, std::span<RigidBody* const> bodies, float margin);
    // The same from another look-ahead copy: its bodies (same indexes), hinges and solids.
    void CopyFrom(const ScratchWorld& other);
    // Lets go of every hinge from a body to a fixed point (a hand's grip).
    void ReleaseFixedHinges();

    // Advances the copy by `dt` seconds.
    void Step(float dt);

    int bodyCount() const { return count_; }
    Vec2 position(int i) const;  // the body's origin (its object's position)
    float rotation(int i) const; // degrees
    Vec2 up(int i) const;        // the body's +y axis in the world
    Vec2 right(int i) const;
    Vec2 WorldPoint(int i, Vec2 local) const;
    Vec2 worldCenterOfMass(int i) const;
    float mass(int i) const;
    Vec2 velocity(int i) const;
    void SetVelocity(int i, Vec2 v);
    void AddImpulse(int i, Vec2 impulse);  // N·s at the centre of mass

private:
    struct Impl;
    b2Body& body(int i) const;
    void CopyBodies(const b2World& world, std::span<b2Body* const> real, float margin);

    std::unique_ptr<Impl> impl_;
    int count_ = 0;
    bool primed_ = false;
    SolverSettings solver_;
};

}  // namespace hh
