// The record of a best climb: which climb takes a level's place, the ghost's height between
// samples, the split texts, and the book's file (what it writes, and every way a damaged one is
// refused as a whole).
#include <gtest/gtest.h>

#include <string>

#include "data/climb_record.hpp"

namespace hh {
namespace {

// Checks how records compete for a level's place, how a ghost's height and splits are read out,
// and how a book of records is encoded and decoded, all in memory with no files. The tests draw
// their records from one builder that yields a valid climb, and vary its win, length, height or
// level. The damage cases cut or replace pieces of the encoded text, so they depend on the
// builder's numbers and on the exact spelling the encoder gives them. Changing a value here means
// changing the matching search strings and expected errors below.
ClimbRecord Climb(bool won, long long frames, float height, int level = 3) {
    ClimbRecord r;
    r.level = level;
    r.won = won;
    r.firstLeapFrame = 40;
    r.endFrame = 40 + frames;
    r.height = height;
    r.heightsCm = {100, 250, 400};
    r.splitFrames = {30};
    r.random = {1, 2, 3, 4};
    r.settings = {true, 2, false, 7};
    r.input = "40 touch 0.5 0.25\n55 touch 0.5 0.25 3\n60 key Space\n70 pad A\n";
    return r;
}

TEST(ClimbRecordTest, WhichClimbTakesTheLevelsPlace) {
    // Both wins have height 10, so nothing but their length can decide between them.
    const ClimbRecord win600 = Climb(true, 600, 10), win700 = Climb(true, 700, 10);
    // The lower climb is the longer one, so a rule that took length for height among climbs
    // without a win would fail the table.
    const ClimbRecord fall20 = Climb(false, 900, 20), fall30 = Climb(false, 300, 30);
    struct Case {
        const char* name;
        // A reference, so the records above must outlive the table; they are locals of the same
        // test.
        const ClimbRecord& candidate;
        const ClimbRecord* current;
        // Passed apart from the current record because a level can be won and have no record. In
        // that case a climb without a win is still turned away, although the place is empty.
        bool levelWon;
        bool replaces;
    } cases[] = {
        {"a first win", win600, nullptr, false, true},
        {"a win over a climb that did not win", win700, &fall30, false, true},
        {"a faster win", win600, &win700, true, true},
        {"a slower win", win700, &win600, true, false},
        {"a win as fast", win600, &win600, true, false},
        {"a first climb of an unwon level", fall20, nullptr, false, true},
        {"a higher climb of an unwon level", fall30, &fall20, false, true},
        {"a lower climb of an unwon level", fall20, &fall30, false, false},
        {"a climb as high", fall20, &fall20, false, false},
        {"a climb of a level won before there were records", fall30, nullptr, true, false},
        {"a climb, however high, after a win", fall30, &win600, true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplacesRecord(c.candidate, c.current, c.levelWon), c.replaces) << c.name;
}

TEST(ClimbRecordTest, TheGhostsHeightLiesOnTheLineBetweenSamples) {
    // 12 frames at 60 a second last 0.2 s, which fits three samples 0.1 s apart.
    const ClimbRecord r = Climb(true, 12, 4);  // samples at 0, 0.1 and 0.2 s: 1 m, 2.5 m, 4 m
    const struct {
        double seconds;
        float metres;
    } cases[] = {{-1.0, 1.0f}, {0.0, 1.0f}, {0.05, 1.75f}, {0.1, 2.5f}, {0.15, 3.25f}, {0.2, 4.0f}, {9.0, 4.0f}};
    // Halfway between 1 m and 2.5 m, at 0.05 s, the height is 1.75 m. Times before the first
    // sample or after the last take that sample's height, as -1 s gives 1 m and 9 s gives 4 m.
    for (const auto& c : cases) EXPECT_NEAR(r.HeightAt(c.seconds), c.metres, 1e-5f) << c.seconds;
    // A record without samples has no end to hold to and gives 0.
    EXPECT_EQ(ClimbRecord{}.HeightAt(1.0), 0.0f);
    // Splits are counted from 1: the single split at frame 30 is 30 / 60 = 0.5 s. Numbers 0 and 2
    // have no split and give an empty optional, not a time of 0.
    EXPECT_EQ(r.SplitTime(1), 0.5);
    EXPECT_FALSE(r.SplitTime(0).has_value());
    EXPECT_FALSE(r.SplitTime(2).has_value());
}

TEST(ClimbRecordTest, SplitTextsInTenthsWithTheirSign) {
    const struct {
        double delta;
        const char* text;
    } cases[] = {{-1.2, "-1.2 s"}, {0.8, "+0.8 s"}, {0.0, "+0.0 s"}, {-0.04, "+0.0 s"}, {-0.05, "-0.1 s"},
                 {0.05, "+0.1 s"}, {-61.27, "-61.3 s"}, {125.0, "+125.0 s"}};
    // A half tenth rounds away from zero, so -0.05 becomes -0.1, while -0.04 rounds to zero and
    // must then lose its minus sign. Seconds are not split into minutes: -61.27 stays "-61.3 s".
    for (const auto& c : cases) EXPECT_EQ(SplitText(c.delta), c.text) << c.delta;
}

TEST(ClimbRecordTest, ABookReadsBackAsItWasWritten) {
    GhostBook book;
    // 10.25 and 47.125 are exact in binary, so the comparison needs no tolerance for the heights.
    book.Put(Climb(true, 600, 10.25f, 0));
    book.Put(Climb(false, 1234, 47.125f, 21));
    std::string error;
    const std::optional<GhostBook> back = GhostBook::Decode(book.Encode(), error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->records(), book.records());
    // Encoding what was read must give the same text, which also catches a change of order or
    // number format that equal records would not show.
    EXPECT_EQ(back->Encode(), book.Encode());
}

TEST(ClimbRecordTest, ADamagedBookIsRefusedAsAWholeWithItsFault) {
    GhostBook book;
    book.Put(Climb(true, 600, 10));
    const std::string good = book.Encode();
    // Replaces the first match in a copy of the good text. A search string that is not found fails
    // the test at once; otherwise the case would decode an undamaged book and blame the decoder.
    // The early return also keeps replace from throwing on npos.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Each text has one fault, so the message can be tied to it. An end frame of 39 lies just
    // before the first leap at 40, and 4294967296 is one more than 32 bits can hold.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "not JSON"},
        {good.substr(0, good.size() / 2), "not JSON"},
        {"[]", "not an object"},
        {with("\"kind\":\"ghosts\"", "\"kind\":\"saves\""), "not a book of best climbs"},
        {with("\"version\":1", "\"version\":2"), "version 2 (this game reads 1)"},
        {with("\"level\":3", "\"level\":64"), "\"level\" out of range"},
        {with("\"level\":3", "\"level\":\"3\""), "\"level\" is not a whole number"},
        {with("\"won\":true", "\"won\":1"), "\"won\" is not true or false"},
        {with("\"endFrame\":640", "\"endFrame\":39"), "\"endFrame\" out of range"},
        {with("\"height\":10.0", "\"height\":-1"), "\"height\" is not a height"},
        {with("[100,250,400]", "[100,250,\"x\"]"), "\"heightsCm\" holds a value that is not a whole number"},
        {with("[1,2,3,4]", "[0,0,0,0]"), "\"random\" is all zero"},
        {with("[1,2,3,4]", "[1,2,3]"), "\"random\" is not four numbers"},
        {with("[1,2,3,4]", "[1,2,3,4294967296]"), "\"random\" holds a value that is not a 32-bit number"},
        {with("\"background\":2", "\"background\":9"), "\"background\" out of range"},
        {with("60 key Space", "60 key Jump"), nullptr},
        {with("\"assist\":false,", ""), "no \"assist\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(GhostBook::Decode(c.text, error).has_value()) << c.text.substr(0, 80);
        // A null error means that the wording is left open and any message that is not empty will
        // do.
        if (c.error != nullptr) {
            EXPECT_EQ(error, c.error) << c.text.substr(0, 80);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // Two records of one level.
    std::string twice = good;
    // open lands on the record's opening brace and close just past its closing one, so the
    // insertion turns [{...}] into [{...},{...}], which is still valid JSON. The refusal must
    // therefore come from the repeated level.
    const size_t open = twice.find("[{") + 1, close = twice.rfind("}]") + 1;
    twice.insert(close, "," + twice.substr(open, close - open));
    std::string error;
    EXPECT_FALSE(GhostBook::Decode(twice, error).has_value());
    EXPECT_EQ(error, "two records of level 3");
}

}  // namespace
}  // namespace hh
