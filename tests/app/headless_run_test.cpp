// Whole headless runs of the game binary: determinism of replays, screenshots, the state file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::ReadFile;
using test::RunGameBinary;
using test::TempDir;

// Width and height from a PNG's IHDR chunk; {0, 0} when the file is not a PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
    const auto be32 = [&](size_t at) {
        return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

TEST(HeadlessRunTest, TheSameReplayAndSeedGiveByteIdenticalStateFiles) {
    TempDir dir;
    {
        std::ofstream r(dir.File("r.txt"));
        r << "# taps in and out of the leap zone, and keys\n"
             "3 touch 0.5 0.2\n10 touch 0.9 0.9\n11 key A\n40 touch 0.1 0.05\n41 key L\n";
    }
    std::string states[2];
    for (int i = 0; i < 2; ++i) {
        const std::string data = dir.File("data" + std::to_string(i));
        const std::string state = dir.File("s" + std::to_string(i) + ".json");
        const auto run = RunGameBinary({"--headless", "--frames", "120", "--seed", "99", "--data-dir", data, "--replay",
                                        dir.File("r.txt"), "--state", state});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        states[i] = ReadFile(state);
    }
    EXPECT_FALSE(states[0].empty());
    EXPECT_EQ(states[0], states[1]);
    const auto json = nlohmann::json::parse(states[0]);
    EXPECT_EQ(json["frame"], 120);
    EXPECT_TRUE(json.contains("scene"));
    EXPECT_TRUE(json["log"].is_array());
    EXPECT_TRUE(json["prefs"].is_object());
}

TEST(HeadlessRunTest, ScreenshotsHaveTheRequestedSizeAndTheDefaultIsPortrait540x960) {
    TempDir dir;
    const auto run = RunGameBinary({"--headless", "--frames", "6", "--data-dir", dir.File("d"), "--screenshot",
                                    "5:" + dir.File("f.png"), "--screenshot", "6:" + dir.File("g.png"), "--size", "540x960"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PngSize(ReadFile(dir.File("f.png"))), (std::pair<std::uint32_t, std::uint32_t>{540, 960}));
    EXPECT_EQ(PngSize(ReadFile(dir.File("g.png"))), (std::pair<std::uint32_t, std::uint32_t>{540, 960}));

    const auto other = RunGameBinary({"--headless", "--frames", "2", "--data-dir", dir.File("d"), "--screenshot",
                                      "1:" + dir.File("h.png"), "--size", "300x400"});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(PngSize(ReadFile(dir.File("h.png"))), (std::pair<std::uint32_t, std::uint32_t>{300, 400}));

    const auto byDefault = RunGameBinary({"--headless", "--frames", "1", "--data-dir", dir.File("d"), "--screenshot",
                                          "1:" + dir.File("i.png")});
    ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
    EXPECT_EQ(PngSize(ReadFile(dir.File("i.png"))), (std::pair<std::uint32_t, std::uint32_t>{540, 960}));
}

TEST(HeadlessRunTest, ARecordingReplaysToTheSameInput) {
    TempDir dir;
    {
        std::ofstream r(dir.File("in.txt"));
        r << "2 touch 0.25 0.75\n7 key Left\n";
    }
    const auto run = RunGameBinary({"--headless", "--frames", "10", "--data-dir", dir.File("d"), "--replay",
                                    dir.File("in.txt"), "--record", dir.File("out.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string recorded = ReadFile(dir.File("out.txt"));
    EXPECT_NE(recorded.find("2 touch 0.250000 0.750000\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("7 key Left\n"), std::string::npos) << recorded;
}

}  // namespace
}  // namespace hh
