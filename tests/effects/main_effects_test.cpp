// The effects pool of the real "Main" scene: its pools after set-up, the wall dirt's look over
// time, and the effects the climb itself spawns (a catch, a win).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../climb/climb_scene.hpp"
#include "climber/object_exploder.hpp"
#include "effects/effect_fade.hpp"
#include "effects/object_pooler.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh::test {
namespace {

std::vector<SceneObject*> Queue(const std::string& tag) {
    std::vector<SceneObject*> out;
    const auto& dict = ObjectPooler::Instance->poolDictionary;
    if (const auto it = dict.find(tag); it != dict.end())
        for (int i = 0; i < it->second.size(); ++i) out.push_back(it->second.at(i));
    return out;
}

int ActiveCount(const std::vector<SceneObject*>& objects) {
    int n = 0;
    for (const SceneObject* o : objects) n += o->activeSelf() ? 1 : 0;
    return n;
}

const std::vector<SceneObject*>& Pieces(const SceneObject& effect) {
    return effect.GetComponent<ObjectExploder>()->explodeObjects;
}

TEST(MainEffects, PoolsAreBuiltAtSetUpAndEverySceneLoadStartsAFreshInactivePool) {
    ClimbScene t;
    ASSERT_NE(ObjectPooler::Instance, nullptr);
    // Serials, not addresses: the allocator may hand a freed object's memory to the next one.
    const long long firstPooler = ObjectPooler::Instance->object().serial();
    long long lastOldEffect = 0;
    for (const char* tag : {"EffectWallDirt", "WinEffect", "EffectBlood"})
        for (const SceneObject* o : Queue(tag)) lastOldEffect = std::max(lastOldEffect, o->serial());
    EXPECT_EQ(Queue("EffectWallDirt").size(), 6u);
    EXPECT_EQ(Queue("WinEffect").size(), 2u);
    EXPECT_EQ(Queue("EffectBlood").size(), 2u);
    for (const char* tag : {"EffectWallDirt", "WinEffect", "EffectBlood"}) EXPECT_EQ(ActiveCount(Queue(tag)), 0) << tag;
    const int objects = t.engine.objectCount();

    for (const char* tag : {"EffectWallDirt", "WinEffect", "EffectBlood", "EffectWallDirt"})
        ObjectPooler::Instance->SpawnFromPool(tag, {0.0f, 5.0f, 0.0f});
    t.Run(10);
    EXPECT_EQ(ActiveCount(Queue("EffectWallDirt")), 2);
    EXPECT_EQ(t.engine.objectCount(), objects);  // spawning made and destroyed nothing

    t.gc().ResetScene();
    t.Run(2);
    ASSERT_NE(ObjectPooler::Instance, nullptr);
    EXPECT_GT(ObjectPooler::Instance->object().serial(), firstPooler);
    for (const char* tag : {"EffectWallDirt", "WinEffect", "EffectBlood"}) {
        EXPECT_EQ(ActiveCount(Queue(tag)), 0) << tag;
        for (const SceneObject* o : Queue(tag)) EXPECT_GT(o->serial(), lastOldEffect) << tag << ": an old effect kept";
    }
    EXPECT_EQ(t.engine.objectCount(), objects);  // the old pool went with its scene
}

TEST(MainEffects, WallDirtFliesFadesAndHidesUntilItsNextBurst) {
    ClimbScene t;
    const Vec2 at{1.0f, 6.0f};
    SceneObject* puff = ObjectPooler::Instance->SpawnFromPool("EffectWallDirt", {at.x, at.y, 0.0f});
    ASSERT_NE(puff, nullptr);
    ASSERT_GE(Pieces(*puff).size(), 3u);
    std::vector<float> alpha;
    for (const SceneObject* piece : Pieces(*puff)) {
        EXPECT_TRUE(piece->activeSelf());
        EXPECT_LT((piece->position() - at).Length(), 0.3f);
        alpha.push_back(piece->GetComponent<SpriteRenderer>()->color.a);
    }
    t.Run(20);  // a third of a second: thrown apart, still plainly there
    float spread = 0.0f;
    for (std::size_t i = 0; i < Pieces(*puff).size(); ++i) {
        const SceneObject* piece = Pieces(*puff)[i];
        spread = std::max(spread, (piece->position() - at).Length());
        EXPECT_TRUE(piece->activeSelf());
        EXPECT_GT(piece->GetComponent<SpriteRenderer>()->color.a, 0.3f * alpha[i]) << piece->name();
    }
    EXPECT_GT(spread, 0.2f);
    t.Run(60);  // gone within a second and a half of the catch, not left lying
    for (const SceneObject* piece : Pieces(*puff)) EXPECT_FALSE(piece->activeSelf()) << piece->name();
    EXPECT_TRUE(puff->activeSelf());  // the pool itself never hides an effect

    // Five more spawns come back round to this puff: it shows again in full, at its new place.
    for (int i = 0; i < 5; ++i) ObjectPooler::Instance->SpawnFromPool("EffectWallDirt", {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(ObjectPooler::Instance->SpawnFromPool("EffectWallDirt", {-1.0f, 9.0f, 0.0f}), puff);
    for (std::size_t i = 0; i < Pieces(*puff).size(); ++i) {
        const SceneObject* piece = Pieces(*puff)[i];
        EXPECT_TRUE(piece->activeSelf());
        EXPECT_FLOAT_EQ(piece->GetComponent<SpriteRenderer>()->color.a, alpha[i]) << piece->name();
        EXPECT_LT((piece->position() - Vec2{-1.0f, 9.0f}).Length(), 0.3f);
    }
}

TEST(MainEffects, ACatchShowsADirtPuffJustAboveTheGrip) {
    ClimbScene t;
    t.Leap();
    int frames = 0;
    while (!t.climber().isGripping && frames < 120) {
        t.Run(1);
        ++frames;
    }
    ASSERT_TRUE(t.climber().isGripping) << "no catch";
    const SceneObject* grip = t.climber().lastGrippedGrip();
    ASSERT_NE(grip, nullptr);
    const std::vector<SceneObject*> dirt = Queue("EffectWallDirt");
    ASSERT_EQ(ActiveCount(dirt), 1);
    const SceneObject* puff = dirt.back();  // the one just handed out went to the back
    EXPECT_TRUE(puff->activeSelf());
    const Vec2 expected = grip->position() + Vec2{0.0f, 0.25f};
    EXPECT_NEAR(puff->position().x, expected.x, 1e-4f);
    EXPECT_NEAR(puff->position().y, expected.y, 1e-4f);
    for (const SceneObject* piece : Pieces(*puff)) EXPECT_TRUE(piece->activeSelf());
}

TEST(MainEffects, AWinShowsTheWinEffectAtTheGoal) {
    ClimbScene t;
    t.Leap();
    t.Run(5);
    const Vec2 goal = t.gc().goal->position();
    t.gc().playerActive->SetPosition(goal);
    t.Run(3);
    ASSERT_TRUE(t.gc().levelWon);
    bool atGoal = false;
    for (SceneObject* o : Queue("WinEffect")) {
        if (!o->activeSelf() || (o->position() - goal).Length() > 1e-3f) continue;
        atGoal = true;
        std::vector<ParticleEffect*> effects;
        o->GetComponentsInChildren(effects);
        int particles = 0;
        for (const ParticleEffect* e : effects) particles += e->particleCount();
        EXPECT_GT(particles, 20);
    }
    EXPECT_TRUE(atGoal);
}

}  // namespace
}  // namespace hh::test
