#include "platform/physics/scratch_world.hpp"

#include <utility>

#include <box2d/box2d.h>

#include "platform/core/engine.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {

namespace {

// A revolute joint's warm-start impulses live in protected members. Naming them through a class
// derived from the joint gives pointers to members of the joint itself, which read and write
// them on any revolute joint.
struct RevoluteImpulses : b2RevoluteJoint {
    static constexpr b2Vec2 b2RevoluteJoint::*kLinear = &RevoluteImpulses::m_impulse;
    static constexpr float b2RevoluteJoint::*kMotor = &RevoluteImpulses::m_motorImpulse;
    static constexpr float b2RevoluteJoint::*kLower = &RevoluteImpulses::m_lowerImpulse;
    static constexpr float b2RevoluteJoint::*kUpper = &RevoluteImpulses::m_upperImpulse;

    static void Carry(const b2RevoluteJoint& from, b2RevoluteJoint& to) {
        to.*kLinear = from.*kLinear;
        to.*kMotor = from.*kMotor;
        to.*kLower = from.*kLower;
        to.*kUpper = from.*kUpper;
    }
};

// The static fixtures (solid, not the copied bodies') whose boxes meet the query box.
struct FixedQuery : b2QueryCallback {
    std::array<const b2Fixture*, ScratchWorld::kMaxFixed> found{};
    int count = 0;
    std::span<b2Body* const> skip;

    bool ReportFixture(b2Fixture* fixture) override {
        const b2Body* b = fixture->GetBody();
        if (fixture->IsSensor() || b->GetType() != b2_staticBody) return true;
        for (const b2Body* s : skip)
            if (s == b) return true;
        for (int i = 0; i < count; ++i)
            if (found[static_cast<size_t>(i)] == fixture) return true;
        found[static_cast<size_t>(count++)] = fixture;
        return count < ScratchWorld::kMaxFixed;
    }
};

Vec2 ToVec(b2Vec2 v) { return {v.x, v.y}; }

// A solid fixture as `f` is, for a body of the copy; its density is left to the caller (a
// fixed solid's copy has none, as it always had).
b2FixtureDef SolidLike(const b2Fixture& f) {
    b2FixtureDef fd;
    fd.shape = f.GetShape();
    fd.friction = f.GetFriction();
    fd.restitution = f.GetRestitution();
    fd.restitutionThreshold = f.GetRestitutionThreshold();
    fd.filter = f.GetFilterData();
    return fd;
}

}  // namespace

struct ScratchWorld::Impl {
    b2World world{b2Vec2(0.0f, -9.81f)};
    std::array<b2Body*, kMaxBodies> bodies{};
    // Static bodies of this copy: fixed points of hinges and the solids near the bodies.
    std::array<b2Body*, kMaxFixed + kMaxBodies> fixed{};
    int fixedCount = 0;

    void Clear() {
        for (b2Body*& b : bodies)
            if (b != nullptr) world.DestroyBody(std::exchange(b, nullptr));
        for (int i = 0; i < fixedCount; ++i) world.DestroyBody(std::exchange(fixed[static_cast<size_t>(i)], nullptr));
        fixedCount = 0;
    }

    // A static body standing where `real` stands (the ground of a pinned hinge, a wall).
    b2Body* FixedLike(const b2Body& real) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = real.GetPosition();
        def.angle = real.GetAngle();
        b2Body* b = world.CreateBody(&def);
        fixed[static_cast<size_t>(fixedCount++)] = b;
        return b;
    }
};

ScratchWorld::ScratchWorld() : impl_(std::make_unique<Impl>()) {}

ScratchWorld::~ScratchWorld() = default;

bool ScratchWorld::Copy(const PhysicsWorld& from, std::span<RigidBody* const> bodies, float margin) {
    impl_->Clear();
    count_ = 0;
    if (bodies.size() > static_cast<size_t>(kMaxBodies)) return false;
    std::array<b2Body*, kMaxBodies> real{};
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i] == nullptr || bodies[i]->body_ == nullptr) return false;
        real[i] = bodies[i]->body_;
    }
    solver_ = from.solver();
    CopyBodies(from.world(), std::span<b2Body* const>(real.data(), bodies.size()), margin);
    return true;
}

