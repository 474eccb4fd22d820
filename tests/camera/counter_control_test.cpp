// Height counters: the digits table of SetCounter and where the counter stands; the shadow's
// copy of the climber's (or the win figure's) parts.
#include <gtest/gtest.h>

#include <vector>

#include "camera/counter_control.hpp"
#include "camera/player_shadow.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

// A counter with five digit places and ten distinct digit sprites.
struct CounterFixture {
    test::SceneTest t;
    CounterControl* counter = nullptr;
    std::vector<std::shared_ptr<Sprite>> digits;

    CounterFixture() {
        SceneObject& o = t.engine.CreateObject("Counter");
        counter = &o.AddComponent<CounterControl>();
        for (int d = 0; d < 10; ++d) digits.push_back(Sprite::Solid(Color{0.1f * static_cast<float>(d), 0, 0, 1}));
        counter->numSprites = digits;
        for (int k = 0; k < 5; ++k)
            counter->numSRs.push_back(&t.engine.CreateObject("Digit", &o).AddComponent<SpriteRenderer>());
    }
    // The digits shown, units first; -1 for a transparent place.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (const SpriteRenderer* sr : counter->numSRs) {
            int d = -1;
            if (sr->color == Color::White())
                for (int i = 0; i < 10; ++i)
                    if (sr->sprite() == digits[static_cast<size_t>(i)]) d = i;
            if (sr->color != Color::White() && sr->color != Color::Clear()) d = -2;  // neither state
            out.push_back(d);
        }
        return out;
    }
};

TEST(CounterControl, SetCounterShowsTheDigitsUnitsFirstAndStandsAtItsHeight) {
    struct Case { int val; std::vector<int> shown; };
    const Case cases[] = {
        {10, {0, 1, -1, -1, -1}},
        {90, {0, 9, -1, -1, -1}},
        {7, {7, 0, -1, -1, -1}},        // below 10: two places, a leading 0
        {120, {0, 2, 1, -1, -1}},
        {5000, {0, 0, 0, 5, -1}},
        {4530, {0, 3, 5, 4, -1}},
        {99999, {9, 9, 9, 9, 9}},
        {100000, {-1, -1, -1, -1, -1}}, // too long: nothing shows
    };
    CounterFixture f;
    for (const Case& c : cases) {
        f.counter->SetCounter(12345);  // something else first, so every place is rewritten
        f.counter->SetCounter(c.val);
        EXPECT_EQ(f.Shown(), c.shown) << c.val;
        EXPECT_EQ(f.counter->object().position(), (Vec2{-3.4f, static_cast<float>(c.val)})) << c.val;
        EXPECT_TRUE(f.counter->object().activeSelf()) << c.val;
    }
}

TEST(CounterControl, ZeroOrBelowHidesAndMovesTheCounterButShowingNeverActivatesIt) {
    CounterFixture f;
    for (const int val : {0, -10}) {
        f.counter->object().SetActive(true);
        f.counter->SetCounter(40);
        f.counter->SetCounter(val);
        EXPECT_FALSE(f.counter->object().activeSelf()) << val;
        EXPECT_EQ(f.counter->object().position().y, static_cast<float>(val));
        EXPECT_EQ(f.Shown(), (std::vector<int>{-1, -1, -1, -1, -1})) << val;
    }
    f.counter->SetCounter(20);  // stays hidden: the caller activates it
    EXPECT_FALSE(f.counter->object().activeSelf());
    EXPECT_EQ(f.Shown(), (std::vector<int>{0, 2, -1, -1, -1}));
    f.counter->InitializeCounter();
    EXPECT_EQ(f.Shown(), (std::vector<int>{0, 3, -1, -1, -1}));
}

