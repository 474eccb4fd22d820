// The game's command line, run as a real process.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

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

// One short line that names the program: a bad value is never echoed whole.
void ExpectOneRefusalLine(const test::GameRun& run, int exitCode) {
    EXPECT_EQ(run.exitCode, exitCode);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind("handhold: ", 0), 0u) << run.err;
    EXPECT_LT(run.err.size(), 160u) << run.err;
}

TEST(CommandLineTest, AnUnknownOptionOrABadValuePrintsOneLineAndFails) {
    test::TempDir dir;
    const std::string data = dir.File("data");
    // Rows that would otherwise run are headless and short, so a value that slips through ends
    // the run with status 0 instead of hanging or opening a window.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--seed", "x"}, {"--size", "540by960"},
        {"--size", "0x960"}, {"--screenshot", "five.png"}, {"--screenshot", "0:f.png"},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", "-1"},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", "99999999999999999999"},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", "18446744073709551616"},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", std::string(100000, '7')},
        {"--headless", "--data-dir", data, "--frames", "0"},
        {"--headless", "--data-dir", data, "--frames", ""},
        {"--headless", "--data-dir", data, "--frames", "2147483648"},
        {"--headless", "--data-dir", data, "--frames", "9223372036854775808"},
        {"--headless", "--data-dir", data, "--frames", "18446744073709551616"},
        {"--headless", "--data-dir", data, "--frames", "99999999999999999999"},
        {"--headless", "--frames", "1", "--data-dir", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--state", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--record", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--replay", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--size", ""},
        {"--headless", "--frames", "5", "--data-dir", data, "--screenshot", "50:" + dir.File("x.png")},
    };
    for (const auto& args : bad) {
        std::string shown;
        for (const std::string& a : args) shown += " \"" + a.substr(0, 40) + "\"";
        SCOPED_TRACE(shown);
        ExpectOneRefusalLine(RunGameBinary(args), 2);
    }
}

// Every output path is checked before the first frame: the refused run starts nothing (no data
// folder), and neither truncates nor creates any other output it was given.
TEST(CommandLineTest, AnUnusableOutputPathIsRefusedBeforeTheFirstFrame) {
    test::TempDir dir;
    struct Case {
        std::string option, value, said;
    };
    const Case cases[] = {
        {"--state", "/proc/x", "/proc/x"},
        {"--state", dir.path(), "is a folder"},
        {"--record", dir.File("nowhere/r.txt"), "nowhere/r.txt"},
        {"--screenshot", "1:" + dir.File("nowhere/x.png"), "nowhere/x.png"},
        {"--screenshot", "1:" + dir.path(), "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.value);
        {
            std::FILE* f = std::fopen(dir.File("keep.txt").c_str(), "w");
            std::fputs("keep\n", f);
            std::fclose(f);
        }
        std::map<std::string, std::string> outputs = {{"--record", dir.File("keep.txt")}, {"--state", dir.File("s.json")}};
        outputs[c.option] = c.value;
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", dir.File("data")};
        for (const auto& [option, value] : outputs) args.insert(args.end(), {option, value});
        const auto run = RunGameBinary(args);
        ExpectOneRefusalLine(run, 2);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("data"))) << "the run started";
        EXPECT_FALSE(std::filesystem::exists(dir.File("s.json")));
        EXPECT_EQ(test::ReadFile(dir.File("keep.txt")), "keep\n");
    }
}

TEST(CommandLineTest, AnUnusableDataFolderIsNamedInOneLineBeforeTheBoot) {
    test::TempDir dir;
    {
        std::FILE* f = std::fopen(dir.File("afile").c_str(), "w");
        std::fclose(f);
    }
    std::vector<std::string> folders = {dir.File("afile"), "/dev/null", dir.File("afile/sub"),
                                        dir.File(std::string(300, 'a'))};
    if (::geteuid() != 0) {  // root reads every folder
        std::filesystem::create_directory(dir.File("locked"));
        std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::none);
        folders.push_back(dir.File("locked"));
    }
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder.substr(0, 60));
        const auto run =
            RunGameBinary({"--headless", "--frames", "2", "--data-dir", folder, "--state", dir.File("s.json")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("handhold: data folder " + folder + ": ", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("s.json"))) << "the run started";
    }
    if (::geteuid() != 0) std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::owner_all);
}

TEST(CommandLineTest, AReplayThatIsNotARegularReadableFileIsRefused) {
    test::TempDir dir;
    for (const std::string& replay : {dir.path(), std::string("/dev/null"), std::string("/proc/self/mem")}) {
        SCOPED_TRACE(replay);
        const auto run = RunGameBinary({"--headless", "--frames", "2", "--data-dir", dir.File("data"), "--replay",
                                        replay, "--state", dir.File("s.json")});
        ExpectOneRefusalLine(run, 2);
        EXPECT_NE(run.err.find(replay), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("s.json"))) << "the run started";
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
