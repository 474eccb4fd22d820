// Screen-space UI: canvas scaling, nested rects, button presses from touches, text lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/text_label.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::SceneTest;

TEST(UiTest, RectsScaleUniformlyAndNestInTheirParent) {
    SceneTest t;
    auto& panel = t.engine.CreateObject("panel").AddComponent<Panel>();
    panel.SetRect({100, 200, 400, 300});
    SceneObject& mid = t.engine.CreateObject("plain", &panel.object());  // no UiElement: skipped
    auto& label = t.engine.CreateObject("label", &mid).AddComponent<TextLabel>();
    label.SetRect({10, 20, 50, 60});
    EXPECT_EQ(label.CanvasRect(), (Rect{110, 220, 50, 60}));

    struct Case {
        float w, h;
        Rect panel;
    };
    const Case cases[] = {
        {1080, 1920, {100, 200, 400, 300}},
        {540, 960, {50, 100, 200, 150}},
        {1080, 960, {270 + 50, 100, 200, 150}},  // too wide: scale 0.5, bars left and right
        {540, 1920, {50, 480 + 100, 200, 150}},  // too tall: scale 0.5, bars top and bottom
    };
    for (const Case& c : cases) {
        const Rect r = panel.ScreenRect(c.w, c.h);
        EXPECT_FLOAT_EQ(r.x, c.panel.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.y, c.panel.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.w, c.panel.w) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.h, c.panel.h) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(panel.ContainsScreenPoint({60, 110}, 540, 960));
    EXPECT_FALSE(panel.ContainsScreenPoint({40, 110}, 540, 960));
}

TEST(UiTest, AnAnchoredElementKeepsToItsScreenEdgeAndWhatLiesOnItGoesWithIt) {
    SceneTest t;
    // 100 reference pixels under the canvas's top edge, and 100 over its bottom edge.
    auto& high = t.engine.CreateObject("high").AddComponent<Panel>();
    high.SetRect({100, 1720, 200, 100});
    auto& low = t.engine.CreateObject("low").AddComponent<Panel>();
    low.SetRect({100, 100, 200, 100});
    auto& onHigh = t.engine.CreateObject("onHigh", &high.object()).AddComponent<Panel>();
    onHigh.SetRect({10, 10, 20, 20});
    onHigh.anchor = UiAnchor::Bottom;  // under a parent the parent's anchor counts

    struct Case {
        float w, h;
        UiAnchor anchor;
        float highTop, lowBottom;  // screen pixels from the top and from the bottom edge
    };
    const Case cases[] = {
        {540, 960, UiAnchor::Centre, 50, 50},   // the reference shape: no bars, anchors move nothing
        {540, 960, UiAnchor::Top, 50, 50},
        {540, 1170, UiAnchor::Centre, 155, 155},  // a tall phone: bars of 105 above and below
        {540, 1170, UiAnchor::Top, 50, 155},  // the high one to the top, the low one centred
        {540, 1170, UiAnchor::Bottom, 260, 50},  // both to the bottom edge
        {720, 1280, UiAnchor::Top, 200.0f / 3, 200.0f / 3},  // the reference shape, larger
        {1080, 2340, UiAnchor::Top, 100, 310},
        {1080, 960, UiAnchor::Top, 50, 50},  // wide: the canvas fills the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.w)) + "x" + std::to_string(static_cast<int>(c.h)));
        high.anchor = c.anchor;
        low.anchor = c.anchor == UiAnchor::Top ? UiAnchor::Centre : c.anchor;
        const Rect h = high.ScreenRect(c.w, c.h);
        const Rect l = low.ScreenRect(c.w, c.h);
        EXPECT_NEAR(c.h - (h.y + h.h), c.highTop, 0.01f);
        EXPECT_NEAR(l.y, c.lowBottom, 0.01f);
        const Rect child = onHigh.ScreenRect(c.w, c.h);
        const float s = UiElement::CanvasScale(c.w, c.h);
        EXPECT_NEAR(child.x - h.x, 10 * s, 0.01f);
        EXPECT_NEAR(child.y - h.y, 10 * s, 0.01f);
        EXPECT_TRUE(high.ContainsScreenPoint({h.x + 1, h.y + 1}, c.w, c.h));
    }
}

struct ButtonScene {
    SceneTest t;
    Button* button = nullptr;
    int presses = 0;

    ButtonScene() {
        // Screen 540 x 960 (scale 0.5): the button covers pixels x 100..200, y 100..150.
        button = &t.engine.CreateObject("button").AddComponent<Button>();
        button->SetRect({200, 200, 200, 100});
        button->SetOnPress([this] { ++presses; });
    }
    // A touch from `from` to `to`: pressed one frame, released the next, then one more frame.
    void Drag(Vec2 from, Vec2 to) {
        Input& in = t.engine.input();
        in.BeginFrame();
        in.PressTouch(7, from);
        t.engine.Step();
        in.BeginFrame();
        in.MoveTouch(7, to);
        in.ReleaseTouch(7, to);
        t.engine.Step();
        t.Run(1);
    }
};

