// The engine's object model: lifecycle order, active flag, deferred scene switch, persistent
// objects, static instances, waiting routines, error isolation and object templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/static_instance.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::SceneTest;

// Writes "<step> <name>" to a shared journal for every lifecycle call.
class Recorder : public ComponentOf<Recorder> {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    int ticks = 0;

    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnTick(float dt) override {
        ++ticks;
        lastDt = dt;
        Note("tick");
    }
    void OnDestroy() override { Note("destroy"); }
    float lastDt = 0;

private:
    void Note(const char* step) {
        if (journal != nullptr) journal->push_back(std::string(step) + " " + label);
    }
};

Recorder& AddRecorder(SceneObject& o, std::vector<std::string>& journal, std::string label) {
    Recorder& r = o.AddComponent<Recorder>();
    r.journal = &journal;
    r.label = std::move(label);
    return r;
}

TEST(EngineLifecycle, CreationStepsBeforeStartsBeforeTicksInCreationOrder) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
    SceneTest t;
    t.engine.RegisterScene("S", [&](Engine& e) {
        AddRecorder(e.CreateObject("a"), journal, "a");
        AddRecorder(e.CreateObject("b"), journal, "b");
        journal.push_back("built");  // creation steps wait for the whole scene
    });
    t.engine.LoadSceneNow("S");
    t.Run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"built", "create a", "create b", "start a", "start b", "tick a", "tick b"}));

    // Made at run time: created at once, started before its first tick in the next frame.
    journal.clear();
    Recorder& late = AddRecorder(t.engine.CreateObject("c"), journal, "c");
    EXPECT_EQ(journal, (std::vector<std::string>{}));  // the label was set after creation ran
    EXPECT_TRUE(late.created());
    t.Run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"start c", "tick a", "tick b", "tick c"}));
    EXPECT_FLOAT_EQ(late.lastDt, 1.0f / 60.0f);
}

TEST(EngineActive, InactiveObjectsAndChildrenGetNoTicksAndLoseTheirRoutines) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
    SceneTest t;
    SceneObject& parent = t.engine.CreateObject("parent");
    SceneObject& child = t.engine.CreateObject("child", &parent);
    Recorder& pr = AddRecorder(parent, journal, "p");
    Recorder& cr = AddRecorder(child, journal, "c");
    int resumed = 0;
    auto counter = [&resumed]() -> Routine {
        for (;;) {
            co_await WaitFrame{};
            ++resumed;
        }
    };
    t.Run(1);
    cr.StartRoutine(counter());
    t.Run(2);
    EXPECT_EQ(resumed, 2);

    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(t.engine.routineCount(), 0);
    t.Run(3);
    EXPECT_EQ(pr.ticks, 3);
    EXPECT_EQ(cr.ticks, 3);
    EXPECT_EQ(resumed, 2);

    // Back on: ticks resume, the stopped routine does not.
    parent.SetActive(true);
    t.Run(1);
    EXPECT_EQ(cr.ticks, 4);
    EXPECT_EQ(resumed, 2);

    // The per-component switch stops ticks of that component only.
    cr.SetEnabled(false);
    t.Run(1);
    EXPECT_EQ(cr.ticks, 4);
    EXPECT_EQ(pr.ticks, 5);
}

// Asks for scene `target` in its next tick and notes the scene it is still in right after.
class SceneSwitcher : public ComponentOf<SceneSwitcher> {
public:
    std::vector<std::string>* journal = nullptr;
    std::string target;
    void OnTick(float) override {
        if (target.empty()) return;
        engine().LoadScene(target);
        journal->push_back("asked for " + target + " in " + engine().sceneName());
        target.clear();
    }
};

