// 2D physics on Box2D: contacts delivered after the step, inactive objects out of contact,
// collision groups, hinge joints, body settings in the game's units, template copies, 3D effect bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/body_3d.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/physics/contact.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/polygon_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::SceneTest;

// Records every contact it is handed, and checks the physics step is already over: the body's
// pose has been written back into its object by then.
class ContactLog : public ComponentOf<ContactLog> {
public:
    std::vector<Contact> triggers;
    std::vector<Contact> collisions;
    bool throwFirst = false;       // throws instead of recording (the next handler must still run)
    bool deactivateOther = false;  // switches the other side off from inside the handler
    bool sawStaleBody = false;

    void OnTriggerContact(const Contact& c) override { Handle(c, triggers); }
    void OnCollisionContact(const Contact& c) override { Handle(c, collisions); }

private:
    void Handle(const Contact& c, std::vector<Contact>& into) {
        if (const RigidBody* rb = object().GetComponentInParent<RigidBody>())
            if (!(rb->position() == rb->object().position())) sawStaleBody = true;
        if (throwFirst) throw std::runtime_error("handler failed");
        into.push_back(c);
        if (deactivateOther) c.otherObject->SetActive(false);
    }
};

SceneObject& Floor(Engine& e, Vec2 at = {0, 0}) {
    SceneObject& floor = e.CreateObject("floor");
    floor.SetPosition(at);
    floor.AddComponent<BoxCollider>(Vec2{20, 1});
    return floor;
}

SceneObject& Ball(Engine& e, Vec2 at, const char* name = "ball") {
    SceneObject& ball = e.CreateObject(name);
    ball.SetPosition(at);
    ball.AddComponent<RigidBody>();
    ball.AddComponent<CircleCollider>(0.25f);
    return ball;
}

float Dist(Vec2 a, Vec2 b) { return (a - b).Length(); }

// Height after `steps` fixed steps of free fall from rest at `y0`: Box2D's semi-implicit Euler
// adds g dt to the speed, then the speed times dt to the position, so the drop is
// g dt^2 n (n + 1) / 2 rather than g t^2 / 2.
float FreeFall(float y0, int steps) {
    const float dt = 1.0f / 60.0f;
    return y0 - 9.81f * dt * dt * static_cast<float>(steps * (steps + 1)) / 2.0f;
}

TEST(PhysicsContacts, CollisionAndTriggerBeginDeliveredOnceAfterTheStep) {
    SceneTest t;
    Engine& e = t.engine;
    SceneObject& floor = Floor(e);
    auto& floorLog = floor.AddComponent<ContactLog>();
    SceneObject& zone = e.CreateObject("zone");
    zone.SetPosition({0, 2});
    zone.AddComponent<BoxCollider>(Vec2{4, 0.5f}).SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactLog>();

    // The ball touches through a collider on a child: both objects hear of it.
    SceneObject& ball = e.CreateObject("ball");
    ball.SetPosition({0, 4});
    auto& rb = ball.AddComponent<RigidBody>();
    ball.AddComponent<ContactLog>().throwFirst = true;
    auto& ballLog = ball.AddComponent<ContactLog>();
    SceneObject& foot = e.CreateObject("foot", &ball);
    auto& footCollider = foot.AddComponent<CircleCollider>(0.25f);
    auto& footLog = foot.AddComponent<ContactLog>();
    ASSERT_EQ(footCollider.attachedBody(), &rb);

    t.Run(180);  // falls through the zone, lands and comes to rest

    for (const ContactLog* log : {&floorLog, &zoneLog, &ballLog, &footLog}) EXPECT_FALSE(log->sawStaleBody);
    ASSERT_EQ(zoneLog.triggers.size(), 1u);
    ASSERT_EQ(footLog.triggers.size(), 1u);
    EXPECT_EQ(ballLog.triggers.size(), 1u);
    EXPECT_TRUE(zoneLog.collisions.empty());
    EXPECT_EQ(zoneLog.triggers[0].otherCollider, &footCollider);
    EXPECT_EQ(zoneLog.triggers[0].otherObject, &foot);
    EXPECT_EQ(zoneLog.triggers[0].otherBody, &rb);

    ASSERT_EQ(floorLog.collisions.size(), 1u);
    ASSERT_EQ(footLog.collisions.size(), 1u);
    EXPECT_EQ(ballLog.collisions.size(), 1u);
    const Contact& hit = footLog.collisions[0];
    EXPECT_EQ(hit.collider, &footCollider);
    EXPECT_EQ(hit.otherObject, &floor);
    EXPECT_EQ(hit.otherBody, nullptr);  // the floor is a bare collider
    EXPECT_NEAR(hit.point.y, 0.5f, 0.05f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);  // from the floor toward the ball
    EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2 * 9.81f * 3.25f), 0.2f);  // fell from 4 to 0.75, within a step
    const Contact& seen = floorLog.collisions[0];
    EXPECT_NEAR(seen.normal.y, -1.0f, 1e-4f);
    EXPECT_EQ(seen.relativeVelocity, -hit.relativeVelocity);
    EXPECT_EQ(seen.otherBody, &rb);

    // The throwing handler was logged and did not stop the one after it.
    int errors = 0;
    for (const std::string& line : e.log().Lines())
        if (line.find("error: ContactLog trigger contact: handler failed") != std::string::npos ||
            line.find("error: ContactLog collision contact: handler failed") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(e.physics().pendingContactCount(), 0);
}