TEST(UiTest, ATouchThatBeginsAndEndsOnAButtonPressesItOnce) {
    struct Case {
        const char* what;
        Vec2 from, to;
        bool interactable, active;
        int presses;
    };
    const Case cases[] = {
        {"inside", {150, 120}, {160, 130}, true, true, 1},
        {"began outside", {50, 120}, {150, 120}, true, true, 0},
        {"ended outside", {150, 120}, {150, 300}, true, true, 0},
        {"not interactable", {150, 120}, {150, 120}, false, true, 0},
        {"inactive", {150, 120}, {150, 120}, true, false, 0},
    };
    for (const Case& c : cases) {
        ButtonScene s;
        s.button->SetInteractable(c.interactable);
        s.button->object().SetActive(c.active);
        s.Drag(c.from, c.to);
        EXPECT_EQ(s.presses, c.presses) << c.what;
    }
    ButtonScene tap;
    tap.t.TapAndStep({150, 120});
    tap.t.Run(2);
    EXPECT_EQ(tap.presses, 1) << "a tap";
}

TEST(UiTest, AButtonLooksPressedOnlyWhileATouchThatWouldPressItIsHeld) {
    // Each step is one frame: a finger goes down, moves or lifts at `at`, then the frame runs.
    enum Act { Down, Move, Up, Hold };
    struct Step {
        Act act;
        Vec2 at;
        bool pressed;  // the look after that frame
    };
    struct Case {
        const char* what;
        bool interactable;
        std::vector<Step> steps;
        int presses;
    };
    const Vec2 on{150, 120}, alsoOn{190, 140}, off{150, 300};
    const Case cases[] = {
        {"held, then released over it", true, {{Down, on, true}, {Hold, on, true}, {Move, alsoOn, true}, {Up, alsoOn, false}}, 1},
        {"moved off and released there", true, {{Down, on, true}, {Move, off, false}, {Up, off, false}}, 0},
        {"moved off and back on", true, {{Down, on, true}, {Move, off, false}, {Move, on, true}, {Up, on, false}}, 1},
        {"began off it", true, {{Down, off, false}, {Move, on, false}, {Up, on, false}}, 0},
        {"not interactable", false, {{Down, on, false}, {Hold, on, false}, {Up, on, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        s.button->SetInteractable(c.interactable);
        Input& in = s.t.engine.input();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            in.BeginFrame();
            if (step.act == Down) in.PressTouch(7, step.at);
            if (step.act == Move) in.MoveTouch(7, step.at);
            if (step.act == Up) in.ReleaseTouch(7, step.at);
            s.t.engine.Step();
            EXPECT_EQ(s.button->pressed(), step.pressed) << "after step " << i;
        }
        s.t.Run(1);
        EXPECT_FALSE(s.button->pressed());
        EXPECT_EQ(s.presses, c.presses);
    }

    // Under a button drawn over it only the top one looks pressed, as only it would be pressed;
    // a hidden button never does.
    ButtonScene s;
    auto& top = s.t.engine.CreateObject("top").AddComponent<Button>();
    top.SetRect({150, 150, 200, 100});
    Input& in = s.t.engine.input();
    in.BeginFrame();
    in.PressTouch(7, on);
    s.t.engine.Step();
    EXPECT_TRUE(top.pressed());
    EXPECT_FALSE(s.button->pressed());
    top.object().SetActive(false);
    EXPECT_FALSE(top.pressed());
}

TEST(UiTest, OnlyTheTopmostButtonIsPressedAndADisabledOneOnTopSwallowsIt) {
    ButtonScene s;
    int topPresses = 0;
    auto& top = s.t.engine.CreateObject("top").AddComponent<Button>();
    top.SetRect({150, 150, 200, 100});  // overlaps the first button
    top.SetOnPress([&] { ++topPresses; });
    s.Drag({150, 120}, {150, 120});
    EXPECT_EQ(topPresses, 1);
    EXPECT_EQ(s.presses, 0);
    top.SetInteractable(false);
    s.Drag({150, 120}, {150, 120});
    EXPECT_EQ(topPresses, 1);
    EXPECT_EQ(s.presses, 0);
    top.object().SetActive(false);
    s.Drag({150, 120}, {150, 120});
    EXPECT_EQ(s.presses, 1);
}

TEST(UiTest, PressRunsOnlyWhenInteractableAndShownAndLogsErrors) {
    ButtonScene s;
    EXPECT_TRUE(s.button->Press());
    s.button->SetInteractable(false);
    EXPECT_FALSE(s.button->Press());
    s.button->SetInteractable(true);
    s.button->object().SetActive(false);
    EXPECT_FALSE(s.button->Press());
    EXPECT_EQ(s.presses, 1);
    s.button->object().SetActive(true);
    s.button->SetOnPress([] { throw std::runtime_error("boom"); });
    EXPECT_TRUE(s.button->Press());
    EXPECT_TRUE(s.t.engine.log().Contains("error: Button button press: boom")) << s.t.engine.log().Lines().back();
}

TEST(UiTest, TextLabelSplitsLinesOnBothBreaks) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(TextLabel::SplitLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(TextLabel::SplitLines("one"), (Lines{"one"}));
    EXPECT_EQ(TextLabel::SplitLines("a\n\nb\n"), (Lines{"a", "", "b", ""}));
    EXPECT_EQ(TextLabel::SplitLines(""), Lines{});
    SceneTest t;
    auto& label = t.engine.CreateObject("l").AddComponent<TextLabel>();
    label.SetText("HEIGHT\r\n12 m");
    EXPECT_EQ(label.text(), "HEIGHT\r\n12 m");
    EXPECT_EQ(label.lines().size(), 2u);
}

}  // namespace
}  // namespace hh
