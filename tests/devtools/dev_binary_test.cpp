// The developer tools through the real game binary, headless: the command line, the
// screenshot key's files, the unlock button read back by the .NET formatter, and a player's
// run without --dev.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/peer_dump.hpp"
#include "support/peers.hpp"
#include "support/png_image.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh::test {
namespace {

// Counts newline characters, so text after the last newline does not count: "a\nb" gives 1. The
// refusal test relies on this to require exactly one finished line of error output.
int CountLines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a game process starts. Binary mode keeps the newlines as given, and existing content is
// replaced.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Compares whole log entries, not parts of them, so a caller must give the full text with any
// prefix such as "boot: AppManager: ".
int LogCount(const nlohmann::json& state, const std::string& line) {
    int n = 0;
    for (const auto& l : state["log"]) n += l == line ? 1 : 0;
    return n;
}

// A headless run of `frames` frames on `data` with the replay `script`; the state at exit.
nlohmann::json Play(const TempDir& dir, const std::string& data, const std::string& script, int frames,
                    std::vector<std::string> extra) {
    // The replay and state files sit beside the data folder, not in it, and a second run in the
    // same TempDir overwrites both.
    WriteText(dir.File("replay.txt"), script);
    std::vector<std::string> args = {"--headless", "--seed", "7", "--frames", std::to_string(frames), "--data-dir", data,
                                     "--replay", dir.File("replay.txt"), "--state", dir.File("state.json")};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun run = RunGameBinary(args);
    // An ASSERT would not compile here, because it returns void from a function that returns a
    // value. A failed run is therefore recorded and the function carries on.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadFile(dir.File("state.json"));
    // Parsing an empty text throws, so that case gives an empty object instead.
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
}

TEST(DevBinaryTest, SceneNeedsDevAndAKnownName) {
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"--scene", "Empty"}, "--scene needs --dev"},
        {{"--dev", "--scene", "Nowhere"}, "no scene named \"Nowhere\""},
        {{"--dev", "--scene", "Boot"}, "no scene named \"Boot\""},
    };
    // "Empty" is a scene that opens with --dev, so the first case can only fail for the missing
    // flag. The other two pass the flag and fail on the name.
    for (const auto& c : refused) {
        std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", dir.File("data")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun run = RunGameBinary(args);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // The test never creates this folder itself, so finding it would mean the game had got as far
    // as setting up its data.
    EXPECT_FALSE(std::filesystem::exists(dir.File("data"))) << "refused before anything starts";

    const GameRun help = RunGameBinary({"--help"});
    EXPECT_NE(help.out.find("--dev"), std::string::npos);
    EXPECT_NE(help.out.find("--scene"), std::string::npos);
    EXPECT_NE(help.out.find("GripTest"), std::string::npos);
}

TEST(DevBinaryTest, EachSceneOpensAfterTheBoot) {
    for (const char* scene : {"Main", "Empty", "GripTest", "WinScene"}) {
        TempDir dir;
        // An empty replay presses nothing, so the scene at exit is the one the command line chose.
        // The new folder for each scene makes every run a first launch.
        const nlohmann::json state = Play(dir, dir.File("data"), "", 5, {"--dev", "--scene", scene});
        EXPECT_EQ(state["scene"], scene);
        EXPECT_EQ(LogCount(state, "boot: AppManager: DATA BOOT COMPLETE"), 1) << scene;
    }
}

TEST(DevBinaryTest, ThreeShotsNumberedFromZeroAndARelaunchStartsAgain) {
    TempDir dir;
    const std::string data = dir.File("data");
    // The last key falls on frame 30, so 31 frames are needed, counting from 0. The E at frame 25
    // lies between the second and third shots, which is why only the third shows another scene.
    const nlohmann::json first = Play(dir, data, "10 key C\n20 key C\n# a scene change on the way\n25 key E\n30 key C\n", 31,
                                      {"--dev", "--size", "270x480"});
    EXPECT_EQ(LogCount(first, "ScreenCaptured"), 3);
    std::vector<std::string> shots;
    for (int i = 0; i < 3; ++i) {
        const std::string path = data + "/handhold " + std::to_string(i) + ".png";
        const Image png = ReadPng(path);
        EXPECT_EQ(png.w, 270) << path;
        EXPECT_EQ(png.h, 480) << path;
        shots.push_back(ReadFile(path));
    }
    EXPECT_FALSE(std::filesystem::exists(data + "/handhold 3.png"));
    EXPECT_NE(shots[1], shots[2]) << "the third shows the empty scene";

    // A relaunch counts from 0 again and replaces the old file; the others stay.
    const nlohmann::json second = Play(dir, data, "5 key C\n", 6, {"--dev", "--size", "270x480", "--scene", "Empty"});
    // The counter lives in the process, not in the folder: one shot in this run writes number 0
    // again, although 0 to 2 are already there.
    EXPECT_EQ(LogCount(second, "ScreenCaptured"), 1);
    EXPECT_NE(ReadFile(data + "/handhold 0.png"), shots[0]);
    // Compares whole files byte for byte, so drawing and PNG encoding must give the same result in
    // both runs. Play's fixed seed and the equal --size keep the inputs alike.
    EXPECT_EQ(ReadFile(data + "/handhold 0.png"), shots[2]) << "both show the empty scene";
    EXPECT_EQ(ReadFile(data + "/handhold 1.png"), shots[1]);
    EXPECT_FALSE(std::filesystem::exists(data + "/handhold 3.png"));
}

