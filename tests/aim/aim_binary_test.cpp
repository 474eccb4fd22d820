// The aim guide only reads the game: two runs of the real binary with the same seed and the
// same input, one with "AimGuide" 1 in the preference file before it starts, end in the same
// climb and write the same log. The guide's own section tells the two apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using nlohmann::json;

// One headless run on a fresh data folder, the guide switched on or not through the preference
// file (the leap assist left off, as it is by default); the --state dump at the end.
json Play(const std::string& replay, int frames, bool autoplay, bool aim, int seed = 1) {
    const test::TempDir dir;
    const std::string data = dir.File("data");
    std::filesystem::create_directories(data);
    if (aim) std::ofstream(data + "/prefs.json") << R"({"AimGuide": 1})";
    std::ofstream(dir.File("replay.txt")) << replay;
    std::vector<std::string> args = {"--headless", "--seed", std::to_string(seed), "--frames",
                                     std::to_string(frames), "--data-dir", data, "--replay", dir.File("replay.txt"),
                                     "--state", dir.File("state.json")};
    if (autoplay) args.push_back("--autoplay");
    const test::GameRun run = test::RunGameBinary(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(test::ReadFile(dir.File("state.json")), nullptr, false);
}

struct Case {
    const char* what;
    std::string replay;
    int frames;
    bool autoplay;
    const char* endsWith;  // the climb's flag that tells how the run ended, true
    int seed = 1;          // lays the holds: each seed's hangs give the look-ahead other swings
};

TEST(AimBinary, TheSameSeedAndInputGiveTheSameRunWithTheGuideOnOrOff) {
    const Case cases[] = {
        // The first leap and a catch; the run ends hanging, the arc on a hold above.
        {"hanging", "30 touch 0.5 0.2\n", 110, false, "isGripping"},
        // Leaps at bad moments until the climber falls, with the menu opened and closed on the way.
        {"a fall", "30 touch 0.5 0.2\n90 touch 0.5 0.2\n120 button buttonMenu\n140 button buttonCloseMenu\n"
                   "150 touch 0.5 0.2\n210 touch 0.5 0.2\n270 touch 0.5 0.2\n330 touch 0.5 0.2\n", 600, false, "buttonDie"},
        // The built-in player wins the first level.
        {"a win", "", 700, true, "levelWon"},
        // Other seeds lay other holds: other hangs for the guide's look-ahead to follow, with the
        // replay's taps or the built-in player's.
        {"a fall, seed 2", "30 touch 0.5 0.2\n90 touch 0.5 0.2\n150 touch 0.5 0.2\n210 touch 0.5 0.2\n270 touch 0.5 0.2\n",
         600, false, "buttonDie", 2},
        {"a win, seed 3", "", 700, true, "levelWon", 3},
        {"a win, seed 4", "", 700, true, "levelWon", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json off = Play(c.replay, c.frames, c.autoplay, false, c.seed);
        const json on = Play(c.replay, c.frames, c.autoplay, true, c.seed);
        ASSERT_TRUE(off.is_object() && on.is_object());
        EXPECT_EQ(off["aim"]["on"], false);
        EXPECT_EQ(on["aim"]["on"], true);
        EXPECT_EQ(off["aim"]["assist"], false);
        EXPECT_EQ(on["aim"]["assist"], false);
        EXPECT_FALSE(off["prefs"].contains("AimGuide"));
        ASSERT_TRUE(on["climb"].is_object());
        const json& flag = on["climb"].contains(c.endsWith) ? on["climb"][c.endsWith] : on["ui"]["shown"][c.endsWith];
        EXPECT_EQ(flag, true) << c.endsWith;
        EXPECT_EQ(on["climb"], off["climb"]);
        EXPECT_EQ(on["log"], off["log"]);
    }
}

TEST(AimBinary, TheStateNamesTheHoldTheArcReaches) {
    const json on = Play("30 touch 0.5 0.2\n", 110, false, true);
    ASSERT_TRUE(on.is_object());
    ASSERT_EQ(on["climb"]["isGripping"], true);
    const json& target = on["aim"]["target"];
    ASSERT_TRUE(target.is_array() && target.size() == 2) << on["aim"].dump();
    // A hold of the ring, above the one held.
    bool found = false;
    for (const json& grip : on["climb"]["grips"]) {
        std::vector<json> holds = {grip};
        if (grip.contains("holds")) holds = {grip["holds"][0], grip["holds"][1]};
        for (const json& h : holds) found = found || (h["x"] == target[0] && h["y"] == target[1] && h["shown"] == true);
    }
    EXPECT_TRUE(found) << target.dump();
    EXPECT_GT(target[1].get<float>(), on["climb"]["heightRecord"].get<float>());

    const json off = Play("30 touch 0.5 0.2\n", 110, false, false);
    EXPECT_TRUE(off["aim"]["target"].is_null());
}

}  // namespace
}  // namespace hh