void ScratchWorld::CopyFrom(const ScratchWorld& other) {
    impl_->Clear();
    count_ = 0;
    solver_ = other.solver_;
    // The other copy holds only the solids it took near its bodies: take them all.
    constexpr float kEverything = 1e4f;
    CopyBodies(other.impl_->world, std::span<b2Body* const>(other.impl_->bodies.data(), static_cast<size_t>(other.count_)),
               kEverything);
}

void ScratchWorld::ReleaseFixedHinges() {
    Impl& s = *impl_;
    for (int i = 0; i < count_; ++i) {
        b2JointEdge* e = s.bodies[static_cast<size_t>(i)]->GetJointList();
        while (e != nullptr) {
            b2JointEdge* next = e->next;
            if (e->other->GetType() == b2_staticBody) s.world.DestroyJoint(e->joint);
            e = next;
        }
    }
}

void ScratchWorld::CopyBodies(const b2World& world, std::span<b2Body* const> real, float margin) {
    Impl& s = *impl_;
    if (!primed_) {
        // Box2D scales the impulses a hinge carries into a step by the ratio of that step to
        // the one before; a world that has never stepped has none, and would drop them. One
        // empty step of the game's length gives the copies the same start as the game's.
        s.world.Step(Engine::kFixedStep, 1, 1);
        primed_ = true;
    }
    const int n = static_cast<int>(real.size());
    s.world.SetGravity(world.GetGravity());
    s.world.SetContinuousPhysics(solver_.continuous);

    // The bodies, with their solid fixtures and their mass as the game set it.
    b2AABB box;
    bool boxSet = false;
    for (int i = 0; i < n; ++i) {
        const b2Body& r = *real[static_cast<size_t>(i)];
        b2BodyDef def;
        def.type = r.GetType();
        def.position = r.GetPosition();
        def.angle = r.GetAngle();
        def.linearVelocity = r.GetLinearVelocity();
        def.angularVelocity = r.GetAngularVelocity();
        def.linearDamping = r.GetLinearDamping();
        def.angularDamping = r.GetAngularDamping();
        def.gravityScale = r.GetGravityScale();
        def.fixedRotation = r.IsFixedRotation();
        def.bullet = r.IsBullet();
        def.allowSleep = r.IsSleepingAllowed();
        def.awake = r.IsAwake();
        def.enabled = r.IsEnabled();
        b2Body* b = s.world.CreateBody(&def);
        s.bodies[static_cast<size_t>(i)] = b;
        for (const b2Fixture* f = r.GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            b2FixtureDef fd = SolidLike(*f);
            fd.density = f->GetDensity();
            b->CreateFixture(&fd);
            for (int c = 0; c < f->GetShape()->GetChildCount(); ++c) {
                const b2AABB& a = f->GetAABB(c);
                if (boxSet) {
                    box.Combine(a);
                } else {
                    box = a;
                    boxSet = true;
                }
            }
        }
        b2MassData mass;
        r.GetMassData(&mass);
        b->SetMassData(&mass);
        // Box2D's velocity is the centre of mass's; moving the centre (the mass data above)
        // shifted it, so it is set again.
        b->SetLinearVelocity(r.GetLinearVelocity());
        b->SetAngularVelocity(r.GetAngularVelocity());
    }
    count_ = n;

    auto indexOf = [&](const b2Body* b) {
        for (int i = 0; i < n; ++i)
            if (real[static_cast<size_t>(i)] == b) return i;
        return -1;
    };

    // The hinges: between two copied bodies (once each) or from one to a fixed point.
    for (int i = 0; i < n; ++i) {
        for (b2JointEdge* e = real[static_cast<size_t>(i)]->GetJointList(); e != nullptr; e = e->next) {
            if (e->joint->GetType() != e_revoluteJoint) continue;
            auto& j = *static_cast<b2RevoluteJoint*>(e->joint);  // its getters are not const; only read
            const int a = indexOf(j.GetBodyA());
            const int b = indexOf(j.GetBodyB());
            const int other = a == i ? b : a;
            const b2Body* otherReal = a == i ? j.GetBodyB() : j.GetBodyA();
            if (other >= 0 && other < i) continue;  // made from the other body's side
            if (other < 0 && otherReal->GetType() != b2_staticBody) continue;
            if (other < 0 && s.fixedCount >= static_cast<int>(s.fixed.size())) continue;
            b2Body* fixedSide = other < 0 ? s.FixedLike(*otherReal) : nullptr;
            b2RevoluteJointDef def;
            def.bodyA = a >= 0 ? s.bodies[static_cast<size_t>(a)] : fixedSide;
            def.bodyB = b >= 0 ? s.bodies[static_cast<size_t>(b)] : fixedSide;
            def.localAnchorA = j.GetLocalAnchorA();
            def.localAnchorB = j.GetLocalAnchorB();
            def.referenceAngle = j.GetReferenceAngle();
            def.enableLimit = j.IsLimitEnabled();
            def.lowerAngle = j.GetLowerLimit();
            def.upperAngle = j.GetUpperLimit();
            def.enableMotor = j.IsMotorEnabled();
            def.motorSpeed = j.GetMotorSpeed();
            def.maxMotorTorque = j.GetMaxMotorTorque();
            def.collideConnected = j.GetCollideConnected();
            auto* copy = static_cast<b2RevoluteJoint*>(s.world.CreateJoint(&def));
            RevoluteImpulses::Carry(j, *copy);
        }
    }

    // The fixed solids near the bodies (side walls, the floor).
    if (boxSet) {
        FixedQuery query;
        query.skip = real;
        box.lowerBound -= b2Vec2(margin, margin);
        box.upperBound += b2Vec2(margin, margin);
        world.QueryAABB(&query, box);
        for (int k = 0; k < query.count && s.fixedCount < static_cast<int>(s.fixed.size()); ++k) {
            const b2Fixture& f = *query.found[static_cast<size_t>(k)];
            b2Body* b = s.FixedLike(*f.GetBody());
            const b2FixtureDef fd = SolidLike(f);
            b->CreateFixture(&fd);
        }
    }
}

