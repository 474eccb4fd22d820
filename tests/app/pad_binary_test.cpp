// A game controller through the real binary, headless: replayed `pad` lines leap, open and close
// the menu, walk its focus and press the focused button, and a recorded controller session
// replays to the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using nlohmann::json;

// One run on a fresh data folder with `replay` as its input; the --state dump at the end.
json Play(const std::string& replay, int frames, std::vector<std::string> extra = {}) {
    test::TempDir dir;
    std::ofstream(dir.File("replay.txt")) << replay;
    std::vector<std::string> args = {"--headless", "--seed", "1", "--frames", std::to_string(frames), "--data-dir",
                                     dir.File("data"), "--replay", dir.File("replay.txt"), "--state", dir.File("state.json")};
    args.insert(args.end(), extra.begin(), extra.end());
    const test::GameRun run = test::RunGameBinary(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(test::ReadFile(dir.File("state.json")), nullptr, false);
}

TEST(PadBinary, ALeapsAsTheKeyboardsADoes) {
    const json still = Play("", 90);
    const json key = Play("30 key A\n", 90);
    const json pad = Play("30 pad A\n", 90);
    ASSERT_TRUE(pad.is_object());
    EXPECT_EQ(pad["climb"]["isStarted"], true);
    EXPECT_EQ(pad["climb"], key["climb"]);
    EXPECT_NE(pad["climb"], still["climb"]);
}

TEST(PadBinary, StartOpensTheMenuWithTheFocusOnItAndBOrStartClosesIt) {
    struct Case {
        const char* replay;
        bool menu, levels, game;
        json focus;
    };
    const Case cases[] = {
        {"20 pad Start\n", true, false, false, "buttonCharacterSelect"},
        {"20 pad Start\n30 pad B\n", false, false, true, nullptr},
        {"20 pad Start\n30 pad Start\n", false, false, true, nullptr},
        // From a panel the menu opened, B goes back one step and Start back to the climb.
        {"20 pad Start\n30 pad DpadDown\n40 pad A\n", false, true, false, "level0"},
        {"20 pad Start\n30 pad DpadDown\n40 pad A\n50 pad B\n", true, false, false, "buttonLevelSelect"},
        {"20 pad Start\n30 pad DpadDown\n40 pad A\n50 pad Start\n", false, false, true, nullptr},
        // Without a controller there is no focus to see.
        {"20 key Escape\n", true, false, false, nullptr},
        {"20 button buttonMenu\n", true, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        const json s = Play(c.replay, 60);
        ASSERT_TRUE(s.is_object());
        EXPECT_EQ(s["ui"]["shown"]["panelMenu"], c.menu);
        EXPECT_EQ(s["ui"]["shown"]["panelLevelSelect"], c.levels);
        EXPECT_EQ(s["ui"]["shown"]["panelGame"], c.game);
        EXPECT_EQ(s["ui"]["focus"], c.focus);
    }
}

TEST(PadBinary, TheDpadWalksTheMenusFocusAndAPressesTheFocusedButton) {
    // Each step adds one press to the walk; the focus it ends on.
    struct Step {
        const char* pad;
        const char* focus;
    };
    const Step walk[] = {
        {"DpadUp", "btnGhostOff"},   {"DpadUp", "btnAimOn"},       {"DpadRight", "btnAssistOn"},
        {"DpadUp", "buttonCloseMenu"}, {"DpadLeft", "btnSoundOff"}, {"DpadLeft", "btnSoundOff"},
        {"DpadDown", "btnAimOn"},
    };
    std::string replay = "20 pad Start\n";
    int frame = 30;
    for (const Step& step : walk) {
        replay += std::to_string(frame) + " pad " + step.pad + "\n";
        SCOPED_TRACE(replay);
        const json s = Play(replay, frame + 5);
        ASSERT_TRUE(s.is_object());
        EXPECT_EQ(s["ui"]["focus"], step.focus);
        frame += 10;
    }

    // A presses the focused switch: the aim guide goes on, and the focus stays on the place of
    // the pair, now on the switch that turns it off again.
    const json s = Play(replay + std::to_string(frame) + " pad A\n", frame + 5);
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["prefs"]["AimGuide"], 1);
    EXPECT_EQ(s["ui"]["focus"], "btnAimOff");
}

TEST(PadBinary, AnUnknownPadButtonIsRefusedWithItsLine) {
    test::TempDir dir;
    std::ofstream(dir.File("r.txt")) << "5 pad A\n6 pad Jump\n";
    const test::GameRun run = test::RunGameBinary({"--headless", "--frames", "3", "--data-dir", dir.File("data"),
                                                   "--replay", dir.File("r.txt")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("r.txt:2: unknown pad button \"Jump\""), std::string::npos) << run.err;
}

TEST(PadBinary, ARecordedControllerSessionReplaysToTheSameRun) {
    test::TempDir dir;
    // A leap, the menu, the level select and level 0 picked from it: a restart.
    std::ofstream(dir.File("in.txt")) << "30 pad A\n90 pad Start\n100 pad DpadDown\n110 pad A\n130 pad A\n";
    const auto run = [&](const std::string& replay, const std::string& state, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--seed", "1", "--frames", "200", "--data-dir", dir.File(state),
                                         "--replay", dir.File(replay), "--state", dir.File(state + ".json")};
        args.insert(args.end(), extra.begin(), extra.end());
        const test::GameRun r = test::RunGameBinary(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return test::ReadFile(dir.File(state + ".json"));
    };
    const std::string first = run("in.txt", "a", {"--record", dir.File("rec.txt")});
    const std::string recorded = test::ReadFile(dir.File("rec.txt"));
    for (const char* line : {"30 pad A\n", "90 pad Start\n", "100 pad DpadDown\n", "110 pad A\n", "130 pad A\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line << recorded;
    const std::string events = recorded.substr(recorded.find('\n') + 1);  // past the heading comment
    EXPECT_EQ(events.find(" touch "), std::string::npos) << "the focus's presses are not the player's touches\n" << recorded;

    const std::string again = run("rec.txt", "b", {});
    EXPECT_EQ(again, first);
    const json s = json::parse(first, nullptr, false);
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["climb"]["isStarted"], false) << "level 0 was picked: a fresh climb";
    EXPECT_EQ(std::count(s["log"].begin(), s["log"].end(), "UI10m"), 2) << s["log"].dump();
}

}  // namespace
}  // namespace hh
