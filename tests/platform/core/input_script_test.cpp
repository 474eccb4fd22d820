// The text format of --record and --replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/input_script.hpp"
#include "platform/core/input.hpp"
#include "platform/video/button.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

TEST(InputScriptTest, ParsesTouchesKeysCommentsAndBlankLines) {
    std::string error;
    // The text comes in the order 30, 95, 12 and must come out as 12, 30, 95. It also mixes
    // indentation, a trailing comment and a carriage return before a line end. Had the return been
    // kept, the last key would read "A\r" and fail the comparison below.
    const auto events = ParseInputScript("# a recording\n\n30 touch 0.5 0.25  # leap\n  95 key A\r\n12 touch 0 1\n", error);
    ASSERT_TRUE(events.has_value()) << error;
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].frame, 12);  // in frame order
    EXPECT_EQ((*events)[1].frame, 30);
    EXPECT_EQ((*events)[1].kind, InputEvent::Kind::Touch);
    EXPECT_FLOAT_EQ((*events)[1].point.x, 0.5f);
    EXPECT_FLOAT_EQ((*events)[1].point.y, 0.25f);
    EXPECT_EQ((*events)[2].kind, InputEvent::Kind::Key);
    EXPECT_EQ((*events)[2].key, "A");
}

TEST(InputScriptTest, AByteOrderMarkAtTheStartIsSkipped) {
    std::string error;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows it: written in one piece, \xBF would swallow the 5 of the frame number.
    const auto events = ParseInputScript("\xEF\xBB\xBF" "5 key A\n", error);
    ASSERT_TRUE(events.has_value()) << error;
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0].frame, 5);
}

TEST(InputScriptTest, KeyNamesAreTheKeyboardsWithASpaceWrittenAsAnUnderscore) {
    std::string error;
    const auto events = ParseInputScript("1 key Space\n2 key Left_Shift\n3 key _\n4 key WheelUp\n5 key Keypad_Enter\n"
                                         "6 key Escape\n7 key 1\n8 key F11\n",
                                         error);
    ASSERT_TRUE(events.has_value()) << error;
    std::vector<std::string> keys;
    for (const InputEvent& e : *events) keys.push_back(e.key);
    // An underscore becomes a space inside a longer name, but one standing alone is a key itself
    // and stays. The key 1 is likewise a name here, not a number.
    EXPECT_EQ(keys, (std::vector<std::string>{"Space", "Left Shift", "_", "WheelUp", "Keypad Enter", "Escape", "1", "F11"}));
}

TEST(InputScriptTest, PadLinesNameTheControllersButtons) {
    std::string text;
    // Frames count from 1 because the parser refuses 0. Giving each button its own rising frame
    // keeps the parsed events in the order of kPadButtons, so index i means the same button in
    // both lists below.
    for (size_t i = 0; i < kPadButtons.size(); ++i) text += std::to_string(i + 1) + " pad " + std::string(kPadButtons[i]) + "\n";
    std::string error;
    const auto events = ParseInputScript(text, error);
    ASSERT_TRUE(events.has_value()) << error;
    ASSERT_EQ(events->size(), kPadButtons.size());
    for (size_t i = 0; i < kPadButtons.size(); ++i) {
        EXPECT_EQ((*events)[i].kind, InputEvent::Kind::Pad);
        EXPECT_EQ((*events)[i].key, kPadButtons[i]);
    }
}

