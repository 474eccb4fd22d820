// The wall's bounce rest and the effect burst. Contacts are handed in as the physics world
// hands them (a Contact naming the other object).
#include <gtest/gtest.h>

#include "climber/object_exploder.hpp"
#include "climber/wall_control.hpp"
#include "platform/physics/body_3d.hpp"
#include "platform/physics/contact.hpp"
#include "platform/physics/rigid_body.hpp"
#include "support/scene_test.hpp"

namespace hh::test {
namespace {

// The rest begins only on contact with an object tagged "Player", and each wall keeps its own, so
// a hit on the left wall leaves the right one ready to sound.
TEST(WallControl, SoundsForPlayerPartsAtMostOnceASecondPerWall) {
    SceneTest t;
    auto& left = t.engine.CreateObject("WallLeft").AddComponent<WallControl>();
    auto& right = t.engine.CreateObject("WallRight").AddComponent<WallControl>();
    SceneObject& part = t.engine.CreateObject("Arm");
    part.SetTag("Player");
    SceneObject& other = t.engine.CreateObject("Rock");
    Contact c;
    c.otherObject = &other;
    left.OnCollisionContact(c);
    EXPECT_FALSE(left.soundResting());
    c.otherObject = &part;
    left.OnCollisionContact(c);
    EXPECT_TRUE(left.soundResting());
    EXPECT_FALSE(right.soundResting());
    right.OnCollisionContact(c);
    EXPECT_TRUE(right.soundResting());
    // At 60 steps a second the rest lasts 60 frames: still on after 59, over after one more. Both
    // walls were hit before any frame ran, so both end together.
    t.Run(59);
    EXPECT_TRUE(left.soundResting());
    t.Run(1);
    EXPECT_FALSE(left.soundResting());
    EXPECT_FALSE(right.soundResting());
}

// An exploder whose pieces start in a state that Explode must overwrite: inactive, displaced,
// turned by 40 degrees and already moving. A reset that is skipped therefore shows up in the
// checks.
struct ExploderScene {
    SceneTest t;
    ObjectExploder* ex = nullptr;
    std::vector<SceneObject*> pieces;

    explicit ExploderScene(bool threeD, int count) {
        SceneObject& root = t.engine.CreateObject("EffectWallDirt");
        root.SetPosition({3.0f, 4.0f});
        ex = &root.AddComponent<ObjectExploder>();
        for (int i = 0; i < count; ++i) {
            SceneObject& p = t.engine.CreateObject("Chip", &root);
            if (threeD)
                p.AddComponent<Body3D>().SetVelocity({9, 9, 9});
            else
                p.AddComponent<RigidBody>().SetVelocity({9, 9});
            p.SetActive(false);
            p.SetLocalPosition({5.0f, 5.0f});
            p.SetLocalRotation(40.0f);
            ex->explodeObjects.push_back(&p);
            // Matched to explodeObjects by index; x differs per piece (0, 0.1, 0.2), so a mixed-up
            // pairing fails. The third value is the depth.
            ex->initialPositions.push_back({0.1f * static_cast<float>(i), -0.2f, 0.5f});
            pieces.push_back(&p);
        }
        ex->minSpeed = {-2.0f, 1.0f};
        ex->maxSpeed = {2.0f, 4.0f};
        ex->minAngleVel = -90.0f;
        ex->maxAngleVel = 270.0f;
        ex->minSize = 0.5f;
        ex->maxSize = 1.5f;
        ex->isThreeD = threeD;
    }
};

TEST(ObjectExploder, ResetsThenFlingsEachPieceWithDrawsInOrder) {
    for (const bool threeD : {false, true}) {
        ExploderScene s(threeD, 3);
        // A copy, so drawing from it leaves the engine's generator alone. It must be taken before
        // Explode, which advances the engine's own.
        Random expected = s.t.engine.random();  // the same generator state, drawn by hand below
        s.ex->Explode();
        float sizes[3];
        // All sizes are drawn before any motion: with three pieces, draws 1 to 3 are sizes, 4 to 6
        // move piece 0, and 7 to 9 move piece 1.
        for (float& z : sizes) z = expected.Range(0.5f, 1.5f);
        for (int i = 0; i < 3; ++i) {
            SceneObject& p = *s.pieces[static_cast<size_t>(i)];
            const float vx = expected.Range(-2.0f, 2.0f);
            const float vy = expected.Range(1.0f, 4.0f);
            const float a = expected.Range(-90.0f, 270.0f);
            EXPECT_TRUE(p.activeSelf());
            EXPECT_EQ(p.localPosition(), (Vec2{0.1f * static_cast<float>(i), -0.2f}));
            EXPECT_FLOAT_EQ(p.depth(), 0.5f);
            EXPECT_FLOAT_EQ(p.localRotation(), 0.0f);
            EXPECT_EQ(p.localScale(), (Vec2{sizes[i], sizes[i]}));
            if (threeD) {
                // The upward draw goes to z: the pieces fly in the x-z plane.
                EXPECT_EQ(p.GetComponent<Body3D>()->velocity(), (Vec3{vx, 0.0f, vy}));
                // One draw serves all three axes, with y negated; a draw per axis would shift the
                // values of every later piece.
                EXPECT_EQ(p.GetComponent<Body3D>()->angularVelocity(), (Vec3{a, -a, a}));
            } else {
                const RigidBody& rb = *p.GetComponent<RigidBody>();
                EXPECT_NEAR(rb.velocity().x, vx, 1e-5f);
                EXPECT_NEAR(rb.velocity().y, vy, 1e-5f);
                // Spin can reach 270, where neighbouring floats are about 3e-5 apart, so the 1e-5
                // used for velocity would be too tight.
                EXPECT_NEAR(rb.angularVelocity(), a, 1e-3f);
            }
        }
    }
}

TEST(ObjectExploder, NoPiecesDrawsNothing) {
    ExploderScene s(false, 0);
    Random before = s.t.engine.random();
    s.ex->Explode();
    // Equal next values show that Explode left the generator where the copy was taken.
    EXPECT_EQ(s.t.engine.random().NextU32(), before.NextU32());
}

}  // namespace
}  // namespace hh::test