TEST(EngineScenes, SwitchTakesEffectAtTheEndOfTheFrameAndPersistentObjectsMoveOver) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
    SceneTest t;
    SceneSwitcher* switcher = nullptr;
    t.engine.RegisterScene("One", [&](Engine& e) {
        SceneObject& keep = e.CreateObject("keeper");
        AddRecorder(keep, journal, "keeper");
        e.CreateObject("keeper child", &keep);
        keep.MarkPersistent();
        switcher = &e.CreateObject("switcher").AddComponent<SceneSwitcher>();
        switcher->journal = &journal;
        AddRecorder(e.CreateObject("local"), journal, "local");
    });
    t.engine.RegisterScene("Two", [&](Engine& e) { AddRecorder(e.CreateObject("two"), journal, "two"); });
    t.engine.LoadSceneNow("One");
    t.Run(1);
    journal.clear();

    switcher->target = "Two";  // the switcher is destroyed with scene One: not touched after this frame
    t.Run(1);
    EXPECT_EQ(t.engine.sceneName(), "Two");
    // The old scene's objects ticked to the end of the frame, then were destroyed; the new
    // scene's objects were created and took their start steps, so the frame is drawn with the
    // new scene set up; they tick from the next frame on.
    EXPECT_EQ(journal, (std::vector<std::string>{"tick keeper", "asked for Two in One", "tick local", "destroy local",
                                                 "create two", "start two"}));
    journal.clear();
    t.Run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"tick keeper", "tick two"}));
    EXPECT_NE(t.engine.Find("keeper"), nullptr);
    EXPECT_NE(t.engine.Find("keeper child"), nullptr);
    EXPECT_EQ(t.engine.Find("local"), nullptr);
    EXPECT_EQ(t.engine.Find("switcher"), nullptr);

    // Unknown scene names are logged and change nothing.
    t.engine.LoadScene("Nowhere");
    t.Run(1);
    EXPECT_EQ(t.engine.sceneName(), "Two");
    EXPECT_TRUE(t.engine.log().Contains("engine: there is no scene named \"Nowhere\""));
}

class Unique : public ComponentOf<Unique>, public StaticInstance<Unique> {
public:
    void OnCreate() override { SetInstance(this); }
};

TEST(EngineScenes, StaticInstanceIsClearedWhenItsComponentIsDestroyed) {
    SceneTest t;
    t.engine.RegisterScene("A", [](Engine& e) { e.CreateObject("u").AddComponent<Unique>(); });
    t.engine.RegisterScene("B", [](Engine&) {});
    t.engine.LoadSceneNow("A");
    ASSERT_NE(Unique::instance, nullptr);
    EXPECT_EQ(&Unique::instance->object(), t.engine.Find("u"));

    // A copy is a new component whose creation step takes the instance over: destroying the
    // original then leaves the instance alone, destroying the copy clears it.
    SceneObject& original = *t.engine.Find("u");
    SceneObject& copy = t.engine.Instantiate(original);
    EXPECT_EQ(Unique::instance, copy.GetComponent<Unique>());
    original.Destroy();
    t.Run(1);
    EXPECT_EQ(Unique::instance, copy.GetComponent<Unique>());
    copy.Destroy();
    t.Run(1);
    EXPECT_EQ(Unique::instance, nullptr);

    t.engine.LoadSceneNow("A");
    ASSERT_NE(Unique::instance, nullptr);
    t.engine.LoadSceneNow("B");
    EXPECT_EQ(Unique::instance, nullptr);
}

