// The text format of --record and --replay.
#include <gtest/gtest.h>

#include "app/input_script.hpp"
#include "platform/input.hpp"

namespace hh {
namespace {

// One script mixes a full-line comment, a blank line, a trailing comment, leading spaces and a
// CRLF ending, with its frames out of order (30, 95, 12), so three events must come back sorted by
// frame.
TEST(InputScriptTest, ParsesTouchesKeysCommentsAndBlankLines) {
    std::string error;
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

TEST(InputScriptTest, AMalformedLineIsReportedWithItsLineNumber) {
    struct Case {
        const char* text;
        // The whole message is compared, starting with a line number counted from 1. Comment lines
        // count too: the bad touch after "# c" is reported at 2.
        const char* error;
    };
    // Besides plain typos, these cover values a loose number parser could let through: nan, which
    // is neither below 0 nor above 1, and a 20-digit frame too large for 64 bits, which must be
    // refused rather than wrapped or clamped.
    const Case cases[] = {
        {"1 touch 0.5 0.5\nbanana\n", "2: frame must be a whole number from 1, not \"banana\""},
        {"0 touch 0.5 0.5\n", "1: frame must be a whole number from 1, not \"0\""},
        {"-4 key A\n", "1: frame must be a whole number from 1, not \"-4\""},
        {"# c\n3 touch 1.5 0.5\n", "2: touch X and Y must be numbers from 0 to 1"},
        {"3 touch nan 0.5\n", "1: touch X and Y must be numbers from 0 to 1"},
        {"3 touch 0.5\n", "1: touch needs X and Y"},
        {"3 swipe 0 0\n", "1: unknown event kind \"swipe\" (touch or key)"},
        {"3 key\n", "1: key needs one NAME"},
        {"3\n", "1: missing event kind (touch or key)"},
        {"99999999999999999999 key A\n", "1: frame must be a whole number from 1, not \"99999999999999999999\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(InputScriptTest, AReplayedTouchBeginsAtItsFrameAndEndsAtTheNext) {
    std::string error;
    ReplayPlayer player(*ParseInputScript("2 touch 0.5 0.25\n2 key A\n", error));
    Input input;
    // Script touches are fractions of the screen, so the size has to be known before they are fed:
    // 0.5 of 540 is 270 and 0.25 of 960 is 240.
    input.SetScreenSize({540, 960});
    input.BeginFrame();
    player.Feed(1, input);
    EXPECT_EQ(input.touchCount(), 0);
    input.BeginFrame();
    // Both events carry frame 2, so a single Feed delivers the touch and the key together.
    player.Feed(2, input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{270, 240}));
    EXPECT_TRUE(input.GetKeyDown("A"));
    input.BeginFrame();
    // The script holds nothing for frame 3; the player ends the touch by itself. An ended touch
    // still counts for that frame and goes at the next BeginFrame.
    player.Feed(3, input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(input.GetKeyDown("A"));
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(player.finished());
}

TEST(InputTest, AHeldMouseButtonIsOneTouchThroughItsPhases) {
    Input input;
    input.BeginFrame();
    input.PressTouch(0, {10, 20});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.MoveTouch(0, {15, 20});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    input.BeginFrame();
    // The release point differs from the last move, yet startPosition must still be where the
    // press began.
    input.ReleaseTouch(0, {15, 22});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).startPosition, (Vec2{10, 20}));
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace hh
