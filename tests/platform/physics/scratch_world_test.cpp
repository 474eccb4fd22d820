// The look-ahead's private world against the game's: a copy of a swinging two-link pendulum
// (hinged to a fixed point and to each other, one link with its centre of mass moved off its
// origin, as the climber's arms have) next to a wall it swings into. The copy starts as the
// real bodies are, follows them step for step, and never touches the world it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/scratch_world.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

constexpr float kMargin = 2.0f;  // m: the wall stands well within this of the links

// Two links hanging from a pin at (0, 5.5), the lower one hinged to the upper one's foot with
// limits and joint friction (a motor aiming at rest), set swinging toward a wall whose face is
// at x = 0.8: the lower link's end, 2 m from the pin, meets it.
struct Pendulum {
    test::SceneTest t;
    RigidBody* upper = nullptr;
    RigidBody* lower = nullptr;

    Pendulum() {
        Engine& e = t.engine;
        SceneObject& wall = e.CreateObject("wall");
        wall.SetPosition({1.0f, 4.0f});
        wall.AddComponent<BoxCollider>(Vec2{0.4f, 6.0f});

        SceneObject& a = e.CreateObject("upper");
        a.SetPosition({0.0f, 5.0f});
        upper = &a.AddComponent<RigidBody>();
        a.AddComponent<BoxCollider>(Vec2{0.2f, 1.0f});
        upper->SetLinearDrag(0.05f);
        upper->SetAngularDrag(0.5f);
        a.AddComponent<HingeJoint>().SetAnchor({0.0f, 0.5f});  // to the world

        SceneObject& b = e.CreateObject("lower");
        b.SetPosition({0.0f, 4.0f});
        lower = &b.AddComponent<RigidBody>();
        b.AddComponent<BoxCollider>(Vec2{0.15f, 1.0f});
        lower->SetMass(1.5f);
        lower->SetCenterOfMass({0.0f, 0.3f});
        lower->SetGravityScale(0.8f);
        auto& knee = b.AddComponent<HingeJoint>();
        knee.SetAnchor({0.0f, 0.5f});
        knee.SetConnectedBody(upper);
        knee.SetLimits(-120.0f, 120.0f);
        knee.SetUseLimits(true);
        knee.SetMotor(0.0f, 2.0f);
        knee.SetUseMotor(true);

        upper->SetVelocity({4.0f, 0.0f});
        lower->SetVelocity({7.0f, 0.0f});
        // Moving, turning, and the hinges carrying impulses into the next step; the lower link
        // is still clear of the wall (a copy carries its hinges' impulses, not a contact's).
        t.Run(3);
    }

    std::array<RigidBody*, 2> bodies() const { return {upper, lower}; }
};

// Where and how a body is, bit for bit.
struct BodyState {
    Vec2 position;
    float rotation;
    Vec2 velocity;
    float angularVelocity;
    bool operator==(const BodyState&) const = default;
};

std::vector<BodyState> StateOf(const Pendulum& p) {
    std::vector<BodyState> out;
    for (const RigidBody* b : p.bodies())
        out.push_back({b->position(), b->rotation(), b->velocity(), b->angularVelocity()});
    return out;
}

// Steps the real world and the copy side by side; the largest distance between a real body and
// its copy over those steps (m).
float Follow(Pendulum& p, ScratchWorld& copy, int steps) {
    float worst = 0.0f;
    for (int s = 0; s < steps; ++s) {
        p.t.Run(1);
        copy.Step(Engine::kFixedStep);
        for (int i = 0; i < 2; ++i) {
            const Vec2 real = p.bodies()[static_cast<size_t>(i)]->position();
            worst = std::max(worst, (copy.position(i) - real).Length());
        }
    }
    return worst;
}

TEST(ScratchWorld, ACopyStartsAsTheRealBodiesAreAndFollowsThemWithinAMillimetre) {
    Pendulum p;
    ScratchWorld copy;
    ASSERT_TRUE(copy.Copy(p.t.engine.physics(), p.bodies(), kMargin));
    ASSERT_EQ(copy.bodyCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const RigidBody& real = *p.bodies()[static_cast<size_t>(i)];
        ASSERT_NE(real.velocity(), Vec2{});
        ASSERT_NE(real.angularVelocity(), 0.0f);  // so a centre moved off the origin shifts the velocity
        EXPECT_EQ(copy.position(i), real.position());
        EXPECT_EQ(copy.rotation(i), real.rotation());
        EXPECT_EQ(copy.velocity(i), real.velocity()) << "the centre of mass's velocity";
        EXPECT_EQ(copy.worldCenterOfMass(i), real.worldCenterOfMass());
        EXPECT_EQ(copy.mass(i), real.mass());
    }

    // A copy that left the wall out, to show that the links do meet it in these 300 steps.
    Pendulum twin;
    ScratchWorld noWall;
    ASSERT_TRUE(noWall.Copy(twin.t.engine.physics(), twin.bodies(), 0.0f));

    const float worst = Follow(p, copy, 300);
    const float apart = Follow(twin, noWall, 300);
    std::printf("scratch world: a copy strays %.2g m from the real bodies in 300 steps; one without the wall %.2g m\n",
                worst, apart);
    EXPECT_LT(worst, 1e-3f);
    EXPECT_GT(apart, 0.05f) << "the links never reached the wall";
}

TEST(ScratchWorld, CopyingAndSteppingACopyLeaveTheRealWorldAsItWas) {
    Pendulum p;
    Pendulum untouched;  // the same run, never copied
    ASSERT_EQ(StateOf(p), StateOf(untouched));
    ScratchWorld copy;
    ASSERT_TRUE(copy.Copy(p.t.engine.physics(), p.bodies(), kMargin));
    copy.AddImpulse(0, {3.0f, 0.0f});
    copy.SetVelocity(1, {-5.0f, 2.0f});
    copy.ReleaseFixedHinges();
    for (int s = 0; s < 300; ++s) copy.Step(Engine::kFixedStep);
    EXPECT_EQ(StateOf(p), StateOf(untouched));

    // A look-ahead copies and steps every frame; the real run goes on as if it did not.
    for (int frame = 0; frame < 120; ++frame) {
        ASSERT_TRUE(copy.Copy(p.t.engine.physics(), p.bodies(), kMargin));
        for (int s = 0; s < 10; ++s) copy.Step(Engine::kFixedStep);
        p.t.Run(1);
        untouched.t.Run(1);
    }
    EXPECT_EQ(StateOf(p), StateOf(untouched));
}

TEST(ScratchWorld, CopyRefusesTooManyBodiesOrOneWithoutABox2DBody) {
    Pendulum p;
    ScratchWorld copy;
    ASSERT_TRUE(copy.Copy(p.t.engine.physics(), p.bodies(), kMargin));

    std::vector<RigidBody*> many(ScratchWorld::kMaxBodies + 1, p.upper);
    EXPECT_FALSE(copy.Copy(p.t.engine.physics(), many, kMargin));
    EXPECT_EQ(copy.bodyCount(), 0) << "nothing copied";

    const std::array<RigidBody*, 2> missing = {p.upper, nullptr};
    ASSERT_TRUE(copy.Copy(p.t.engine.physics(), p.bodies(), kMargin));
    EXPECT_FALSE(copy.Copy(p.t.engine.physics(), missing, kMargin));
    EXPECT_EQ(copy.bodyCount(), 0);
}

}  // namespace
}  // namespace hh