TEST(EngineRoutines, TimedWaitsResumeAfterTheRightNumberOfFixedSteps) {
    struct Case {
        float seconds;
        long long steps;
    };
    for (const Case c : {Case{0.5f, 30}, Case{4.0f / 3.0f, 80}, Case{0.25f, 15}, Case{1.0f / 60.0f, 1}, Case{0.0f, 1},
                         Case{0.01f, 1}, Case{2.0f, 120}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(WaitSteps(c.seconds), c.steps);
        SceneTest t;
        Recorder& owner = t.engine.CreateObject("o").AddComponent<Recorder>();
        long long startedAt = -1;
        long long resumedAt = -1;
        auto routine = [&]() -> Routine {
            startedAt = t.engine.frame();
            co_await WaitSeconds{c.seconds};
            resumedAt = t.engine.frame();
        };
        t.Run(2);
        owner.StartRoutine(routine());  // runs at once up to its first wait
        EXPECT_EQ(startedAt, 2);
        t.Run(static_cast<int>(c.steps) - 1);
        EXPECT_EQ(resumedAt, -1);
        t.Run(1);
        EXPECT_EQ(resumedAt, 2 + c.steps);
        EXPECT_EQ(t.engine.routineCount(), 0);
    }
}

TEST(EngineRoutines, DestroyingTheObjectStopsItsRoutines) {
    SceneTest t;
    SceneObject& o = t.engine.CreateObject("o");
    Recorder& r = o.AddComponent<Recorder>();
    bool finished = false;
    auto routine = [&]() -> Routine {
        co_await WaitSeconds{0.1f};
        finished = true;
    };
    r.StartRoutine(routine());
    o.Destroy();
    t.Run(20);
    EXPECT_FALSE(finished);
    EXPECT_EQ(t.engine.routineCount(), 0);
}

class Thrower : public ComponentOf<Thrower> {
public:
    int ticks = 0;
    void OnTick(float) override {
        ++ticks;
        throw std::runtime_error("disk full");
    }
};

TEST(EngineErrors, AnErrorInACallbackIsLoggedAndTheFrameGoesOn) {
    SceneTest t;
    Thrower& bad = t.engine.CreateObject("bad").AddComponent<Thrower>();
    Recorder& good = t.engine.CreateObject("good").AddComponent<Recorder>();
    auto failing = []() -> Routine {
        co_await WaitFrame{};
        throw std::runtime_error("routine broke");
    };
    good.StartRoutine(failing());
    t.Run(2);
    EXPECT_EQ(bad.ticks, 2);
    EXPECT_EQ(good.ticks, 2);
    EXPECT_TRUE(t.engine.log().Contains("error: Thrower frame tick: disk full"));
    EXPECT_TRUE(t.engine.log().Contains("error: Recorder routine: routine broke"));
    EXPECT_EQ(t.engine.routineCount(), 0);
}

class Spinner : public ComponentOf<Spinner> {
public:
    float speed = 0;
    std::string label;
};

TEST(EngineTemplates, CopiesCarryChildrenComponentsAndFieldValues) {
    SceneTest t;
    SceneObject& original = t.engine.CreateObject("hold pair");
    original.SetTag("Grip");
    original.SetLocalPosition({1, 2});
    original.SetLocalRotation(30);
    Spinner& s = original.AddComponent<Spinner>();
    s.speed = 4.5f;
    s.label = "left";
    SceneObject& kid = t.engine.CreateObject("hold", &original);
    kid.SetLocalPosition({0.5f, 0});
    kid.SetActive(false);
    kid.AddComponent<Spinner>().speed = 7;

    SceneObject& copy = t.engine.Instantiate(original);
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.name(), "hold pair");
    EXPECT_EQ(copy.tag(), "Grip");
    EXPECT_EQ(copy.localPosition(), (Vec2{1, 2}));
    EXPECT_FLOAT_EQ(copy.localRotation(), 30);
    ASSERT_NE(copy.GetComponent<Spinner>(), nullptr);
    EXPECT_NE(copy.GetComponent<Spinner>(), &s);
    EXPECT_FLOAT_EQ(copy.GetComponent<Spinner>()->speed, 4.5f);
    EXPECT_EQ(copy.GetComponent<Spinner>()->label, "left");
    ASSERT_EQ(copy.childCount(), 1);
    EXPECT_FALSE(copy.child(0).activeSelf());
    EXPECT_FLOAT_EQ(copy.child(0).GetComponent<Spinner>()->speed, 7);
    EXPECT_EQ(copy.child(0).parent(), &copy);
}

TEST(EngineTemplates, ABuilderTemplateMakesAFreshObjectEachTime) {
    SceneTest t;
    int built = 0;
    ObjectTemplate dot([&](Engine& e) -> SceneObject& {
        SceneObject& o = e.CreateObject("dot " + std::to_string(++built));
        o.AddComponent<Spinner>().speed = static_cast<float>(built);
        return o;
    });
    SceneObject& parent = t.engine.CreateObject("pool");
    SceneObject& a = t.engine.Instantiate(dot, &parent);
    SceneObject& b = t.engine.Instantiate(dot, &parent);
    EXPECT_EQ(a.name(), "dot 1");
    EXPECT_EQ(b.name(), "dot 2");
    EXPECT_EQ(a.parent(), &parent);
    EXPECT_FLOAT_EQ(b.GetComponent<Spinner>()->speed, 2);
}

TEST(EngineTransforms, WorldAndLocalPosesFollowTheParent) {
    SceneTest t;
    SceneObject& p = t.engine.CreateObject("p");
    SceneObject& c = t.engine.CreateObject("c", &p);
    p.SetPosition({10, 0});
    p.SetRotation(90);
    c.SetLocalPosition({1, 0});
    EXPECT_NEAR(c.position().x, 10, 1e-5);
    EXPECT_NEAR(c.position().y, 1, 1e-5);
    EXPECT_NEAR(c.right().x, 0, 1e-5);
    EXPECT_NEAR(c.right().y, 1, 1e-5);
    EXPECT_NEAR(c.up().x, -1, 1e-5);
    c.SetPosition({10, 3});
    EXPECT_NEAR(c.localPosition().x, 3, 1e-5);
    EXPECT_NEAR(c.localPosition().y, 0, 1e-5);
    p.Translate({0, 5});
    EXPECT_NEAR(c.position().y, 8, 1e-5);
    c.SetParent(nullptr);  // keeps the world pose
    EXPECT_NEAR(c.position().y, 8, 1e-5);
    EXPECT_NEAR(c.rotation(), 90, 1e-5);
}

}  // namespace
}  // namespace hh
