// Whole headless runs of the game binary: determinism of replays, screenshots, recordings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/png_image.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::ReadFile;
using test::RunGameBinary;
using test::TempDir;

// Width and height of a screenshot; {0, 0} when it is not a readable PNG.
std::pair<int, int> PngSize(const std::string& path) {
    const test::Image img = test::ReadPng(path);
    return {img.w, img.h};
}

// Five leaps at bad moments that, with the built-in player tapping beside them on seed 1, end in
// a fall to the floor; then the death panel's restart pressed every 20 frames from frame 400 (a
// press that finds no shown button only logs). After the restart the built-in player alone
// catches hold after hold up to the win, near frame 940.
std::string DeathAndRestart() {
    std::string replay = "30 touch 0.5 0.2\n80 touch 0.5 0.2\n130 touch 0.5 0.2\n180 touch 0.5 0.2\n230 touch 0.5 0.2\n";
    for (int f = 400; f <= 600; f += 20) replay += std::to_string(f) + " button buttonDie\n";
    return replay;
}

TEST(HeadlessRunTest, TheSameSeedAndInputGiveByteIdenticalStateFilesThroughADeathARestartAndAWin) {
    TempDir dir;
    std::ofstream(dir.File("r.txt")) << DeathAndRestart();
    auto play = [&](const std::string& name, const char* seed) {
        const std::string state = dir.File(name + ".json");
        const auto run = RunGameBinary({"--headless", "--frames", "1100", "--seed", seed, "--autoplay", "--data-dir",
                                        dir.File(name), "--replay", dir.File("r.txt"), "--state", state});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadFile(state);
    };
    const std::string first = play("a", "1");
    const std::string again = play("b", "1");
    const std::string otherSeed = play("c", "2");
    EXPECT_EQ(first, again);

    const auto json = nlohmann::json::parse(first, nullptr, false);
    ASSERT_TRUE(json.is_object()) << first;
    EXPECT_EQ(json["frame"], 1100);
    EXPECT_EQ(json["scene"], "Main");
    const auto& log = json["log"];
    // The restart at frame 400 found its button (the climber had died); the next press did not.
    EXPECT_EQ(std::count(log.begin(), log.end(), "replay: no shown button buttonDie at frame 400"), 0) << log.dump();
    EXPECT_EQ(std::count(log.begin(), log.end(), "replay: no shown button buttonDie at frame 420"), 1) << log.dump();
    EXPECT_EQ(std::count(log.begin(), log.end(), "UI10m"), 2) << "the level started again";
    EXPECT_EQ(json["climb"]["isAlive"], true);
    EXPECT_EQ(json["climb"]["levelWon"], true) << "the player caught every hold to the top";

    const auto other = nlohmann::json::parse(otherSeed, nullptr, false);
    ASSERT_TRUE(other.is_object()) << otherSeed;
    EXPECT_NE(other["climb"], json["climb"]) << "another seed, another climb";
}

TEST(HeadlessRunTest, ScreenshotsHaveTheRequestedSizeAndTheDefaultIsPortrait540x960) {
    TempDir dir;
    const auto run = RunGameBinary({"--headless", "--frames", "6", "--data-dir", dir.File("d"), "--screenshot",
                                    "5:" + dir.File("f.png"), "--screenshot", "6:" + dir.File("g.png"), "--size", "540x960"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PngSize(dir.File("f.png")), (std::pair<int, int>{540, 960}));
    EXPECT_EQ(PngSize(dir.File("g.png")), (std::pair<int, int>{540, 960}));

    const auto other = RunGameBinary({"--headless", "--frames", "2", "--data-dir", dir.File("d"), "--screenshot",
                                      "1:" + dir.File("h.png"), "--size", "300x400"});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(PngSize(dir.File("h.png")), (std::pair<int, int>{300, 400}));

    const auto byDefault = RunGameBinary({"--headless", "--frames", "1", "--data-dir", dir.File("d"), "--screenshot",
                                          "1:" + dir.File("i.png")});
    ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
    EXPECT_EQ(PngSize(dir.File("i.png")), (std::pair<int, int>{540, 960}));
}

TEST(HeadlessRunTest, ARecordingReplaysToTheSameInput) {
    TempDir dir;
    {
        std::ofstream r(dir.File("in.txt"));
        r << "2 touch 0.25 0.75\n7 key Left\n8 key Left_Shift\n";
    }
    const auto run = RunGameBinary({"--headless", "--frames", "10", "--data-dir", dir.File("d"), "--replay",
                                    dir.File("in.txt"), "--record", dir.File("out.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string recorded = ReadFile(dir.File("out.txt"));
    EXPECT_NE(recorded.find("2 touch 0.250000 0.750000\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("7 key Left\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("8 key Left_Shift\n"), std::string::npos) << recorded;  // pressed as "Left Shift"
}

}  // namespace
}  // namespace hh