TEST(InputScriptTest, AMalformedLineIsReportedWithItsLineNumber) {
    using namespace std::string_literals;
    // Both name lists are part of the messages compared below, so a change to the wording or the
    // names the parser prints has to be made here too.
    const std::string kKeyNames = " (names as the keyboard gives them: A, Space, Escape, Left, Left_Shift, ...)";
    const std::string kPadNames = " (A, B, X, Y, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight)";
    // The text is a std::string, not a C string, so that the cases with a NUL byte keep what
    // follows it. Their literals need the s suffix for the same reason: without it the text would
    // end at the NUL.
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"1 touch 0.5 0.5\nbanana\n", "2: frame must be a whole number from 1, not \"banana\""},
        {"0 touch 0.5 0.5\n", "1: frame must be a whole number from 1, not \"0\""},
        {"-4 key A\n", "1: frame must be a whole number from 1, not \"-4\""},
        {"# c\n3 touch 1.5 0.5\n", "2: touch X and Y must be numbers from 0 to 1"},
        {"3 touch nan 0.5\n", "1: touch X and Y must be numbers from 0 to 1"},
        {"3 touch 0.5\n", "1: touch needs X and Y"},
        {"3 touch 0.5 0.5 0.3\n", "1: frames held must be a whole number from 1 to 216000, not \"0.3\""},
        {"3 touch 0.5 0.5 0\n", "1: frames held must be a whole number from 1 to 216000, not \"0\""},
        {"3 touch 0.5 0.5 216001\n", "1: frames held must be a whole number from 1 to 216000, not \"216001\""},
        {"3 touch 0.5 0.5 4 9\n", "1: touch takes X, Y and the frames held only; extra \"9\""},
        {"3 swipe 0 0\n", "1: unknown event kind \"swipe\" (touch, key, pad or button)"},
        {"3 key\n", "1: key needs one NAME"},
        {"3 key Left Shift\n", "1: key takes one NAME only; extra \"Shift\" (a space in a name is written _, as in Left_Shift)"},
        {"3 button a b\n", "1: button takes one NAME only; extra \"b\""},
        // Pad buttons are the controller's names, spelled exactly.
        {"1 pad A\n2 pad Jump\n", "2: unknown pad button \"Jump\"" + kPadNames},
        {"3 pad a\n", "1: unknown pad button \"a\"" + kPadNames},
        {"3 pad\n", "1: pad needs one BUTTON"},
        {"3 pad A B\n", "1: pad takes one BUTTON only; extra \"B\""},
        // Key names are the keyboard's, spelled as it gives them: a replay presses exactly those.
        {"3 key Jump\n", "1: unknown key name \"Jump\"" + kKeyNames},
        {"3 key \x01\n", "1: unknown key name \"\\x01\"" + kKeyNames},
        {"3 key space\n", "1: key name \"space\" is written \"Space\""},
        {"3 key left_shift\n", "1: key name \"left_shift\" is written \"Left_Shift\""},
        {"3 key a\n", "1: key name \"a\" is written \"A\""},
        {"3\n", "1: missing event kind (touch, key, pad or button)"},
        {"99999999999999999999 key A\n", "1: frame must be a whole number from 1, not \"99999999999999999999\""},
        // A NUL anywhere in a line, a comment included, is named with its column.
        {"1 key A\n7\0x key A\n"s, "2: NUL byte at column 2 (a replay is plain text)"},
        {"3 touch 0.5\0 0.5\n"s, "1: NUL byte at column 12 (a replay is plain text)"},
        {"3 key A # \0\n"s, "1: NUL byte at column 11 (a replay is plain text)"},
        // A bad token is quoted as a short excerpt, every byte of it visible.
        {"1 key A\n7\x7fx key A\n", "2: frame must be a whole number from 1, not \"7\\x7Fx\""},
        {"1 key A\n\xEF\xBB\xBF" "2 key A\n", "2: frame must be a whole number from 1, not \"\\xEF\\xBB\\xBF2\""},
        {"3 " + std::string(1 << 20, 'z') + "\n",
         "1: unknown event kind \"" + std::string(32, 'z') + "...\" (touch, key, pad or button)"},
    };
    for (const Case& c : cases) {
        std::string error;
        // One case is a single token of 1 << 20 characters, so a failure prints just the first 40
        // characters of the text.
        EXPECT_FALSE(ParseInputScript(c.text, error).has_value()) << c.text.substr(0, 40);
        // The cut keeps a failure readable if the parser ever echoes the huge token in full. An
        // expected message must not be longer than 200 characters, or it could not match.
        EXPECT_EQ(error.substr(0, 200), c.error);
    }
}

TEST(InputScriptTest, AReplayedTouchBeginsAtItsFrameAndEndsAtTheNext) {
    std::string error;
    ReplayPlayer player(*ParseInputScript("2 touch 0.5 0.25\n2 key A\n2 pad DpadLeft\n", error));
    test::SceneTest t;
    Input& input = t.engine.input();
    // BeginFrame comes before Feed in each frame: it ages the touches and drops the last frame's
    // presses, so called afterwards it would wipe out what the player had just fed in.
    input.BeginFrame();
    player.Feed(1, t.engine);
    EXPECT_EQ(input.touchCount(), 0);
    input.BeginFrame();
    player.Feed(2, t.engine);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // Script positions are fractions of the screen: on 540x960, 0.5 * 540 = 270 and 0.25 * 960 =
    // 240.
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{270, 240}));
    EXPECT_TRUE(input.GetKeyDown("A"));
    EXPECT_EQ(input.padDown(), std::vector<std::string>{"DpadLeft"});
    input.BeginFrame();
    player.Feed(3, t.engine);
    // The ended touch is still listed during frame 3, so that code running in that frame can see
    // the release; the next BeginFrame removes it.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(input.GetKeyDown("A"));
    EXPECT_FALSE(input.GetPadDown("DpadLeft"));
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(player.finished());
}

