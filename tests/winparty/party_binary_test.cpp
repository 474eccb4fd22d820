// The dance party through the real binary, headless, as a player who has won the last level of
// both rows reaches it: from the menu's dance party button or from a restart on the first
// level, the whole cast appears, and the back button returns to the climb.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/preference_store.hpp"
#include "support/run_game.hpp"
#include "support/scene_test.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using nlohmann::json;

// A save of a player who has won levels 10 and 21: the dance party open ("DP" 1), `level`
// selected.
std::string WinnersSave(const test::TempDir& dir, int level = 0) {
    const std::string data = dir.File("data");
    Engine engine(test::QuietConfig(data));
    DataManager& dm = engine.CreateObject("Data").AddComponent<DataManager>();
    dm.InitializeDataManager();
    dm.listLevelData.Item(10).levelWon = true;
    dm.listLevelData.Item(21).levelWon = true;
    dm.SaveLevelData();
    dm.ChangeLevel(level);
    engine.prefs().SetInt("DP", 1);
    engine.prefs().Flush();
    return data;
}

json Play(const test::TempDir& dir, const std::string& data, const std::string& replay, int frames) {
    const std::string replayPath = dir.File("replay.txt");
    const std::string statePath = dir.File("state.json");
    std::ofstream(replayPath) << replay;
    const test::GameRun run = test::RunGameBinary({"--headless", "--seed", "1", "--frames", std::to_string(frames),
                                                   "--data-dir", data, "--replay", replayPath, "--state", statePath});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(test::ReadFile(statePath), nullptr, false);
}

// The party opens at frame 41 (a press lands the frame after its line); 42 dancers at 2 a
// second are out 21 s later.
const std::string kMenuToParty = "20 button buttonMenu\n40 button danceParty\n";
constexpr int kWholeCastOut = 41 + 42 * 30 + 30;

TEST(PartyBinary, TheMenusDancePartyShowsTheWholeCastAndTheBackButtonReturnsToTheClimb) {
    test::TempDir dir;
    const std::string data = WinnersSave(dir);
    json s = Play(dir, data, kMenuToParty, kWholeCastOut);
    ASSERT_TRUE(s.is_object());
    ASSERT_EQ(s["scene"], "WinScene");
    EXPECT_FALSE(s.contains("climb"));
    const json& party = s["party"];
    EXPECT_EQ(party["playerCount"], 42);
    std::set<int> characters;
    for (const json& d : party["dancers"]) {
        EXPECT_EQ(d["active"], true);
        characters.insert(d["character"].get<int>());
    }
    EXPECT_EQ(characters.size(), 42u);
    EXPECT_EQ(*characters.begin(), 0);
    EXPECT_EQ(s["sound"]["soundOn"], true) << "the save's sound switch is on";

    s = Play(dir, data, kMenuToParty + std::to_string(kWholeCastOut) + " button buttonBack\n", kWholeCastOut + 10);
    EXPECT_EQ(s["scene"], "Main");
    EXPECT_TRUE(s.contains("climb"));
    EXPECT_FALSE(s.contains("party"));
    EXPECT_EQ(std::count(s["log"].begin(), s["log"].end(), "UI10m"), 2) << "a fresh climb after the party";
}

TEST(PartyBinary, ARestartOnTheFirstLevelOfARowOpensTheParty) {
    test::TempDir dir;
    // The first timed level: one leap starts its 5 s countdown, the time-out kills the climber,
    // and the death panel's restart leads to the party.
    const std::string data = WinnersSave(dir, 11);
    std::string replay = "30 touch 0.5 0.2\n";
    for (int f = 400; f <= 700; f += 20) replay += std::to_string(f) + " button buttonDie\n";
    const json s = Play(dir, data, replay, 800);
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["scene"], "WinScene");
    ASSERT_TRUE(s["party"].is_object());
    EXPECT_GT(s["party"]["playerCount"].get<int>(), 0);
}

}  // namespace
}  // namespace hh
