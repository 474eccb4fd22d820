// A game controller's focus on the screens, in-process: where the D-pad takes it, when it shows,
// and the presses it makes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/video/button.hpp"
#include "scenes/scene_list.hpp"
#include "ui/pad_focus.hpp"
#include "ui/screens_scene.hpp"

namespace hh {
namespace {

constexpr Vec2 kUp{0, 1}, kDown{0, -1}, kLeft{-1, 0}, kRight{1, 0};

// The menu's buttons as it lays them out on the canvas (reference pixels, y up).
enum Menu { kSound, kClose, kAim, kAssist, kClimbers, kLevels, kBg0, kBg1, kBg2, kBg3, kDance };
const std::vector<Rect> kMenu = {
    {156, 1460, 150, 150}, {774, 1460, 150, 150},                                         // top row
    {156, 1285, 372, 150}, {552, 1285, 372, 150},                                         // the switches
    {190, 785, 700, 240},  {190, 520, 700, 240},                                          // wide buttons
    {160, 360, 130, 130},  {310, 360, 130, 130}, {460, 360, 130, 130}, {610, 360, 130, 130}, {790, 360, 130, 130},
};

TEST(NextInDirection, TakesTheNearestButtonInTheBeamOfThePushElseTheNearestThatWay) {
    struct Case {
        int from;
        Vec2 dir;
        int to;
        const char* why;
    };
    const Case cases[] = {
        {kSound, kRight, kClose, "the same row beats the switch just below and to the right"},
        {kSound, kDown, kAim, ""},
        {kAim, kRight, kAssist, ""},
        {kClimbers, kDown, kLevels, ""},
        {kLevels, kDown, kBg2, "of a row all as near, the best centred"},
        {kBg0, kUp, kLevels, "the wide button just above, not the one beyond it"},
        {kBg3, kRight, kDance, ""},
        {kDance, kUp, kLevels, ""},
        {kClimbers, kUp, kAim, "two as near and as centred: the first"},
        {kSound, kLeft, kSound, "nothing that way: it stays"},
        {kSound, kUp, kSound, ""},
        {kBg0, kDown, kBg0, ""},
        {kClose, kLeft, kSound, ""},
        {kAssist, kLeft, kAim, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " (" << c.dir.x << ", " << c.dir.y << ") " << c.why);
        EXPECT_EQ(NextInDirection(kMenu, c.from, c.dir), c.to);
    }
    // Out of the beam: the next row up, even well to the side, before the row beyond it.
    const std::vector<Rect> apart = {{0, 0, 100, 100}, {150, 600, 100, 100}, {400, 150, 100, 100}};
    EXPECT_EQ(NextInDirection(apart, 0, kUp), 2);
    EXPECT_EQ(NextInDirection(apart, 2, kUp), 1);
}

struct PadScreens : test::ScreensScene {
    // One frame with the controller's `buttons` down.
    void Pad(std::initializer_list<std::string_view> buttons) {
        engine.input().BeginFrame();
        for (std::string_view b : buttons) engine.input().PressPad(b);
        engine.Step();
    }
    std::string Focus() const { return PadFocus::instance != nullptr ? PadFocus::instance->focusedName() : "?"; }
    const Button* Focused() const {
        for (const auto& o : engine.objects())
            if (const Button* b = o->GetComponent<Button>(); b != nullptr && b->focused()) return b;
        return nullptr;
    }
};

TEST(PadFocus, ShowsOnlyForAControllerWhoseFirstPressBringsItUpAndATouchPutsItAway) {
    PadScreens t;
    t.Open(0);
    t.ui().ButtonOpenMenu();  // as a tap on the menu button would
    t.Run(1);
    EXPECT_EQ(t.Focus(), "");
    EXPECT_EQ(t.Focused(), nullptr);

    t.Pad({"DpadDown"});
    EXPECT_EQ(t.Focus(), "buttonCharacterSelect") << "the button nearest the middle, where it comes up";
    ASSERT_NE(t.Focused(), nullptr);
    EXPECT_EQ(t.Focused()->object().name(), "buttonCharacterSelect");
    t.Pad({"DpadDown"});
    EXPECT_EQ(t.Focus(), "buttonLevelSelect");

    t.TapAndStep({5, 5});
    EXPECT_EQ(t.Focus(), "");
    EXPECT_EQ(t.Focused(), nullptr) << "no frame is drawn";
    t.Pad({"DpadUp"});
    EXPECT_EQ(t.Focus(), "buttonLevelSelect") << "back where it was, not moved";

    // Back in the climb there is no focus, and the next visit of the menu starts afresh.
    t.Pad({"Start"});
    EXPECT_FALSE(t.Shown(t.ui().panelMenu));
    EXPECT_EQ(t.Focus(), "");
    t.Pad({"DpadDown"});
    EXPECT_EQ(t.Focus(), "") << "the D-pad does nothing in a climb";
    t.Pad({"Start"});
    EXPECT_EQ(t.Focus(), "buttonCharacterSelect");
}

TEST(PadFocus, FollowsThePanelsAPressOpensAndComesBackToTheButtonThatOpenedThem) {
    PadScreens t;
    t.Open(0);
    t.Pad({"Start"});
    t.Pad({"DpadDown"});
    ASSERT_EQ(t.Focus(), "buttonLevelSelect");
    t.Pad({"A"});
    t.Run(1);  // the press lands the frame after, as a touch's
    ASSERT_TRUE(t.Shown(t.ui().panelLevelSelect));
    EXPECT_EQ(t.Focus(), "level0") << "the level the next climb plays";
    t.Pad({"B"});
    ASSERT_TRUE(t.Shown(t.ui().panelMenu));
    EXPECT_EQ(t.Focus(), "buttonLevelSelect");

    // A switch trades places with its pair: the focus stays on the place.
    t.Pad({"DpadUp"});
    t.Pad({"DpadUp"});
    t.Pad({"DpadUp"});
    t.Pad({"DpadUp"});
    ASSERT_EQ(t.Focus(), "btnSoundOff");
    t.Pad({"A"});
    t.Run(1);
    EXPECT_EQ(t.prefs().GetInt("Sound"), 0);
    EXPECT_EQ(t.Focus(), "btnSoundOn");
}

TEST(PadFocus, AnEndOfClimbButtonTakesAOnlyOnceItHasBeenShownAMoment) {
    PadScreens t;
    t.Open(0);
    t.Pad({"A"});  // a leap with the controller
    t.gc().Die();
    t.Run(1);
    EXPECT_EQ(t.Focus(), "buttonDie");
    t.Mark();
    t.Pad({"A"});
    EXPECT_EQ(t.StepAndRoute(), test::ScreensScene::Route::Stayed) << "pressed at once: held back";
    t.Run(static_cast<int>(PadFocus::kEndHold * 60));
    t.Pad({"A"});
    t.Run(1);
    EXPECT_EQ(t.StepAndRoute(), test::ScreensScene::Route::Restarted);
}

TEST(PadFocus, TheDancePartysBackButtonIsFocusedAndBLeavesToo) {
    for (const bool withB : {false, true}) {
        SCOPED_TRACE(withB ? "B" : "A on the focus");
        PadScreens t;
        t.engine.LoadScene("WinScene");
        t.Run(2);
        ASSERT_EQ(t.engine.sceneName(), "WinScene");
        t.Pad({"DpadLeft"});
        EXPECT_EQ(t.Focus(), "buttonBack");
        t.Pad({withB ? "B" : "A"});
        t.Run(3);
        EXPECT_EQ(t.engine.sceneName(), "Main");
    }
}

}  // namespace
}  // namespace hh
