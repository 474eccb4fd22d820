// The 2D physics world: one Box2D world stepped at the engine's fixed step, the registry of
// rigid bodies, colliders, hinge joints and 3D effect bodies, and the queue of begin-contacts.
// Game code is never called from inside a Box2D step: contacts are queued while the world
// steps and handed out by DeliverContacts() afterwards, in the order Box2D reported them.
// Units: metres, kilograms, seconds; y up; angles at this interface in degrees.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/math.hpp"

class b2Body;
class b2World;

namespace hh {

class Body3D;
class Collider;
class Engine;
class HingeJoint;
class RigidBody;
class SceneObject;
struct Contact;

// How hard Box2D works each step. A scene with many bodies that never move fast (the dance
// party's stage) can ask for fewer solver passes and no continuous collision; every scene load
// puts the defaults back.
struct SolverSettings {
    int velocityIterations = 8;
    int positionIterations = 3;
    bool continuous = true;  // sweeps fast bodies so they cannot tunnel through thin walls
};

class PhysicsWorld {
public:

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // m/s², (0, -9.81) by default. Also pulls 3D effect bodies (its z part is 0).
    Vec2 gravity() const;
    void SetGravity(Vec2 g);

    // A fresh Box2D world in place of this one, with the same gravity, when it holds no body
    // (nor joint) any more; false, and nothing changed, otherwise. A scene load starts each scene
    // on a fresh world: Box2D's own order of pairs and contacts follows the bodies made and
    // destroyed before, so otherwise the same scene from the same state could play differently
    // after another scene than first thing.
    bool Renew();

    const SolverSettings& solver() const { return solver_; }
    void SetSolver(const SolverSettings& settings);

    // Advances the world by `dt` seconds, writes the moved bodies' poses back into their
    // objects (parents before children), then moves the 3D effect bodies.
    void Step(float dt);
    // Hands the begin-contacts queued by the last Step to game code, then empties the queue.
    void DeliverContacts();

    // Box2D bodies in the world: rigid bodies plus the static bodies of colliders that have
    // no rigid body above them.
    int bodyCount() const;
    // Pairs of colliders Box2D is tracking: those whose bounding boxes (grown by Box2D's margin)
    // overlap, touching or not, and which no filter rules out. Each costs a narrow-phase test
    // every step.
    int contactCount() const;
    // Begin-contacts waiting for DeliverContacts().
    int pendingContactCount() const;

    // Off by default. While on, each Step reads the clock around Box2D's own step (b2World::Step
    // alone: no write-back, no contact delivery) and adds its wall time to stepNanoseconds(), so
    // a benchmark can set the rest of the frame against it.
    void SetStepTiming(bool on) { timeSteps_ = on; }
    long long stepNanoseconds() const { return stepNanoseconds_; }

private:
    friend class Body3D;
    friend class Collider;
    friend class HingeJoint;
    friend class RigidBody;
    friend class ScratchWorld;
    struct Impl;

    b2World& world();
    const b2World& world() const;
    b2Body& ground();  // static anchor for hinges pinned to a fixed world point
    // Drops queued contacts that name `collider` (it is going away).
    void ForgetCollider(const Collider& collider);

    void WriteBack();
    void StepBodies3D(float dt);
    // Delivery of queued contact `index` to one of its two sides.
    bool StillLive(size_t index) const;
    void DeliverSide(size_t index, bool sideA);
    void DeliverTo(SceneObject& object, const Contact& contact, bool trigger, size_t index);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    // Registration order is the stable iteration order.
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<HingeJoint*> hinges_;
    std::vector<Body3D*> bodies3d_;
    SolverSettings solver_;
    bool timeSteps_ = false;
    long long stepNanoseconds_ = 0;
};

}  // namespace hh
