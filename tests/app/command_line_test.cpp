// The game's command line, run as a real process.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::RunGameBinary;

int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST(CommandLineTest, HelpListsEveryOption) {
    const auto run = RunGameBinary({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* opt : {"--data-dir", "--seed", "--headless", "--frames", "--size", "--mute", "--replay", "--record",
                            "--autoplay", "--state", "--screenshot", "--debug-boot", "--help", "--version"})
        EXPECT_NE(run.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLineTest, AnUnknownOptionOrABadValuePrintsOneLineAndFails) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--seed", "x"}, {"--size", "540by960"},
        {"--size", "0x960"}, {"--screenshot", "five.png"}, {"--screenshot", "0:f.png"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const auto run = RunGameBinary(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(Lines(run.err), 1) << run.err;
    }
}

TEST(CommandLineTest, AMalformedReplayLineIsReportedWithItsNumberAndTheRunDoesNotStart) {
    test::TempDir dir;
    {
        std::FILE* f = std::fopen(dir.File("r.txt").c_str(), "w");
        std::fputs("5 touch 0.5 0.5\n6 touch 2 0.5\n", f);
        std::fclose(f);
    }
    const auto run = RunGameBinary({"--headless", "--frames", "3", "--data-dir", dir.File("data"), "--replay",
                                    dir.File("r.txt"), "--state", dir.File("s.json")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("r.txt:2: touch X and Y must be numbers from 0 to 1"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.json"))) << "nothing ran";
}

TEST(CommandLineTest, WithoutADisplayTheWindowedGameSaysSoAndExits) {
    test::TempDir dir;
    const auto run = RunGameBinary({"--frames", "1", "--data-dir", dir.path()}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("handhold: cannot open a window"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace hh
