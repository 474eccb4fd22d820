// The aim guide in the real "Main" scene: off until the player turns it on with the menu's AIM
// switch (the "AimGuide" key unwritten until then), the choice kept across a restart, and the
// arc shown only while the climber hangs: never in the air, under the menu or after a climb.
// The ASSIST switch beside it keeps its choice the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "aim/aim_scene.hpp"
#include "climber/aim_state.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/button.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "scenes/camera_rig.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

// A tap at the centre of the shown button named `name`, and the frame where it ends.
void Press(test::ClimbScene& t, const std::string& name) {
    const Vec2 screen = t.engine.input().screenSize();
    for (const auto& o : t.engine.objects()) {
        const Button* b = o->GetComponent<Button>();
        if (o->destroyed() || o->name() != name || b == nullptr || !b->shown()) continue;
        const Rect r = b->ScreenRect(screen.x, screen.y);
        t.TapAndStep({r.x + r.w / 2, r.y + r.h / 2});
        t.Run(1);
        return;
    }
    ADD_FAILURE() << "no shown button " << name;
}

int DotsShown(const AimGuide& g) {
    return static_cast<int>(std::count_if(g.dots.begin(), g.dots.end(), [](const SceneObject* d) { return d->activeInHierarchy(); }));
}

// Nothing of the guide is drawn and it names no hold.
void ExpectHidden(const AimGuide& g) {
    EXPECT_FALSE(g.shown());
    EXPECT_EQ(DotsShown(g), 0);
    EXPECT_FALSE(g.targetLight->activeInHierarchy());
    EXPECT_EQ(g.target(), nullptr);
}

// The distance from `p` to the arc's polyline.
float DistanceToArc(const AimGuide& g, Vec2 p) {
    float best = 1e9f;
    for (int i = 1; i < g.pointCount(); ++i) {
        const Vec2 a = g.point(i - 1);
        const Vec2 ab = g.point(i) - a;
        const float len2 = ab.LengthSquared();
        const float f = len2 > 0.0f ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, (a + ab * f - p).Length());
    }
    return best;
}

TEST(AimSwitch, OffByDefaultAndTheKeyIsNotWrittenUntilThePlayerSwitches) {
    test::ClimbScene t;
    UIControl& ui = *UIControl::instance;
    ASSERT_NE(AimGuide::instance, nullptr);
    EXPECT_FALSE(AimGuide::instance->on());
    EXPECT_TRUE(ui.btnAimOn->activeSelf());  // the grey "AIM OFF" face, which turns it on
    EXPECT_FALSE(ui.btnAimOff->activeSelf());
    t.Run(30);
    t.Leap();
    t.Run(60);  // caught the start grip, hanging
    ASSERT_TRUE(t.climber().isGripping);
    ExpectHidden(*AimGuide::instance);
    EXPECT_FALSE(t.engine.prefs().HasKey("AimGuide"));
    EXPECT_EQ(AimStateJson(), (nlohmann::json{{"on", false}, {"target", nullptr}, {"assist", false}, {"next", nullptr}}));
}

TEST(AimSwitch, TheMenuPairTurnsItOnAndOffAndTheChoiceOutlivesARestart) {
    test::ClimbScene t;
    UIControl& ui = *UIControl::instance;
    Press(t, "buttonMenu");
    Press(t, "btnAimOn");
    EXPECT_EQ(t.engine.prefs().GetInt("AimGuide"), 1);
    EXPECT_TRUE(AimGuide::instance->on());
    EXPECT_TRUE(ui.btnAimOff->activeInHierarchy());
    EXPECT_FALSE(ui.btnAimOn->activeInHierarchy());
    ExpectHidden(*AimGuide::instance);  // the menu is still open
    Press(t, "buttonCloseMenu");
    EXPECT_TRUE(AimGuide::instance->shown()) << "the start pose hangs from the start grip's height";

    t.gc().ResetScene();
    t.Run(2);
    UIControl& again = *UIControl::instance;
    EXPECT_TRUE(AimGuide::instance->on());
    EXPECT_TRUE(again.btnAimOff->activeSelf());
    EXPECT_FALSE(again.btnAimOn->activeSelf());

    Press(t, "buttonMenu");
    Press(t, "btnAimOff");
    EXPECT_EQ(t.engine.prefs().GetInt("AimGuide"), 0);
    EXPECT_FALSE(AimGuide::instance->on());
    EXPECT_TRUE(again.btnAimOn->activeInHierarchy());
    Press(t, "buttonCloseMenu");
    t.Run(1);
    ExpectHidden(*AimGuide::instance);
}