// Links planted in the data folder under the names the game writes, the screenshot's
// temporary file and the log (with a folder in the way of its rotation), are replaced by the
// game's own files: the files they point at are never written.
TEST(DevBinaryTest, PlantedLinksInTheDataFolderAreNeverWrittenThrough) {
    TempDir dir;
    const std::string data = dir.File("data");
    // A folder cannot be replaced by renaming a file onto it, and the file put inside also stops a
    // plain removal of the folder.
    std::filesystem::create_directories(data + "/handhold.log.1");
    WriteText(data + "/handhold.log.1/inside", "x");
    for (const char* name : {"handhold 0.png.tmp", "handhold.log"}) {
        // The targets lie outside the data folder and hold a known word, so a write that followed
        // a link would change it.
        WriteText(dir.File(std::string("target of ") + name), "keep");
        std::filesystem::create_symlink(dir.File(std::string("target of ") + name), data + "/" + name);
    }
    const nlohmann::json state = Play(dir, data, "5 key C\n", 6, {"--dev", "--size", "270x480", "--scene", "Empty"});
    EXPECT_EQ(LogCount(state, "ScreenCaptured"), 1);
    EXPECT_EQ(ReadPng(data + "/handhold 0.png").w, 270);
    for (const char* name : {"handhold 0.png.tmp", "handhold.log"})
        EXPECT_EQ(ReadFile(dir.File(std::string("target of ") + name)), "keep") << name;
    // The log must now be an ordinary file with this run's lines in it; an untouched target alone
    // would also fit a run that logged nothing.
    EXPECT_FALSE(std::filesystem::is_symlink(data + "/handhold.log"));
    EXPECT_NE(ReadFile(data + "/handhold.log").find("ScreenCaptured"), std::string::npos);
}

TEST(DevBinaryTest, WithoutDevTheKeysDoNothing) {
    TempDir dir;
    const std::string data = dir.File("data");
    const nlohmann::json state =
        Play(dir, data, "5 key L\n6 key E\n7 key C\n8 key L\n8 key E\n9 button buttonUnlockAll\n", 12, {});
    EXPECT_EQ(state["scene"], "Main");
    EXPECT_EQ(LogCount(state, "ScreenCaptured"), 0);
    // A button that is not shown gets a log line and does not end the run: Play still expects exit
    // code 0.
    EXPECT_EQ(LogCount(state, "replay: no shown button buttonUnlockAll at frame 9"), 1) << "no data panel";
    // Character 1 is checked because character 0 is already unlocked in a new game.
    EXPECT_EQ(state["data"]["listCharacterData"]["items"][1]["unlocked"], false);
    for (const auto& e : std::filesystem::directory_iterator(data)) EXPECT_NE(e.path().extension(), ".png") << e.path();
}

TEST(DevBinaryTest, UnlockAllOnAFreshGameAsTheDotNetFormatterReadsIt) {
    REQUIRE_PEER();
    TempDir dir;
    const std::string data = dir.File("data");
    const nlohmann::json state = Play(dir, data, "5 button buttonUnlockAll\n", 8, {"--dev"});
    ASSERT_EQ(state["scene"], "Main");

    const std::string out = Peer("dump " + data + "/zchar.dat " + data + "/zlev.dat " + data + "/zrec.dat");
    // The peer prints one line per file in the order of the arguments, so the three reads below
    // must keep that order.
    std::istringstream lines(out);
    std::string characters, levels, milestones;
    std::getline(lines, characters);
    std::getline(lines, levels);
    std::getline(lines, milestones);
    // "<Type> <count> <capacity> <version>" then " |<unlocked> ..." per record.
    const auto records = [](const std::string& line) {
        std::vector<std::string> out;
        // Each search starts two characters on, past the separator just found. "T 2 4 5 |1 a |0 b"
        // gives "1 a" and "0 b". For the last record the inner find returns npos, and the huge
        // length that results is cut by substr to the end of the line.
        for (size_t at = line.find(" |"); at != std::string::npos; at = line.find(" |", at + 2))
            out.push_back(line.substr(at + 2, line.find(" |", at + 2) - at - 2));
        return out;
    };
    // The sizes are asserted first because the loops below would pass without checking anything on
    // an empty list.
    ASSERT_EQ(records(characters).size(), 42u) << characters;
    ASSERT_EQ(records(levels).size(), 22u) << levels;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The space after 42 keeps a count such as 420 from matching.
    ASSERT_EQ(characters.rfind("PlayerData 42 ", 0), 0u) << characters;
    for (const std::string& r : records(characters)) EXPECT_EQ(r.substr(0, 2), "1 ") << r;
    ASSERT_EQ(levels.rfind("LevelData 22 ", 0), 0u) << levels;
    for (const std::string& r : records(levels)) EXPECT_EQ(r.substr(0, 4), "1 0 ") << "unlocked, not won: " << r;
    ASSERT_EQ(milestones.rfind("HeightRecords 20 ", 0), 0u) << milestones;
    for (const std::string& r : records(milestones)) EXPECT_EQ(r.substr(0, 2), "0 ") << "still to reach: " << r;
    EXPECT_EQ(state["prefs"]["recordHeight"], 0);
}

}  // namespace
}  // namespace hh::test
