// Whole loops of play through the real binary, headless: a death and its restart, a first win
// with its unlock reveal and the next level, a character picked in the carousel, the level
// select remembering the row. Menus are worked with replay `button` lines, the climbing by
// taps or the built-in player, exactly as a person's input would reach the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/data_manager.hpp"
#include "data/save_format.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/data_folder.hpp"
#include "support/run_game.hpp"
#include "support/scene_test.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using nlohmann::json;

// One run of the game on `dataDir` with `replay` as its input; the --state dump at the end.
json Play(const test::TempDir& dir, const std::string& dataDir, const std::string& replay, int frames,
          std::vector<std::string> extra = {}) {
    const std::string replayPath = dir.File("replay.txt");
    const std::string statePath = dir.File("state.json");
    std::ofstream(replayPath) << replay;
    std::vector<std::string> args = {"--headless", "--seed", "1", "--frames", std::to_string(frames), "--data-dir",
                                     dataDir, "--replay", replayPath, "--state", statePath};
    args.insert(args.end(), extra.begin(), extra.end());
    const test::GameRun run = test::RunGameBinary(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(test::ReadFile(statePath), nullptr, false);
}

// `FRAME button NAME` every `gap` frames from `from` to `to`: pressed whenever it is shown
// (lines that find no shown button only log).
std::string Press(const std::string& name, int from, int to, int gap = 20) {
    std::string out;
    for (int f = from; f <= to; f += gap) out += std::to_string(f) + " button " + name + "\n";
    return out;
}

int Count(const json& state, const std::string& line) {
    return static_cast<int>(std::count(state["log"].begin(), state["log"].end(), line));
}

// Leaps at bad moments until the climber falls to the floor (seed 1: it dies near 6.6 m).
const std::string kClumsyClimb =
    "30 touch 0.5 0.2\n90 touch 0.5 0.2\n150 touch 0.5 0.2\n210 touch 0.5 0.2\n270 touch 0.5 0.2\n330 touch 0.5 0.2\n";

TEST(PlayThrough, ADeathShowsItsPanelAndItsButtonRestartsTheSameLevel) {
    test::TempDir dir;
    const std::string data = dir.File("data");
    json s = Play(dir, data, kClumsyClimb, 600);
    ASSERT_TRUE(s.is_object());
    ASSERT_EQ(s["climb"]["isAlive"], false);
    EXPECT_EQ(s["ui"]["shown"]["buttonDie"], true);
    EXPECT_EQ(s["ui"]["shown"]["buttonNext"], false);
    EXPECT_EQ(s["ui"]["shown"]["buttonUnlock"], false);
    EXPECT_EQ(s["prefs"]["recordHeight"], 6);
    EXPECT_EQ(s["ui"]["texts"]["dieText"], "CURRENT:    6m\nRECORD:     6m");

    s = Play(dir, data, kClumsyClimb + Press("buttonDie", 400, 600), 700);
    EXPECT_EQ(s["scene"], "Main");
    EXPECT_EQ(s["climb"]["currentLevel"], 0);
    EXPECT_EQ(s["climb"]["isStarted"], false) << "a fresh climb on the same level";
    EXPECT_EQ(s["ui"]["shown"]["buttonDie"], false);
    EXPECT_EQ(s["ui"]["shown"]["panelGame"], true);
    EXPECT_EQ(Count(s, "UI10m"), 2);
}

// The built-in player wins level 0 (seed 1) well before frame 700; the unlock button is pressed
// whenever it shows.
const std::string kRevealFirstUnlock = Press("buttonUnlock", 200, 700);

TEST(PlayThrough, AFirstWinRevealsTheNewCharacterThenNextPlaysTheNextLevelDressedAsBefore) {
    test::TempDir dir;
    json s = Play(dir, dir.File("a"), kRevealFirstUnlock, 750, {"--autoplay"});
    ASSERT_TRUE(s.is_object());
    ASSERT_EQ(s["climb"]["levelWon"], true);
    EXPECT_EQ(s["data"]["unlockCount"], 0);
    EXPECT_EQ(s["data"]["listCharacterData"]["items"][1]["unlocked"], true);
    EXPECT_EQ(s["dress"]["unlocked"], 1) << "the unlock figure shows the new character";
    EXPECT_EQ(s["dress"]["climber"], 0);
    EXPECT_EQ(s["ui"]["texts"]["winText"], "you win");
    EXPECT_EQ(s["ui"]["shown"]["buttonUnlock"], false);
    EXPECT_EQ(s["ui"]["shown"]["buttonNext"], true);
    EXPECT_EQ(s["prefs"]["TutorialCharacters"], 1);

    // The same run (same seed, same input) pressing on through the win panel.
    const std::string data = dir.File("b");
    s = Play(dir, data, kRevealFirstUnlock + Press("buttonNext", 760, 900), 950, {"--autoplay"});
    EXPECT_EQ(s["scene"], "Main");
    EXPECT_EQ(s["climb"]["currentLevel"], 1);
    EXPECT_EQ(Count(s, "UI20m"), 1);
    EXPECT_EQ(s["ui"]["texts"]["levelText"], "20m");
    EXPECT_EQ(s["dress"]["climber"], 0);
    EXPECT_EQ(s["dress"]["shadow"], 0);
    // The tutorial is due: its first hint shows and the climber takes no taps.
    EXPECT_EQ(s["ui"]["shown"]["tutorialLevelSelect"], true);
    EXPECT_EQ(s["ui"]["shown"]["clickToStart"], false);
    EXPECT_EQ(s["climb"]["isStarted"], false);

    // Next launch: the tutorial leads to the carousel; the new character is picked and worn.
    s = Play(dir, data,
             "20 button buttonMenu\n40 button buttonCharacterSelect\n60 button buttonRight\n100 button btnCharSelect\n",
             140);
    EXPECT_EQ(s["prefs"]["TutorialCharacters"], 2);
    EXPECT_EQ(s["data"]["userData"]["currentCharacter"], 1);
    EXPECT_EQ(s["dress"]["climber"], 1);
    EXPECT_EQ(s["dress"]["win"], 1);
    EXPECT_EQ(s["dress"]["shadow"], 1);
    EXPECT_EQ(s["carousel"]["on"], false);
    EXPECT_EQ(s["ui"]["shown"]["panelGame"], true);
    EXPECT_EQ(s["ui"]["shown"]["panelSelect"], false);
    EXPECT_EQ(s["climb"]["isAlive"], true) << "taps are back";
    EXPECT_EQ(s["ui"]["shown"]["clickToStart"], true);
    EXPECT_EQ(SaveFormat::DecodeUserData(*DataFolder(data).Read("/zmain.dat")).currentCharacter, 1);
}

TEST(PlayThrough, TheLevelSelectOpensOnTheChallengesAfterASecondRowLevelWasPicked) {
    test::TempDir dir;
    const std::string data = dir.File("data");
    {
        // A player who has opened the second row: level 11 unlocked.
        Engine engine(test::QuietConfig(data));
        DataManager& dm = engine.CreateObject("Data").AddComponent<DataManager>();
        dm.InitializeDataManager();
        dm.listLevelData.Item(11).unlocked = true;
        dm.SaveLevelData();
    }
    const json s = Play(dir, data,
                        "20 button buttonMenu\n40 button buttonLevelSelect\n60 button buttonChallenges\n"
                        "80 button level11\n120 button buttonMenu\n140 button buttonLevelSelect\n",
                        170);
    EXPECT_EQ(s["climb"]["currentLevel"], 11);
    EXPECT_EQ(s["prefs"]["LevelSelect"], 1);
    EXPECT_EQ(s["ui"]["shown"]["panelChallenges"], true);
    EXPECT_EQ(s["ui"]["shown"]["panelLevelSelect"], false);
    EXPECT_EQ(s["ui"]["levels"][11]["interactable"], true);
    EXPECT_EQ(s["ui"]["levels"][12]["interactable"], false);
}

}  // namespace
}  // namespace hh