TEST(InputScriptTest, AHeldTouchEndsWhereItBeganAfterItsFramesAndPressesAButtonThen) {
    std::string error;
    // Held for 3 frames from frame 2, the touch begins at 2, rests through 3 and 4 and ends at 2 +
    // 3 = 5. Its position is 0.25 * 540 = 135 and 0.125 * 960 = 120.
    const auto events = ParseInputScript("2 touch 0.25 0.125 3\n", error);
    ASSERT_TRUE(events.has_value()) << error;
    ReplayPlayer player(*events);
    test::SceneTest t;
    int presses = 0;
    t.engine.RegisterScene("S", [&presses](Engine& e) {
        Button& b = e.CreateObject("Go").AddComponent<Button>();
        b.SetRect({100, 200, 300, 100});  // holds (135, 120) on a 540x960 screen
        b.SetOnPress([&presses] { ++presses; });
    });
    t.engine.LoadSceneNow("S");
    std::vector<TouchPhase> phases;
    std::vector<int> pressesSeen;
    // The loop runs one frame past the release, to show that the touch is gone and the button is
    // not pressed a second time.
    for (long long frame = 1; frame <= 6; ++frame) {
        Input& input = t.engine.input();
        input.BeginFrame();
        player.Feed(frame, t.engine);
        // The phase is read after Feed and before Step, so it is what the button will see in this
        // frame; the press count is taken after Step, once the button has had its chance to react.
        phases.push_back(input.touchCount() > 0 ? input.GetTouch(0).phase : TouchPhase::Canceled);
        if (frame == 3) {
            EXPECT_EQ(player.ownTouches().size(), 1u);
        }
        t.engine.Step();
        pressesSeen.push_back(presses);
    }
    // Canceled stands for "no touch" here.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Began, TouchPhase::Stationary,
                                               TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled}));
    // Entry i belongs to frame i + 1, so the count rises at frame 5, together with the Ended
    // phase: holding the button down does not press it.
    EXPECT_EQ(pressesSeen, (std::vector<int>{0, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(player.finished());
}

TEST(InputScriptTest, AButtonLineTouchesTheCentreOfTheShownButtonOfThatName) {
    std::string error;
    // A button name is looked up when its frame is fed, not when the text is parsed. That is why
    // names no scene has shown yet still parse here, and a miss turns up in the log.
    const auto events = ParseInputScript("2 button Go\n3 button Hidden\n4 button Nothing\n", error);
    ASSERT_TRUE(events.has_value()) << error;
    ReplayPlayer player(*events);
    test::SceneTest t;
    t.engine.RegisterScene("S", [](Engine& e) {
        // Rects in reference pixels: a 540x960 screen is the 1080x1920 canvas at half size.
        e.CreateObject("Go").AddComponent<Button>().SetRect({100, 200, 300, 100});
        // This button exists but its object is inactive, which must count the same as a name that
        // is not in the scene at all.
        SceneObject& hidden = e.CreateObject("Hidden");
        hidden.AddComponent<Button>().SetRect({600, 200, 300, 100});
        hidden.SetActive(false);
    });
    t.engine.LoadSceneNow("S");
    for (long long frame = 2; frame <= 4; ++frame) {
        t.engine.input().BeginFrame();
        player.Feed(frame, t.engine);
        if (frame == 2) {
            ASSERT_EQ(t.engine.input().touchCount(), 1);
            // The centre on the canvas is (100 + 300 / 2, 200 + 100 / 2) = (250, 250), which is
            // (125, 125) at half size.
            EXPECT_EQ(t.engine.input().GetTouch(0).position, (Vec2{125, 125}));
        }
        t.engine.Step();
    }
    const auto& log = t.engine.log().Lines();
    // The search compares whole log lines, so the wording and the frame number have to match
    // exactly.
    EXPECT_NE(std::find(log.begin(), log.end(), "replay: no shown button Hidden at frame 3"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "replay: no shown button Nothing at frame 4"), log.end());
}

TEST(InputTest, AHeldMouseButtonIsOneTouchThroughItsPhases) {
    Input input;
    input.BeginFrame();
    input.PressTouch(0, {10, 20});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.BeginFrame();
    // With no new event, a touch that has begun turns Stationary at the next BeginFrame. A move
    // within the same frame then changes it to Moved.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.MoveTouch(0, {15, 20});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    input.BeginFrame();
    input.ReleaseTouch(0, {15, 22});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // The start position stays where the press was, whatever the move to (15, 20) and the release
    // at (15, 22) did to the current one.
    EXPECT_EQ(input.GetTouch(0).startPosition, (Vec2{10, 20}));
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

// The focus shows for a controller until a finger or the mouse touches the screen; the focus's
// own press is a tap the UI owns from the start and does not count as a touch of the player's.
TEST(InputTest, APadPressPutsTheControllerInUseUntilATouchBegins) {
    Input input;
    EXPECT_FALSE(input.padActive());
    input.BeginFrame();
    input.PressPad("DpadDown");
    EXPECT_TRUE(input.padActive());
    EXPECT_TRUE(input.GetPadDown("DpadDown"));
    input.BeginFrame();
    EXPECT_TRUE(input.padDown().empty());
    EXPECT_TRUE(input.padActive()) << "it outlasts the frame";
    // Unlike PressTouch below, this tap leaves the controller in use, and its touch is marked as
    // over a button at once, without an engine step. If it cleared the flag, the focus would
    // vanish with the first press made through it.
    input.FocusTap({100, 200});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_TRUE(input.GetTouch(0).overButton);
    EXPECT_TRUE(input.padActive());
    input.BeginFrame();
    input.PressTouch(0, {10, 20});
    EXPECT_FALSE(input.padActive());
}

}  // namespace
}  // namespace hh