void ScratchWorld::Step(float dt) { impl_->world.Step(dt, solver_.velocityIterations, solver_.positionIterations); }

b2Body& ScratchWorld::body(int i) const { return *impl_->bodies[static_cast<size_t>(i)]; }

Vec2 ScratchWorld::position(int i) const { return ToVec(body(i).GetPosition()); }

float ScratchWorld::rotation(int i) const { return body(i).GetAngle() * kRadToDeg; }

Vec2 ScratchWorld::up(int i) const { return ToVec(body(i).GetWorldVector(b2Vec2(0.0f, 1.0f))); }

Vec2 ScratchWorld::right(int i) const { return ToVec(body(i).GetWorldVector(b2Vec2(1.0f, 0.0f))); }

Vec2 ScratchWorld::WorldPoint(int i, Vec2 local) const { return ToVec(body(i).GetWorldPoint(b2Vec2(local.x, local.y))); }

Vec2 ScratchWorld::worldCenterOfMass(int i) const { return ToVec(body(i).GetWorldCenter()); }

float ScratchWorld::mass(int i) const { return body(i).GetMass(); }

Vec2 ScratchWorld::velocity(int i) const { return ToVec(body(i).GetLinearVelocity()); }

void ScratchWorld::SetVelocity(int i, Vec2 v) { body(i).SetLinearVelocity(b2Vec2(v.x, v.y)); }

void ScratchWorld::AddImpulse(int i, Vec2 impulse) { body(i).ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true); }

}  // namespace hh