TEST(PhysicsContacts, InactiveObjectsTakePartInNoContact) {
    SceneTest t;
    Engine& e = t.engine;
    auto& floorLog = Floor(e).AddComponent<ContactLog>();
    SceneObject& ball = Ball(e, {0, 2});
    ball.SetActive(false);
    t.Run(60);
    EXPECT_EQ(ball.position(), Vec2(0, 2));  // its body is off
    ball.SetActive(true);
    t.Run(60);
    EXPECT_EQ(floorLog.collisions.size(), 1u);

    // A collider on an inactive child of an active body stops colliding: the body falls through.
    SceneObject& holder = e.CreateObject("holder");
    holder.SetPosition({5, 2});
    holder.AddComponent<RigidBody>();
    SceneObject& hand = e.CreateObject("hand", &holder);
    hand.AddComponent<BoxCollider>(Vec2{0.5f, 0.5f});
    hand.SetActive(false);
    t.Run(90);
    EXPECT_NEAR(holder.position().y, FreeFall(2.0f, 90), 1e-3f);
    EXPECT_EQ(floorLog.collisions.size(), 1u);
}

TEST(PhysicsContacts, SwitchedOffBeforeDeliveryIsDropped) {
    SceneTest t;
    Engine& e = t.engine;
    auto& floorLog = Floor(e).AddComponent<ContactLog>();
    floorLog.deactivateOther = true;
    SceneObject& ball = Ball(e, {0, 1.5f});
    auto& ballLog = ball.AddComponent<ContactLog>();
    ballLog.deactivateOther = true;
    t.Run(60);
    // Whichever side heard first switched the other off: the other side's copy was dropped.
    EXPECT_EQ(floorLog.collisions.size() + ballLog.collisions.size(), 1u);
}

TEST(PhysicsContacts, CollidersOfOneGroupNeverTouchWhileOthersDo) {
    // A ball dropped on a floor (a trigger ball through a trigger zone) lands or falls through
    // by the two groups alone.
    struct Case {
        int floorGroup, ballGroup;
        bool trigger;
        bool touch;
    };
    const Case cases[] = {
        {0, 0, false, true},  {1, 1, false, false}, {1, 2, false, true},
        {0, 3, false, true},  {3, 0, false, true},  {2, 2, true, false},
        {2, 5, true, true},   {Collider::kMaxCollisionGroup, Collider::kMaxCollisionGroup, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floorGroup << ", ball " << c.ballGroup << (c.trigger ? ", trigger" : ""));
        SceneTest t;
        Engine& e = t.engine;
        SceneObject& floor = Floor(e);
        floor.GetComponent<Collider>()->SetCollisionGroup(c.floorGroup);
        auto& floorLog = floor.AddComponent<ContactLog>();
        SceneObject& ball = Ball(e, {0, 2});
        auto& collider = *ball.GetComponent<Collider>();
        collider.SetTrigger(c.trigger);
        collider.SetCollisionGroup(c.ballGroup);
        t.Run(60);
        const size_t heard = floorLog.collisions.size() + floorLog.triggers.size();
        EXPECT_EQ(heard, c.touch ? 1u : 0u);
        if (!c.trigger) {  // a trigger ball has fallen on through by now
            EXPECT_EQ(ball.position().y > 0.5f, c.touch) << "at " << ball.position().y;
            EXPECT_EQ(e.physics().contactCount(), c.touch ? 1 : 0);
        }
    }
}