// The leap assist's pair beside AIM's: the same keeping of the choice, under its own key, and
// neither switch moves the other.
TEST(AssistSwitch, OffByDefaultWithTheKeyAbsentUntilThePlayerSwitches) {
    test::ClimbScene t;
    UIControl& ui = *UIControl::instance;
    EXPECT_FALSE(AimGuide::instance->assist());
    EXPECT_TRUE(ui.btnAssistOn->activeSelf());  // the grey "ASSIST OFF" face, which turns it on
    EXPECT_FALSE(ui.btnAssistOff->activeSelf());
    Press(t, "buttonMenu");
    Press(t, "btnAimOn");
    ui.ButtonRestart();
    t.Run(2);
    EXPECT_FALSE(t.engine.prefs().HasKey("LeapAssist"));
    EXPECT_FALSE(AimGuide::instance->assist());
    EXPECT_TRUE(UIControl::instance->btnAssistOn->activeSelf());
}

TEST(AssistSwitch, TheMenuPairTurnsItOnAndOffAndTheChoiceOutlivesARestart) {
    test::ClimbScene t;
    Press(t, "buttonMenu");
    Press(t, "btnAssistOn");
    EXPECT_EQ(t.engine.prefs().GetInt("LeapAssist"), 1);
    EXPECT_TRUE(AimGuide::instance->assist());
    EXPECT_FALSE(AimGuide::instance->on()) << "the aim guide keeps its own switch";
    EXPECT_TRUE(UIControl::instance->btnAssistOff->activeInHierarchy());
    EXPECT_FALSE(UIControl::instance->btnAssistOn->activeInHierarchy());

    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        UIControl::instance->ButtonRestart();
        t.Run(2);
        UIControl& ui = *UIControl::instance;
        EXPECT_EQ(AimGuide::instance->assist(), on);
        EXPECT_EQ(ui.btnAssistOff->activeSelf(), on);
        EXPECT_EQ(ui.btnAssistOn->activeSelf(), !on);
        EXPECT_FALSE(ui.btnAimOff->activeSelf());
        if (!on) break;
        Press(t, "buttonMenu");
        Press(t, "btnAssistOff");
        EXPECT_EQ(t.engine.prefs().GetInt("LeapAssist"), 0);
        EXPECT_FALSE(AimGuide::instance->assist());
        EXPECT_TRUE(ui.btnAssistOn->activeInHierarchy());
    }
}

TEST(AimGuide, WhileTheClimberHangsTheDotsLieOnTheArcAndTheGlowOnTheHoldItReaches) {
    test::AimScene t(3);
    ASSERT_TRUE(t.ClimbTo(1));
    const AimGuide& g = t.guide();
    int withTarget = 0;
    for (int i = 0; i < 240 && t.climber().isGripping; ++i) {
        t.Run(1);
        ASSERT_TRUE(g.shown());
        ASSERT_GE(g.pointCount(), 2);
        ASSERT_GT(DotsShown(g), 0);
        // The dots run out along the arc in order, a spacing apart, the hidden ones after them.
        Vec2 previous = g.point(0);
        bool ended = false;
        for (const SceneObject* dot : g.dots) {
            if (!dot->activeInHierarchy()) {
                ended = true;
                continue;
            }
            ASSERT_FALSE(ended) << "a shown dot after a hidden one";
            EXPECT_LT(DistanceToArc(g, dot->position()), 1e-3f);
            EXPECT_LE((dot->position() - previous).Length(), std::max(g.dotSpacing, g.firstDot) + 1e-3f);
            previous = dot->position();
        }
        for (int k = 0; k < g.pointCount(); ++k) EXPECT_LE(std::abs(g.point(k).x), g.wallEdge + 1e-4f);
        if (g.target() == nullptr) {
            EXPECT_FALSE(g.targetLight->activeInHierarchy());
            continue;
        }
        ++withTarget;
        // The arc ends where a hand first meets the hold; the glow sits on it.
        EXPECT_LT((g.point(g.pointCount() - 1) - g.target()->position()).Length(), g.reach);
        EXPECT_TRUE(g.targetLight->activeInHierarchy());
        EXPECT_EQ(g.targetLight->position(), g.target()->position());
        EXPECT_TRUE(g.target()->CompareTag("Grip"));
        const nlohmann::json state = AimStateJson();
        EXPECT_EQ(state["on"], true);
        EXPECT_EQ(state["target"], (nlohmann::json::array({g.target()->position().x, g.target()->position().y})));
    }
    EXPECT_GT(withTarget, 0);
}

