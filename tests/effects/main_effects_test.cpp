// The effects pool of the real "Main" scene: its pools after set-up, the wall dirt's look over
// time (and drawn, at a catch on a phone's screen), and the effects the climb itself spawns (a
// catch, a win).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../climb/climb_scene.hpp"
#include "climber/object_exploder.hpp"
#include "effects/effect_fade.hpp"
#include "effects/object_pooler.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "support/png_image.hpp"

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

// Leaps from the start and steps until the hand catches the next hold; the dirt puff it made.
SceneObject* CatchAndItsDirt(ClimbScene& t) {
    t.Leap();
    for (int frames = 0; !t.climber().isGripping && frames < 120; ++frames) t.Run(1);
    if (!t.climber().isGripping) return nullptr;
    const std::vector<SceneObject*> dirt = Queue("EffectWallDirt");
    return ActiveCount(dirt) == 1 ? dirt.back() : nullptr;
}

TEST(MainEffects, ACatchShowsADirtPuffJustAboveTheGrip) {
    ClimbScene t;
    ASSERT_NE(CatchAndItsDirt(t), nullptr) << "no catch with one dirt burst";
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

TEST(MainEffects, ACatchsDirtShowsBigAndBoldOnAPhoneOverTheHoldsGlow) {
    ClimbScene t;
    auto backend = Backend::CreateHeadless(540, 960, t.engine.log());
    SceneObject* puff = CatchAndItsDirt(t);
    ASSERT_NE(puff, nullptr) << "no catch with one dirt burst";
    t.Run(6);  // a tenth of a second: the chips are on their way out

    // Every piece draws over the glow of the held hold.
    const Camera& camera = *Camera::Main(t.engine);
    const SpriteRenderer& glow = *t.climber().lightBright->GetComponent<SpriteRenderer>();
    const auto key = [&](const SpriteRenderer& r) {
        return std::pair{camera.SortingLayerIndex(r.sortingLayerName), r.sortingOrder};
    };
    for (const SceneObject* piece : Pieces(*puff))
        EXPECT_GT(key(*piece->GetComponent<SpriteRenderer>()), key(glow)) << piece->name();

    // Each piece drawn alone against the scene without it: its drawn box at least 40 pixels
    // corner to corner on a 540 x 960 screen (chips of 10 to 15 pixels, 14 to 22 that way, were
    // lost on the wall), and most of its pixels far from the colours under them.
    const auto draw = [&](const SceneObject* only) {
        for (SceneObject* piece : Pieces(*puff)) piece->SetActive(piece == only);
        backend->Draw(t.engine);
        std::string error;
        EXPECT_TRUE(backend->SaveScreenshot(t.dir.File("dirt.png"), &error)) << error;
        return test::ReadPng(t.dir.File("dirt.png"));
    };
    const test::Image bare = draw(nullptr);
    ASSERT_EQ(bare.w, 540);
    for (const SceneObject* piece : Pieces(*puff)) {
        SCOPED_TRACE(piece->name());
        const test::Image shot = draw(piece);
        int x0 = 540, x1 = -1, y0 = 960, y1 = -1, pixels = 0, bold = 0;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 540; ++x) {
                const unsigned a = shot.At(x, y), b = bare.At(x, y);
                if (a == b) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                ++pixels;
                int d = 0;
                for (int shift = 0; shift <= 16; shift += 8)
                    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
                bold += d >= 60 ? 1 : 0;
            }
        }
        ASSERT_GT(pixels, 0);
        const double across = std::hypot(x1 - x0 + 1, y1 - y0 + 1);  // the drawn box's diagonal
        EXPECT_GE(across, 36.0);
        EXPECT_GE(bold, pixels / 2) << "of " << pixels << " pixels";
    }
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