TEST(PhysicsContacts, AGroupHoldsThroughActiveChangesAndCanChangeAtRunTime) {
    SceneTest t;
    Engine& e = t.engine;
    Floor(e).GetComponent<Collider>()->SetCollisionGroup(4);
    SceneObject& ball = Ball(e, {0, 2});
    Collider& collider = *ball.GetComponent<Collider>();
    collider.SetCollisionGroup(4);
    ball.SetActive(false);
    ball.SetActive(true);  // back on: still in the floor's group
    t.Run(60);
    EXPECT_LT(ball.position().y, 0.0f) << "passed through the floor";

    SceneObject& ball2 = Ball(e, {3, 2});
    t.Run(60);
    ASSERT_NEAR(ball2.position().y, 0.75f, 0.02f);
    ball2.GetComponent<Collider>()->SetCollisionGroup(4);  // resting on the floor, now one of its group
    t.Run(30);
    EXPECT_LT(ball2.position().y, 0.5f);

    collider.SetCollisionGroup(-2);
    EXPECT_EQ(collider.collisionGroup(), 0);
    collider.SetCollisionGroup(Collider::kMaxCollisionGroup + 1);
    EXPECT_EQ(collider.collisionGroup(), Collider::kMaxCollisionGroup);
}

TEST(PhysicsBody, SettingsActInTheGamesUnits) {
    SceneTest t;
    Engine& e = t.engine;

    // Gravity scale -1: floats up as fast as it would fall.
    SceneObject& floater = Ball(e, {0, 0});
    floater.GetComponent<RigidBody>()->SetGravityScale(-1.0f);

    // Angular velocity in degrees per second round-trips and turns the object in degrees.
    SceneObject& spinner = Ball(e, {10, 0});
    auto& spin = *spinner.GetComponent<RigidBody>();
    spin.SetGravityScale(0.0f);
    spin.SetAngularVelocity(90.0f);
    EXPECT_NEAR(spin.angularVelocity(), 90.0f, 1e-4f);

    t.Run(60);
    EXPECT_NEAR(floater.position().y, 0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(floater.GetComponent<RigidBody>()->velocity().y, 9.81f, 1e-3f);
    EXPECT_NEAR(spinner.rotation(), 90.0f, 0.01f);
    EXPECT_NEAR(spin.angularVelocity(), 90.0f, 1e-3f);

    // Velocity set replaces; an impulse adds momentum / mass.
    spin.SetVelocity({3, 0});
    EXPECT_EQ(spin.velocity(), Vec2(3, 0));
    spin.AddImpulse(Vec2{0, 2} * spin.mass());
    EXPECT_NEAR(spin.velocity().x, 3.0f, 1e-5f);
    EXPECT_NEAR(spin.velocity().y, 2.0f, 1e-5f);
}

TEST(PhysicsBody, CentreOfMassIsInTheBodysFrameAndKeepsTheMass) {
    SceneTest t;
    Engine& e = t.engine;
    SceneObject& arm = e.CreateObject("arm");
    arm.SetPosition({1, 1});
    auto& rb = arm.AddComponent<RigidBody>();
    arm.AddComponent<BoxCollider>(Vec2{0.2f, 1.0f});
    const float mass = rb.mass();
    const float inertia = rb.inertia();
    EXPECT_NEAR(mass, 0.2f, 1e-5f);  // density 1 × area

    rb.SetCenterOfMass({0, 0.5f});
    arm.SetRotation(90.0f);  // up now points to -x
    EXPECT_NEAR(rb.worldCenterOfMass().x, 0.5f, 1e-5f);
    EXPECT_NEAR(rb.worldCenterOfMass().y, 1.0f, 1e-5f);
    EXPECT_NEAR(rb.mass(), mass, 1e-6f);
    EXPECT_NEAR(rb.inertia(), inertia, 1e-6f);

    // Survives a collider change; a fixed mass holds over it too.
    arm.AddComponent<CircleCollider>(0.3f);
    EXPECT_NEAR(rb.centerOfMass().y, 0.5f, 1e-6f);
    rb.SetMass(2.0f);
    arm.AddComponent<BoxCollider>(Vec2{1, 1});
    EXPECT_NEAR(rb.mass(), 2.0f, 1e-6f);
    EXPECT_NEAR(rb.centerOfMass().y, 0.5f, 1e-6f);
}

TEST(PhysicsBody, MovingAnObjectMovesItsBodiesAndThoseOfItsChildren) {
    SceneTest t;
    Engine& e = t.engine;
    SceneObject& root = e.CreateObject("root");
    auto& rootBody = root.AddComponent<RigidBody>(BodyType::Kinematic);
    SceneObject& child = e.CreateObject("child", &root);
    child.SetLocalPosition({1, 0});
    auto& childBody = child.AddComponent<RigidBody>();
    childBody.SetGravityScale(0.0f);

    root.SetPosition({10, 5});
    root.SetRotation(90.0f);
    EXPECT_EQ(rootBody.position(), Vec2(10, 5));
    EXPECT_NEAR(childBody.position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(childBody.position().y, 6.0f, 1e-5f);
    EXPECT_NEAR(childBody.rotation(), 90.0f, 1e-4f);

    // A bare collider's own static body moves with its object too: the ball lands on it there.
    SceneObject& floor = Floor(e, {0, -50});
    auto& log = floor.AddComponent<ContactLog>();
    floor.SetPosition({30, 0});
    Ball(e, {30, 2});
    t.Run(60);
    EXPECT_EQ(log.collisions.size(), 1u);
}

TEST(PhysicsBody, CollidersMoveOntoABodyAddedLater) {
    SceneTest t;
    Engine& e = t.engine;
    SceneObject& crate = e.CreateObject("crate");
    crate.SetPosition({0, 3});
    auto& box = crate.AddComponent<BoxCollider>(Vec2{1, 1});
    SceneObject& lid = e.CreateObject("lid", &crate);
    lid.SetLocalPosition({0, 0.6f});
    auto& lidShape = lid.AddComponent<PolygonCollider>(std::vector<Vec2>{{-0.5f, 0}, {0.5f, 0}, {0, 0.3f}});
    EXPECT_EQ(e.physics().bodyCount(), 2);  // each bare collider has its own static body
    EXPECT_EQ(box.attachedBody(), nullptr);

    auto& rb = crate.AddComponent<RigidBody>();
    EXPECT_EQ(e.physics().bodyCount(), 1);
    EXPECT_EQ(box.attachedBody(), &rb);
    EXPECT_EQ(lidShape.attachedBody(), &rb);
    EXPECT_NEAR(rb.mass(), 1.0f + 0.15f, 1e-4f);  // both shapes count
    t.Run(30);
    EXPECT_NEAR(crate.position().y, FreeFall(3.0f, 30), 1e-4f);

    lidShape.SetPoints({{0, 0}, {1, 0}});  // degenerate: no shape, a log line, no crash
    EXPECT_FALSE(lidShape.hasFixture());
    EXPECT_NEAR(rb.mass(), 1.0f, 1e-4f);
}

TEST(PhysicsBody, ChildShapesSitInTheBodysFrameWithTheChildsPoseAndScale) {
    SceneTest t;
    Engine& e = t.engine;
    e.physics().SetGravity({0, 0});
    SceneObject& body = e.CreateObject("body");
    body.SetPosition({3, 3});
    body.SetRotation(30.0f);
    auto& rb = body.AddComponent<RigidBody>();
    SceneObject& part = e.CreateObject("part", &body);
    part.SetLocalPosition({1, 0});
    part.SetLocalRotation(90.0f);
    part.SetLocalScale({2, 2});
    auto& box = part.AddComponent<BoxCollider>(Vec2{1, 0.5f});
    box.SetOffset({0.25f, 0});  // scaled to 0.5, turned to point along the body's y

    EXPECT_NEAR(rb.mass(), 2.0f, 1e-4f);  // (1 × 2) × (0.5 × 2) m² at density 1
    EXPECT_NEAR(rb.centerOfMass().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb.centerOfMass().y, 0.5f, 1e-4f);
    part.SetLocalPosition({2, 0});  // moving the child moves its shape on the body
    EXPECT_NEAR(rb.centerOfMass().x, 2.0f, 1e-4f);
    t.Run(10);  // and the body itself stays put: nothing pulls it
    EXPECT_NEAR(body.position().x, 3.0f, 1e-5f);
}

TEST(PhysicsHinge, EnablingPinsTheAnchorWhereItIsThen) {
    SceneTest t;
    Engine& e = t.engine;
    SceneObject& arm = e.CreateObject("arm");
    arm.SetPosition({0, 10});
    auto& rb = arm.AddComponent<RigidBody>();
    arm.AddComponent<BoxCollider>(Vec2{0.2f, 1.0f});
    auto& hinge = arm.AddComponent<HingeJoint>();
    hinge.SetJointEnabled(false);
    hinge.SetAnchor({0, 0.5f});
    EXPECT_FALSE(hinge.hasJoint());

    t.Run(30);  // falls freely
    ASSERT_NEAR(arm.position().y, FreeFall(10.0f, 30), 1e-4f);
    rb.SetVelocity({4, 0});
    const Vec2 pinned = arm.TransformPoint({0, 0.5f});
    hinge.SetJointEnabled(true);
    float maxSwing = 0;
    for (int i = 0; i < 120; ++i) {
        t.Run(1);
        EXPECT_LT(Dist(arm.TransformPoint({0, 0.5f}), pinned), 0.02f) << "frame " << i;
        maxSwing = std::max(maxSwing, std::fabs(arm.rotation()));
    }
    EXPECT_GT(maxSwing, 20.0f);  // it swings about the pin, it is not frozen

    hinge.SetJointEnabled(false);
    t.Run(30);
    EXPECT_GT(Dist(arm.TransformPoint({0, 0.5f}), pinned), 0.5f);
}

TEST(PhysicsHinge, LimitsHoldAndTheJointGoesWithTheConnectedBody) {
    SceneTest t;
    Engine& e = t.engine;
    SceneObject& torso = e.CreateObject("torso");
    auto& torsoBody = torso.AddComponent<RigidBody>(BodyType::Static);
    torso.AddComponent<BoxCollider>(Vec2{0.5f, 1});
    SceneObject& leg = e.CreateObject("leg");
    leg.SetPosition({0, -1});
    auto& legBody = leg.AddComponent<RigidBody>();
    leg.AddComponent<BoxCollider>(Vec2{0.2f, 1});
    auto& hinge = leg.AddComponent<HingeJoint>();
    hinge.SetAnchor({0, 0.5f});
    hinge.SetLimits(-10.0f, 30.0f);
    hinge.SetUseLimits(true);
    hinge.SetConnectedBody(&torsoBody);

    legBody.SetAngularVelocity(720.0f);
    float maxAngle = 0;
    for (int i = 0; i < 30; ++i) {
        t.Run(1);
        maxAngle = std::max(maxAngle, hinge.jointAngle());
    }
    EXPECT_NEAR(maxAngle, 30.0f, 2.0f);  // held at the upper limit, within Box2D's angular slop
    EXPECT_NEAR(hinge.connectedAnchor().y, -0.5f, 1e-5f);

    torso.Destroy();
    t.Run(1);
    EXPECT_FALSE(hinge.hasJoint());
    EXPECT_FALSE(hinge.jointEnabled());
    EXPECT_EQ(hinge.connectedBody(), nullptr);
    t.Run(30);  // no dangling joint (the sanitizer watches)
    EXPECT_LT(leg.position().y, -2.0f);
}

TEST(PhysicsTemplates, CopiesCarryBodiesAndCollidersWithTheirSettings) {
    SceneTest t;
    Engine& e = t.engine;
    SceneObject& original = e.CreateObject("chip");
    original.SetPosition({0, 5});
    auto& rb = original.AddComponent<RigidBody>(BodyType::Kinematic);
    rb.SetGravityScale(0.5f);
    rb.SetLinearDrag(2.0f);
    rb.SetAngularDrag(3.0f);
    rb.SetVelocity({1, 0});
    SceneObject& shard = e.CreateObject("shard", &original);
    auto& box = shard.AddComponent<BoxCollider>(Vec2{0.3f, 0.1f});
    box.SetTrigger(true);
    box.SetFriction(0.9f);
    box.SetBounciness(0.5f);
    const int before = e.physics().bodyCount();

    SceneObject& copy = e.Instantiate(original);
    EXPECT_EQ(e.physics().bodyCount(), before + 1);
    auto* crb = copy.GetComponent<RigidBody>();
    ASSERT_NE(crb, nullptr);
    EXPECT_NE(crb, &rb);
    EXPECT_EQ(crb->type(), BodyType::Kinematic);
    EXPECT_EQ(crb->gravityScale(), 0.5f);
    EXPECT_EQ(crb->linearDrag(), 2.0f);
    EXPECT_EQ(crb->angularDrag(), 3.0f);
    EXPECT_EQ(crb->velocity(), Vec2(1, 0));
    EXPECT_EQ(crb->position(), Vec2(0, 5));
    auto* cbox = copy.child(0).GetComponent<BoxCollider>();
    ASSERT_NE(cbox, nullptr);
    EXPECT_EQ(cbox->attachedBody(), crb);
    EXPECT_EQ(cbox->size(), Vec2(0.3f, 0.1f));
    EXPECT_TRUE(cbox->isTrigger());
    EXPECT_EQ(cbox->friction(), 0.9f);
    EXPECT_EQ(cbox->bounciness(), 0.5f);

    copy.SetPosition({3, 0});  // the copy's body is its own
    EXPECT_EQ(crb->position(), Vec2(3, 0));
    EXPECT_EQ(rb.position(), Vec2(0, 5));
}

TEST(PhysicsBody3D, FliesUnderGravityIntoPositionDepthAndSpin) {
    SceneTest t;
    Engine& e = t.engine;
    SceneObject& chip = e.CreateObject("chip");
    auto& b = chip.AddComponent<Body3D>();
    b.SetAngularDrag(0.0f);
    b.SetVelocity({1, 0, 2});
    b.SetAngularVelocity({90, -90, 45});
    SceneObject& still = e.CreateObject("still");
    auto& s = still.AddComponent<Body3D>();
    s.SetUseGravity(false);

    t.Run(60);
    constexpr float dt = Engine::kFixedStep;
    EXPECT_NEAR(chip.position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(chip.depth(), 2.0f, 1e-4f);
    EXPECT_NEAR(chip.position().y, -9.81f * dt * dt * 60 * 61 / 2, 1e-3f);  // semi-implicit Euler
    EXPECT_NEAR(b.eulerAngles().x, 90.0f, 1e-3f);
    EXPECT_NEAR(b.eulerAngles().y, -90.0f, 1e-3f);
    EXPECT_NEAR(chip.rotation(), 45.0f, 1e-3f);
    EXPECT_EQ(still.position(), Vec2(0, 0));
}

TEST(PhysicsWorldRun, SameInputsGiveBitIdenticalResults) {
    auto run = [] {
        SceneTest t;
        Engine& e = t.engine;
        Floor(e);
        std::vector<SceneObject*> balls;
        for (int i = 0; i < 8; ++i) balls.push_back(&Ball(e, {0.1f * static_cast<float>(i), 1.0f + 0.6f * static_cast<float>(i)}));
        t.Run(240);
        std::vector<float> out;
        for (const SceneObject* b : balls) {
            out.push_back(b->position().x);
            out.push_back(b->position().y);
            out.push_back(b->rotation());
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace hh
