// Particle effects: the pool cap, play and stop, bursts, determinism and the game's generator.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/video/particle_effect.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::SceneTest;

ParticleEffect& MakeEffect(SceneTest& t, int cap, float rate) {
    SceneObject& o = t.engine.CreateObject("fx");
    o.SetPosition({2.0f, 3.0f});
    auto& fx = o.AddComponent<ParticleEffect>();
    fx.maxParticles = cap;
    fx.emissionRate = rate;
    fx.lifetimeMin = fx.lifetimeMax = 10.0f;
    fx.playOnAwake = false;
    return fx;
}

TEST(ParticleTest, EmitsAtItsRateUpToTheCapAndNeverMore) {
    SceneTest t;
    ParticleEffect& fx = MakeEffect(t, 20, 60.0f);  // one particle per frame
    fx.Play();
    EXPECT_TRUE(fx.isPlaying());
    t.Run(10);
    EXPECT_EQ(fx.particleCount(), 10);
    fx.Emit(100);
    t.Run(30);
    EXPECT_EQ(fx.particleCount(), 20);
    EXPECT_EQ(fx.capacity(), 20);
}

TEST(ParticleTest, StopEndsEmissionAndParticlesDieAtTheEndOfTheirLife) {
    SceneTest t;
    ParticleEffect& fx = MakeEffect(t, 100, 60.0f);
    fx.lifetimeMin = fx.lifetimeMax = 0.5f;  // 30 frames
    fx.Play();
    t.Run(10);
    fx.Stop();
    EXPECT_FALSE(fx.isPlaying());
    const int alive = fx.particleCount();
    t.Run(5);
    EXPECT_EQ(fx.particleCount(), alive);
    t.Run(30);
    EXPECT_EQ(fx.particleCount(), 0);
    fx.Play();
    t.Run(3);
    fx.Stop(true);
    EXPECT_EQ(fx.particleCount(), 0);
}

TEST(ParticleTest, BurstsFireOncePerCycleAndAOneShotEffectEnds) {
    SceneTest t;
    ParticleEffect& fx = MakeEffect(t, 100, 0.0f);
    fx.duration = 0.5f;
    fx.loop = false;
    fx.bursts = {{0.0f, 5}, {0.25f, 3}};
    fx.Play();
    t.Run(1);
    EXPECT_EQ(fx.particleCount(), 5);
    t.Run(30);  // past the 0.5 s cycle
    EXPECT_EQ(fx.particleCount(), 8);
    EXPECT_FALSE(fx.isPlaying());
    t.Run(60);
    EXPECT_EQ(fx.particleCount(), 8);
    fx.loop = true;
    fx.Play();
    t.Run(61);  // two cycles and a bit: bursts at 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(fx.particleCount(), 8 + 5 + 3 + 5 + 3 + 5);
}

TEST(ParticleTest, MovesUnderGravityFromItsShapeInWorldOrLocalSpace) {
    SceneTest t;
    ParticleEffect& fx = MakeEffect(t, 10, 0.0f);
    fx.speedMin = fx.speedMax = 0.0f;
    fx.gravityModifier = 1.0f;
    fx.shape = ParticleShape::Box;
    fx.boxSize = {2.0f, 0.0f};
    fx.space = SimulationSpace::World;
    fx.Play();
    fx.Emit(10);
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i) {
        const Vec2 p = fx.ParticleWorldPosition(i);
        EXPECT_GE(p.x, 1.0f);  // a random point of the 2 x 0 box around x = 2
        EXPECT_LE(p.x, 3.0f);
        EXPECT_FLOAT_EQ(p.y, 3.0f);
        xs.push_back(p.x);
    }
    t.Run(30);
    // World space: moving the object leaves the particles where they are, fallen straight down
    // (speed += g dt, then position += speed dt: g dt^2 n (n + 1) / 2 in n steps).
    fx.object().SetPosition({100.0f, 3.0f});
    const float fallen = 3.0f - 9.81f * 30.0f * 31.0f / 2.0f / 3600.0f;
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(fx.ParticleWorldPosition(i).y, fallen, 1e-4f);
        EXPECT_FLOAT_EQ(fx.ParticleWorldPosition(i).x, xs[static_cast<size_t>(i)]);
    }
    // Local space reads the same stored positions relative to the object.
    fx.space = SimulationSpace::Local;
    EXPECT_FLOAT_EQ(fx.ParticleWorldPosition(0).x, 100.0f + xs[0]);
    EXPECT_FLOAT_EQ(fx.ParticleColor(0).a, 1.0f - 0.5f / 10.0f);  // fading to clear over 10 s
}

TEST(ParticleTest, SameSeedSameParticlesAndTheGameSequenceIsUntouchedByPlaying) {
    auto run = [](bool play) {
        SceneTest t;
        ParticleEffect& fx = MakeEffect(t, 50, 30.0f);
        fx.speedMin = 1.0f;
        fx.speedMax = 4.0f;
        if (play) fx.Play();
        t.Run(20);
        const Vec2 first = fx.particleCount() > 0 ? fx.ParticleWorldPosition(0) : Vec2{};
        return std::pair{first, t.engine.random().NextU32()};
    };
    const auto a = run(true);
    const auto b = run(true);
    const auto quiet = run(false);
    EXPECT_EQ(a.first, b.first);
    EXPECT_NE(a.first, (Vec2{2.0f, 3.0f}));
    EXPECT_EQ(a.second, quiet.second);  // emission draws from the effect's own generator
}

}  // namespace
}  // namespace hh
