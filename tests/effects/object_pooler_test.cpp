// The effects pool on small templates in a bare scene: set-up, the rotation, the extra action
// of each tag, and the configuration errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/pool_queue.hpp"
#include "pool_fixture.hpp"

namespace hh::test {
namespace {

bool AnyActive(const std::vector<SceneObject*>& objects) {
    return std::any_of(objects.begin(), objects.end(), [](const SceneObject* o) { return o->activeSelf(); });
}

TEST(ObjectPooler, SetUpMakesEveryCopyInactiveInListOrderAndNothingMore) {
    SceneTest bare;
    const int before = bare.engine.objectCount();
    PoolScene t({{"WinEffect", Builder(BuildTestSparks), 2}, {"EffectWallDirt", Builder(BuildTestPuff), 3}});
    // The pooler's object, 2 sparks of 2 objects and 3 puffs of 3: no template stands in the scene.
    EXPECT_EQ(t.engine.objectCount(), before + 1 + 2 * 2 + 3 * 3);
    const std::vector<SceneObject*> sparks = t.Queue("WinEffect");
    const std::vector<SceneObject*> puffs = t.Queue("EffectWallDirt");
    ASSERT_EQ(sparks.size(), 2u);
    ASSERT_EQ(puffs.size(), 3u);
    EXPECT_FALSE(AnyActive(sparks));
    EXPECT_FALSE(AnyActive(puffs));
    // Built in list order, each copy at the back of its queue.
    EXPECT_LT(sparks[0]->serial(), sparks[1]->serial());
    EXPECT_LT(sparks[1]->serial(), puffs[0]->serial());
    EXPECT_LT(puffs[1]->serial(), puffs[2]->serial());
    // Each copy's exploder throws its own pieces, not another copy's.
    for (SceneObject* puff : puffs)
        for (SceneObject* piece : puff->GetComponent<ObjectExploder>()->explodeObjects) EXPECT_EQ(piece->parent(), puff);
    // The one note of a bare scene: a win effect with no sound player to play the win.
    EXPECT_EQ(t.engine.log().Lines(),
              std::vector<std::string>{
                  "effects: ObjectPooler: pool \"WinEffect\": the scene has no sound player; the win sound is not played"});
}

TEST(ObjectPooler, UnknownTagReturnsNothingAndChangesNothing) {
    PoolScene t({{"EffectWallDirt", Builder(BuildTestPuff), 2}});
    const int objects = t.engine.objectCount();
    const std::vector<SceneObject*> queue = t.Queue("EffectWallDirt");
    EXPECT_EQ(t.Spawn("EffectSmoke", {1.0f, 2.0f}), nullptr);
    EXPECT_EQ(t.Spawn("", {1.0f, 2.0f}), nullptr);
    EXPECT_EQ(t.Queue("EffectWallDirt"), queue);
    EXPECT_FALSE(AnyActive(queue));
    EXPECT_EQ(t.engine.objectCount(), objects);
    EXPECT_EQ(t.pooler->poolDictionary.size(), 1u);
    EXPECT_TRUE(t.engine.log().Lines().empty());
}

TEST(ObjectPooler, PoolOfOneMovesAndRestartsTheSameObjectEachSpawn) {
    PoolScene t({{"EffectWallDirt", Builder(BuildTestPuff), 1}});
    SceneObject* first = t.Spawn("EffectWallDirt", {1.0f, 2.0f});
    ASSERT_NE(first, nullptr);
    const std::vector<SceneObject*>& pieces = first->GetComponent<ObjectExploder>()->explodeObjects;
    t.Run(60);  // the pieces fly off and fall
    EXPECT_LT(pieces[0]->position().y, 1.0f);
    SceneObject* second = t.Spawn("EffectWallDirt", {-3.0f, 7.0f});
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(second->position(), (Vec2{-3.0f, 7.0f}));
    // Restarted: every piece back at its starting place under the new position, thrown afresh.
    EXPECT_EQ(pieces[0]->localPosition(), (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(pieces[1]->localPosition(), (Vec2{0.1f, 0.0f}));
    t.Run(1);
    EXPECT_GT(pieces[0]->position().y, 7.0f);  // launched upwards (vy from 1 to 2 m/s)
}

TEST(ObjectPooler, FourthSpawnOfThreeMovesTheFirstAndLeavesTheOthers) {
    PoolScene t({{"EffectWallDirt", Builder(BuildTestPuff), 3}});
    const std::vector<SceneObject*> start = t.Queue("EffectWallDirt");
    const Vec2 at[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    std::vector<SceneObject*> got;
    for (const Vec2 p : at) {
        got.push_back(t.Spawn("EffectWallDirt", p));
        t.Run(5);
    }
    EXPECT_EQ(got, (std::vector<SceneObject*>{start[0], start[1], start[2], start[0]}));
    EXPECT_EQ(start[0]->position(), at[3]);
    EXPECT_EQ(start[1]->position(), at[1]);
    EXPECT_EQ(start[2]->position(), at[2]);
    // Nothing is taken back or hidden: all three stay shown where they were put.
    for (SceneObject* o : start) EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(t.Queue("EffectWallDirt"), (std::vector<SceneObject*>{start[1], start[2], start[0]}));
}

TEST(ObjectPooler, EachTagGetsItsOwnExtraActionAtSpawn) {
    struct Case {
        const char* tag;
        bool bursts;  // the exploder throws the pieces
        bool plays;   // the particle effects start
    };
    const Case cases[] = {
        {"EffectWallDirt", true, false}, {"EffectBlood", true, false}, {"WinEffect", false, true}, {"Balloons", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A template with both an exploder and particle effects shows which action each tag takes.
        auto both = [](Engine& e) -> SceneObject& {
            SceneObject& root = BuildTestPuff(e);
            BuildTestSparks(e).SetParent(&root, false);
            return root;
        };
        PoolScene t({{c.tag, ObjectTemplate(std::function<SceneObject&(Engine&)>(both)), 1}});
        SceneObject* o = t.Spawn(c.tag, {0.5f, 4.0f});
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->activeSelf());
        EXPECT_EQ(o->position(), (Vec2{0.5f, 4.0f}));
        for (SceneObject* piece : o->GetComponent<ObjectExploder>()->explodeObjects)
            EXPECT_EQ(piece->activeSelf(), c.bursts);
        std::vector<ParticleEffect*> effects;
        o->GetComponentsInChildren(effects);
        ASSERT_EQ(effects.size(), 2u);
        for (const ParticleEffect* e : effects) EXPECT_EQ(e->isPlaying(), c.plays);
        t.Run(1);
        for (const ParticleEffect* e : effects) EXPECT_EQ(e->particleCount(), c.plays ? 5 : 0);
    }
}

TEST(ObjectPooler, ConfigurationErrorsAreLoggedOnceAtSetUpAndBuildNothingWrong) {
    const std::string prefix = "effects: ObjectPooler: pool ";
    struct Case {
        const char* name;
        std::vector<Pool> pools;
        std::vector<std::pair<std::string, int>> queues;  // tag, size
        std::vector<std::string> logged;                  // the whole log of the set-up
    };
    Case cases[] = {
        {"defined twice: the first definition counts",
         {{"EffectWallDirt", Builder(BuildTestPuff), 2}, {"EffectWallDirt", Builder(BuildTestSparks), 4}},
         {{"EffectWallDirt", 2}},
         {prefix + "\"EffectWallDirt\" is defined more than once; the later definition is ignored"}},
        {"size 0",
         {{"WinEffect", Builder(BuildTestSparks), 0}, {"EffectWallDirt", Builder(BuildTestPuff), 1}},
         {{"EffectWallDirt", 1}},
         {prefix + "\"WinEffect\" has size 0; it needs at least 1, so it has no objects"}},
        {"a negative size, then the same tag again",
         {{"EffectBlood", Builder(BuildTestPuff), -3}, {"EffectBlood", Builder(BuildTestPuff), 2}},
         {},
         {prefix + "\"EffectBlood\" has size -3; it needs at least 1, so it has no objects",
          prefix + "\"EffectBlood\" is defined more than once; the later definition is ignored"}},
        {"no template",
         {{"EffectBlood", ObjectTemplate(), 2}},
         {},
         {prefix + "\"EffectBlood\" has no template, so it has no objects"}},
        {"a burst tag without an exploder",
         {{"EffectWallDirt", Builder(BuildTestSparks), 1}},
         {{"EffectWallDirt", 1}},
         {prefix + "\"EffectWallDirt\": its objects have no ObjectExploder; they are shown without a burst"}},
        {"a win effect without particles, in a scene without a sound player",
         {{"WinEffect", Builder(BuildTestPuff), 1}},
         {{"WinEffect", 1}},
         {prefix + "\"WinEffect\": its objects have no particle effect; they are shown without one",
          prefix + "\"WinEffect\": the scene has no sound player; the win sound is not played"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoolScene t(std::move(c.pools));
        EXPECT_EQ(t.pooler->poolDictionary.size(), c.queues.size());
        for (const auto& [tag, size] : c.queues) EXPECT_EQ(static_cast<int>(t.Queue(tag).size()), size);
        EXPECT_EQ(t.engine.log().Lines(), c.logged);
        // A tag that built nothing spawns like an unknown tag; one that built is shown, and
        // nothing more is logged at spawn time.
        for (const char* tag : {"EffectWallDirt", "WinEffect", "EffectBlood"}) {
            const bool built = t.pooler->poolDictionary.contains(tag);
            SceneObject* o = t.Spawn(tag, {1.0f, 1.0f});
            EXPECT_EQ(o != nullptr, built) << tag;
            EXPECT_TRUE(o == nullptr || o->activeSelf()) << tag;
        }
        t.Run(2);
        EXPECT_EQ(t.engine.log().Lines(), c.logged);
    }
}

TEST(PoolQueue, KeepsFirstInFirstOutAcrossTheRingsEndAndWhenItGrows) {
    SceneTest t;
    SceneObject* o[4];
    // (GCC 12 warns falsely of an overlapping copy in "O" + std::to_string(i) at -O3.)
    const char* names[4] = {"O0", "O1", "O2", "O3"};
    for (int i = 0; i < 4; ++i) o[i] = &t.engine.CreateObject(names[i]);
    PoolQueue q;
    q.Reserve(2);
    EXPECT_EQ(q.PopFront(), nullptr);
    q.PushBack(o[0]);
    q.PushBack(o[1]);
    EXPECT_EQ(q.PopFront(), o[0]);
    q.PushBack(o[2]);  // wraps to the first slot
    q.PushBack(o[3]);  // full with the front in the middle: grows, keeping the order
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q.at(0), o[1]);
    EXPECT_EQ(q.at(1), o[2]);
    EXPECT_EQ(q.at(2), o[3]);
    EXPECT_EQ(q.at(3), nullptr);
    EXPECT_EQ(q.at(-1), nullptr);
    for (SceneObject* expected : {o[1], o[2], o[3]}) EXPECT_EQ(q.PopFront(), expected);
    EXPECT_TRUE(q.empty());
}

}  // namespace
}  // namespace hh::test