TEST(AimGuide, IsDrawnOnItsOwnLayerOverTheHoldsAndUnderTheClimber) {
    test::AimScene t(1);
    const std::vector<std::string> layers(std::begin(kMainSortingLayers), std::end(kMainSortingLayers));
    const auto at = [&layers](const std::string& name) { return std::find(layers.begin(), layers.end(), name) - layers.begin(); };
    ASSERT_LT(at("Aim"), static_cast<long>(layers.size()));
    EXPECT_LT(at("Grips"), at("Aim"));
    EXPECT_LT(at("Aim"), at("Player"));
    std::vector<const SceneObject*> pieces(t.guide().dots.begin(), t.guide().dots.end());
    pieces.push_back(t.guide().targetLight);
    for (const SceneObject* piece : pieces) {
        const SpriteRenderer* sr = piece->GetComponent<SpriteRenderer>();
        ASSERT_NE(sr, nullptr) << piece->name();
        EXPECT_EQ(sr->sortingLayerName, "Aim") << piece->name();
        EXPECT_LT(sr->color.a, 1.0f) << piece->name() << " is see-through";
        EXPECT_EQ(piece->componentCount(), 1) << piece->name() << " is a sprite only: no body, no collider";
    }
}

// What ends a hang, and whether the guide comes back once it is over.
struct HangEnd {
    const char* what;
    std::function<void(test::AimScene&)> end;
};

TEST(AimGuide, IsHiddenInTheAirUnderTheMenuAndAfterAClimb) {
    const HangEnd cases[] = {
        {"a leap", [](test::AimScene& t) { t.Leap(); }},
        {"the menu", [](test::AimScene& t) { Press(t, "buttonMenu"); }},
        // Escape opens the menu from a tick that runs after the guide's component.
        {"the menu by Escape", [](test::AimScene& t) {
             t.engine.input().BeginFrame();
             t.engine.input().PressKey("Escape");
             t.engine.Step();
             ASSERT_TRUE(UIControl::instance->panelMenu->activeInHierarchy());
         }},
        {"a death", [](test::AimScene& t) { t.gc().Die(); t.Run(1); }},
        {"a win", [](test::AimScene& t) { t.gc().WinLevel(); t.Run(1); }},
    };
    for (const HangEnd& c : cases) {
        SCOPED_TRACE(c.what);
        test::AimScene t(2);
        ASSERT_TRUE(t.ClimbTo(1));
        t.Run(20);
        ASSERT_TRUE(t.guide().shown());
        c.end(t);
        ExpectHidden(t.guide());
        t.Run(5);
        if (std::string(c.what) == "a leap") continue;  // in the air still
        ExpectHidden(t.guide());
    }
}

TEST(AimGuide, ComesBackWithTheNextCatchAndWhenTheMenuCloses) {
    test::AimScene t(2);
    ASSERT_TRUE(t.ClimbTo(1));
    t.Run(20);
    Press(t, "buttonMenu");
    ExpectHidden(t.guide());
    Press(t, "buttonCloseMenu");
    EXPECT_TRUE(t.guide().shown());

    // Leap when the guide names a hold, and the guide is back once a hand holds on.
    for (int i = 0; i < 300 && t.guide().target() == nullptr; ++i) t.Run(1);
    ASSERT_NE(t.guide().target(), nullptr);
    t.Leap();
    int airFrames = 0;
    while (!t.climber().isGripping && t.climber().isAlive && airFrames < 120) {
        ExpectHidden(t.guide());
        t.Run(1);
        ++airFrames;
    }
    ASSERT_TRUE(t.climber().isGripping);
    EXPECT_GT(airFrames, 0);
    EXPECT_TRUE(t.guide().shown());
}

}  // namespace
}  // namespace hh
