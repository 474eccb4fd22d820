// What the engine's frame keeps track of between frames: components that wait for their start,
// the ticking components in creation order, and which objects listen to moves. Each case changes
// the scene in a way the frame has to notice; a missed change shows as a lost or misplaced call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::SceneTest;
using Journal = std::vector<std::string>;

// Notes its start and ticks; its tick may run one action (once) to change the scene mid-frame.
class Ticker : public ComponentOf<Ticker> {
public:
    Journal* journal = nullptr;
    std::string label;
    std::function<void()> onTick;

    void OnStart() override { journal->push_back("start " + label); }
    void OnTick(float) override {
        journal->push_back("tick " + label);
        if (onTick) std::exchange(onTick, nullptr)();
    }
};

// No tick of its own: the base tick runs (once) and is then skipped.
class Still : public ComponentOf<Still> {};

// Counts the moves it hears, as a body or a collider would follow them.
class MoveListener : public ComponentOf<MoveListener> {
public:
    int moves = 0;
    void OnTransformChanged() override { ++moves; }
};

Ticker& AddTicker(SceneObject& o, Journal& journal, std::string label) {
    Ticker& t = o.AddComponent<Ticker>();
    t.journal = &journal;
    t.label = std::move(label);
    return t;
}

// One frame's journal.
Journal Frame(SceneTest& t, Journal& journal) {
    journal.clear();
    t.Run(1);
    return journal;
}

TEST(EngineFrameLists, ComponentsThatCouldNotStartStartOnceTheyMay) {
    Journal journal;
    SceneTest t;
    SceneObject& hidden = t.engine.CreateObject("hidden");
    hidden.SetActive(false);
    AddTicker(hidden, journal, "hidden");
    SceneObject& orphan = t.engine.CreateObject("orphan");
    SceneObject& offParent = t.engine.CreateObject("offParent");
    offParent.SetActive(false);
    orphan.SetParent(&offParent);
    AddTicker(orphan, journal, "orphan");
    Ticker& off = AddTicker(t.engine.CreateObject("off"), journal, "off");
    off.SetEnabled(false);
    Ticker& on = AddTicker(t.engine.CreateObject("on"), journal, "on");
    EXPECT_EQ(Frame(t, journal), (Journal{"start on", "tick on"}));
    EXPECT_EQ(Frame(t, journal), (Journal{"tick on"}));

    // Between frames: each way of letting a waiting component start.
    hidden.SetActive(true);
    off.SetEnabled(true);
    EXPECT_EQ(Frame(t, journal), (Journal{"start hidden", "start off", "tick hidden", "tick off", "tick on"}));
    orphan.SetParent(nullptr);
    EXPECT_EQ(Frame(t, journal), (Journal{"start orphan", "tick hidden", "tick orphan", "tick off", "tick on"}));

    // During the tick pass: a component let start by a later tick starts next frame, before
    // its first tick, in its place.
    Ticker& late = AddTicker(t.engine.CreateObject("late"), journal, "late");
    late.SetEnabled(false);
    hidden.SetActive(false);
    orphan.SetActive(false);
    off.object().SetActive(false);
    EXPECT_EQ(Frame(t, journal), (Journal{"tick on"}));
    on.onTick = [&] { late.SetEnabled(true); };
    EXPECT_EQ(Frame(t, journal), (Journal{"tick on"}));
    EXPECT_EQ(Frame(t, journal), (Journal{"start late", "tick on", "tick late"}));
}

TEST(EngineFrameLists, TicksKeepCreationOrderAcrossAdditionsAndDestruction) {
    Journal journal;
    SceneTest t;
    SceneObject& a = t.engine.CreateObject("a");
    AddTicker(a, journal, "a1");
    a.AddComponent<Still>();
    SceneObject& b = t.engine.CreateObject("b");
    AddTicker(b, journal, "b1");
    SceneObject& c = t.engine.CreateObject("c");
    AddTicker(c, journal, "c1");
    t.Run(2);

    // Added later to an older object: ticks in that object's place, after its own components.
    AddTicker(a, journal, "a3");
    EXPECT_EQ(Frame(t, journal), (Journal{"start a3", "tick a1", "tick a3", "tick b1", "tick c1"}));
    b.Destroy();  // at once out of the ticks; the object goes at the frame's end
    EXPECT_EQ(Frame(t, journal), (Journal{"tick a1", "tick a3", "tick c1"}));
    AddTicker(t.engine.CreateObject("d"), journal, "d1");
    AddTicker(c, journal, "c2");
    EXPECT_EQ(Frame(t, journal), (Journal{"start c2", "start d1", "tick a1", "tick a3", "tick c1", "tick c2", "tick d1"}));
}

TEST(EngineFrameLists, AnEarlierTickStopsLaterOnesInTheSameFrame) {
    // Each action, run by the first tick of a frame, and the tick it must stop at once.
    struct Case {
        const char* what;
        std::function<void(SceneObject& target, Ticker& targetTicker)> act;
    };
    const std::vector<Case> cases = {
        {"disabled", [](SceneObject&, Ticker& tt) { tt.SetEnabled(false); }},
        {"deactivated", [](SceneObject& o, Ticker&) { o.SetActive(false); }},
        {"parent deactivated", [](SceneObject& o, Ticker&) { o.parent()->SetActive(false); }},
        {"destroyed", [](SceneObject& o, Ticker&) { o.Destroy(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Journal journal;
        SceneTest t;
        Ticker& first = AddTicker(t.engine.CreateObject("first"), journal, "first");
        SceneObject& parent = t.engine.CreateObject("parent");
        SceneObject& target = t.engine.CreateObject("target", &parent);
        Ticker& tt = AddTicker(target, journal, "target");
        AddTicker(t.engine.CreateObject("last"), journal, "last");
        t.Run(1);
        first.onTick = [&] { k.act(target, tt); };
        EXPECT_EQ(Frame(t, journal), (Journal{"tick first", "tick last"}));
        EXPECT_EQ(Frame(t, journal), (Journal{"tick first", "tick last"}));
    }
}

TEST(EngineFrameLists, MovesReachListenersAddedOrAttachedAfterEarlierMoves) {
    SceneTest t;
    SceneObject& root = t.engine.CreateObject("root");
    SceneObject& child = t.engine.CreateObject("child", &root);
    child.AddComponent<Still>();
    root.SetPosition({1, 0});  // no listener below: later moves may skip the subtree
    root.SetPosition({2, 0});

    MoveListener& added = child.AddComponent<MoveListener>();
    root.SetPosition({3, 0});
    EXPECT_EQ(added.moves, 1);

    SceneObject& other = t.engine.CreateObject("other");
    MoveListener& moved = other.AddComponent<MoveListener>();
    other.SetParent(&child);  // the re-parenting itself is a move
    EXPECT_EQ(moved.moves, 1);
    root.SetPosition({4, 0});
    EXPECT_EQ(added.moves, 2);
    EXPECT_EQ(moved.moves, 2);

    // Taken out again: it no longer hears the old root, and hears its new one.
    SceneObject& root2 = t.engine.CreateObject("root2");
    other.SetParent(&root2);
    root.SetPosition({5, 0});
    EXPECT_EQ(moved.moves, 3);
    root2.SetPosition({1, 1});
    EXPECT_EQ(moved.moves, 4);
    EXPECT_EQ(added.moves, 3);
}

}  // namespace
}  // namespace hh