TEST(PlayerShadow, CopiesEachPartsWorldPoseWithTheOffsetFromTheClimberOrTheWinFigure) {
    test::SceneTest t;
    Engine& e = t.engine;
    SceneObject& climber = e.CreateObject("Climber");
    climber.SetPosition({1.0f, 5.0f});
    climber.SetRotation(30.0f);
    SceneObject& arm = e.CreateObject("Arm", &climber);
    arm.SetLocalPosition({0.5f, 0.0f});
    arm.SetLocalRotation(15.0f);
    SceneObject& winBody = e.CreateObject("WinBody");
    winBody.SetPosition({0.0f, 11.0f});
    SceneObject& winArm = e.CreateObject("WinArm");
    winArm.SetPosition({0.3f, 11.2f});
    winArm.SetRotation(-90.0f);

    SceneObject& shadowObject = e.CreateObject("Shadow");
    PlayerShadow& shadow = shadowObject.AddComponent<PlayerShadow>();
    SceneObject& sBody = e.CreateObject("ShadowBody", &shadowObject);
    SceneObject& sArm = e.CreateObject("ShadowArm", &shadowObject);
    shadowObject.SetPosition({100.0f, 100.0f});  // parts are placed in world terms regardless
    shadow.targetParts = {&climber, &arm};
    shadow.winTarget = {&winBody, &winArm};
    shadow.shadowParts = {&sBody, &sArm};
    shadow.shadowOffset = {0.1f, -0.2f, 0.0f};
    t.Run(1);

    auto near = [](Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; };
    EXPECT_TRUE(near(sBody.position(), climber.position() + Vec2{0.1f, -0.2f}));
    EXPECT_TRUE(near(sArm.position(), arm.position() + Vec2{0.1f, -0.2f}));
    EXPECT_NEAR(sArm.rotation(), 45.0f, 1e-4f);

    // An inactive source still leads the shadow with its last pose.
    climber.SetActive(false);
    climber.SetPosition({2.0f, 6.0f});
    t.Run(1);
    EXPECT_TRUE(near(sBody.position(), Vec2{2.1f, 5.8f}));

    shadow.win = true;
    t.Run(1);
    EXPECT_TRUE(near(sBody.position(), Vec2{0.1f, 10.8f}));
    EXPECT_TRUE(near(sArm.position(), Vec2{0.4f, 11.0f}));
    EXPECT_NEAR(sArm.rotation(), -90.0f, 1e-4f);
}

// The climber figure's head hangs from its torso, in the climber and in the shadow alike; the
// shadow's lists name the head first. Whatever the order, every shadow part must end the frame
// on its source, though moving the shadow's torso carries its head along.
TEST(PlayerShadow, APartUnderAnotherPartEndsOnItsSourceWhateverTheListOrder) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};  // head, torso, hand
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]);
        test::SceneTest t;
        Engine& e = t.engine;
        SceneObject& torso = e.CreateObject("Torso");
        SceneObject& head = e.CreateObject("Head", &torso);
        head.SetLocalPosition({0.0f, 0.6f});
        SceneObject& hand = e.CreateObject("Hand", &head);  // a grandchild: three levels
        hand.SetLocalPosition({0.3f, 0.2f});
        SceneObject& shadowObject = e.CreateObject("Shadow");
        PlayerShadow& shadow = shadowObject.AddComponent<PlayerShadow>();
        SceneObject& sTorso = e.CreateObject("ShadowTorso", &shadowObject);
        SceneObject& sHead = e.CreateObject("ShadowHead", &sTorso);
        SceneObject& sHand = e.CreateObject("ShadowHand", &sHead);
        SceneObject* sources[] = {&head, &torso, &hand};
        SceneObject* parts[] = {&sHead, &sTorso, &sHand};
        for (int i : order) {
            shadow.targetParts.push_back(sources[i]);
            shadow.shadowParts.push_back(parts[i]);
        }
        shadow.shadowOffset = {0.18f, -0.18f, 0.0f};
        for (int frame = 0; frame < 3; ++frame) {  // a leap: the torso moves and turns each frame
            torso.SetPosition({0.2f * static_cast<float>(frame), 1.0f + 0.5f * static_cast<float>(frame)});
            torso.SetRotation(20.0f * static_cast<float>(frame));
            head.SetLocalRotation(-10.0f);
            t.Run(1);
            for (int i = 0; i < 3; ++i) {
                const Vec2 d = parts[i]->position() - (sources[i]->position() + Vec2{0.18f, -0.18f});
                EXPECT_LT(d.Length(), 1e-4f) << parts[i]->name() << " frame " << frame;
                EXPECT_NEAR(parts[i]->rotation(), sources[i]->rotation(), 1e-3f) << parts[i]->name();
            }
        }
    }
}

}  // namespace
}  // namespace hh
