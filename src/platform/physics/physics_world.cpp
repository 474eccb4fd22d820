/*
 * Steps the Box2D world and turns what it reports into calls on scene components. During Step the
 * listener in Impl only appends begin-contacts to a queue; the moved poses are then written to the
 * scene objects and the 3D bodies advanced. DeliverContacts later walks the queue by index and
 * calls the components on both sides, checking before each call that both colliders are still
 * live. A collider that goes away is nulled in the queue, not erased, so the indices of a running
 * delivery stay valid.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include <box2d/box2d.h>

#include "platform/core/engine.hpp"
#include "platform/physics/body_3d.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/contact.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {

namespace {

// A begin-contact as Box2D reported it, kept until DeliverContacts.
struct QueuedContact {
    Collider* a = nullptr;
    Collider* b = nullptr;
    Vec2 point;
    Vec2 normal;    // from a toward b (Box2D's manifold normal); zero for triggers
    Vec2 velocityA; // at `point`, before the step resolved the contact
    Vec2 velocityB;
    bool trigger = false;
};

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

Vec2 ToVec(b2Vec2 v) { return {v.x, v.y}; }

// The null test comes first because ForgetCollider leaves null sides in the queue.
bool Live(const Collider* c) {
    return c != nullptr && !c->object().destroyed() && c->object().activeInHierarchy();
}

// A first reservation, not a limit: a step with more contacts makes the vector grow.
constexpr size_t kQueueCapacity = 256;

}  // namespace

// The world holds raw pointers to this object as its listener, so it must keep one address; Renew
// therefore builds a new Impl instead of assigning to the old one.
struct PhysicsWorld::Impl : b2ContactListener, b2DestructionListener {
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* ground = nullptr;
    std::vector<QueuedContact> queue;

    Impl() {
        queue.reserve(kQueueCapacity);
        b2BodyDef def;
        def.type = b2_staticBody;
        // Has no fixtures, so nothing collides with it, but it counts as a body: bodyCount and
        // Renew allow for one extra.
        ground = world.CreateBody(&def);
        world.SetContactListener(this);
        world.SetDestructionListener(this);
    }

    // Called by Box2D inside Step: only records.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        QueuedContact q;
        q.a = ColliderOf(fa);
        q.b = ColliderOf(fb);
        if (q.a == nullptr || q.b == nullptr) return;
        q.trigger = fa->IsSensor() || fb->IsSensor();
        // Box2D leaves wm unset when the manifold has no points, so it is read only where n > 0.
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const int n = contact->GetManifold()->pointCount;
        if (n > 0) {
            b2Vec2 p(0.0f, 0.0f);
            // The contact point is the mean of the manifold points: (1, 0) and (3, 0) give (2, 0).
            for (int i = 0; i < n; ++i) p += wm.points[i];
            p *= 1.0f / static_cast<float>(n);
            q.point = ToVec(p);
            q.normal = ToVec(wm.normal);
        } else {
            // Sensors get no manifold points, so the middle of the overlap of the two bounding
            // boxes stands in: spans 0 to 2 and 1 to 4 in x overlap on 1 to 2, giving 1.5.
            const b2AABB& ba = fa->GetAABB(contact->GetChildIndexA());
            const b2AABB& bb = fb->GetAABB(contact->GetChildIndexB());
            const b2Vec2 lo = b2Max(ba.lowerBound, bb.lowerBound);
            const b2Vec2 hi = b2Min(ba.upperBound, bb.upperBound);
            q.point = ToVec(0.5f * (lo + hi));
        }
        const b2Vec2 p(q.point.x, q.point.y);
        // Velocity at the point includes spin: a body turning at 2 rad/s adds 1 m/s at 0.5 m from
        // its centre of mass.
        q.velocityA = ToVec(fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
        q.velocityB = ToVec(fb->GetBody()->GetLinearVelocityFromWorldPoint(p));
        queue.push_back(q);
    }

    // Box2D destroys a body's fixtures and joints with it; clear the handles that point at them.
    void SayGoodbye(b2Fixture* fixture) override {
        // Box2D calls this only for fixtures that go with their body, not for those removed by
        // DestroyFixture.
        if (Collider* c = ColliderOf(fixture)) c->OnFixtureLost();
    }
    void SayGoodbye(b2Joint* joint) override {
        if (auto* h = reinterpret_cast<HingeJoint*>(joint->GetUserData().pointer)) h->OnJointLost();
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::Renew() {
    // The one body allowed is the ground. Undelivered contacts also block the swap, since they
    // live in the Impl being replaced.
    if (impl_->world.GetBodyCount() != 1 || impl_->world.GetJointCount() != 0 || !impl_->queue.empty()) return false;
    const b2Vec2 g = impl_->world.GetGravity();
    impl_ = std::make_unique<Impl>();
    impl_->world.SetGravity(g);
    // The continuous flag is stored in the world and must be set again; the iteration counts are
    // passed to each Step from solver_.
    impl_->world.SetContinuousPhysics(solver_.continuous);
    return true;
}

Vec2 PhysicsWorld::gravity() const { return ToVec(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 g) { impl_->world.SetGravity(b2Vec2(g.x, g.y)); }

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount() - 1; }  // less the ground

int PhysicsWorld::contactCount() const { return impl_->world.GetContactCount(); }

int PhysicsWorld::pendingContactCount() const { return static_cast<int>(impl_->queue.size()); }

b2World& PhysicsWorld::world() { return impl_->world; }

const b2World& PhysicsWorld::world() const { return impl_->world; }

b2Body& PhysicsWorld::ground() { return *impl_->ground; }

void PhysicsWorld::ForgetCollider(const Collider& collider) {
    // One collider can be in several entries, so the whole queue is scanned. One null side is
    // enough for StillLive to drop an entry.
    for (QueuedContact& q : impl_->queue) {
        if (q.a == &collider) q.a = nullptr;
        if (q.b == &collider) q.b = nullptr;
    }
}

void PhysicsWorld::SetSolver(const SolverSettings& settings) {
    solver_ = settings;
    impl_->world.SetContinuousPhysics(settings.continuous);
}

void PhysicsWorld::Step(float dt) {
    if (timeSteps_) {
        const auto start = std::chrono::steady_clock::now();
        impl_->world.Step(dt, solver_.velocityIterations, solver_.positionIterations);
        stepNanoseconds_ += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    } else {
        impl_->world.Step(dt, solver_.velocityIterations, solver_.positionIterations);
    }
    WriteBack();
    StepBodies3D(dt);
}

void PhysicsWorld::WriteBack() {
    // Parents first, so a child's local pose is worked out against its parent's new pose.
    int maxDepth = 0;
    for (RigidBody* rb : bodies_) {
        int d = 0;
        // Counts ancestors: a root object has depth 0, its grandchild 2.
        for (const SceneObject* p = rb->object().parent(); p != nullptr; p = p->parent()) ++d;
        rb->depth_ = d;
        maxDepth = std::max(maxDepth, d);
    }
    // One pass per depth, keeping registration order among bodies of equal depth.
    for (int d = 0; d <= maxDepth; ++d) {
        for (RigidBody* rb : bodies_) {
            const b2Body* b = rb->body_;
            // Static and disabled bodies are not moved by the step, so their objects keep their
            // pose; kinematic ones are written back.
            if (rb->depth_ != d || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
            rb->object().SetWorldPoseFromBody(ToVec(b->GetPosition()), b->GetAngle() * kRadToDeg);
        }
    }
}

void PhysicsWorld::StepBodies3D(float dt) {
    const Vec2 g = gravity();
    for (Body3D* b : bodies3d_) {
        SceneObject& o = b->object();
        if (!o.activeInHierarchy()) continue;
        b->Integrate(dt, g);
        // Read after Integrate, so the move uses the velocity that call leaves. With v = (3, 0,
        // -1) and dt = 0.02 the object shifts 0.06 in x and -0.02 in depth.
        const Vec3 v = b->velocity_;
        o.SetWorldPoseFromBody(o.position() + Vec2(v.x, v.y) * dt, o.rotation() + b->angularVelocity_.z * dt);
        o.SetDepth(o.depth() + v.z * dt);
    }
}

void PhysicsWorld::DeliverContacts() {
    std::vector<QueuedContact>& queue = impl_->queue;
    for (size_t i = 0; i < queue.size(); ++i) {
        DeliverSide(i, true);
        DeliverSide(i, false);
    }
    queue.clear();
}

bool PhysicsWorld::StillLive(size_t index) const {
    // A collider that went away has been cleared from the queue (ForgetCollider).
    const QueuedContact& q = impl_->queue[index];
    return Live(q.a) && Live(q.b);
}

void PhysicsWorld::DeliverSide(size_t index, bool sideA) {
    if (!StillLive(index)) return;
    const QueuedContact& q = impl_->queue[index];
    Collider* self = sideA ? q.a : q.b;
    Collider* other = sideA ? q.b : q.a;
    // The contact as self sees it: the normal points from other toward self and the velocity is
    // self's relative to other. For a normal (0, 1) from a to b, side a gets (0, -1); with
    // velocityA (2, 0) and b at rest, a gets (2, 0) and b gets (-2, 0).
    const Contact contact{self,
                          other,
                          &other->object(),
                          other->attachedBody(),
                          q.point,
                          sideA ? -q.normal : q.normal,
                          sideA ? q.velocityA - q.velocityB : q.velocityB - q.velocityA};
    // This and the lines below read what is needed before the first handler runs, as a handler may
    // destroy self.
    const bool trigger = q.trigger;
    SceneObject& own = self->object();
    RigidBody* rb = self->attachedBody();
    // Stays null when the body sits on the collider's own object, so those components are not
    // called twice.
    SceneObject* bodyObject = rb != nullptr && &rb->object() != &own ? &rb->object() : nullptr;
    DeliverTo(own, contact, trigger, index);
    if (bodyObject != nullptr) DeliverTo(*bodyObject, contact, trigger, index);
}

void PhysicsWorld::DeliverTo(SceneObject& object, const Contact& contact, bool trigger, size_t index) {
    for (int i = 0;; ++i) {
        // A handler may deactivate or destroy either side: the rest of the contact is dropped.
        if (!StillLive(index) || i >= object.componentCount()) return;
        Component* c = &object.component(i);
        if (trigger)
            engine_.Guard(c, "trigger contact", [&] { c->OnTriggerContact(contact); });
        else
            engine_.Guard(c, "collision contact", [&] { c->OnCollisionContact(contact); });
    }
}

}  // namespace hh
