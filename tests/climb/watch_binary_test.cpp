// A level's best climb played again in the game binary: from another data folder and another
// seed it ends where its record did, bit for bit; a doctored record is caught at its end; the
// level select's watch button plays it and comes back; and the command line names the climb.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using nlohmann::json;
using test::ReadFile;
using test::RunGameBinary;
using test::TempDir;

bool Logged(const json& state, const std::string& line) {
    const json& log = state["log"];
    return std::find(log.begin(), log.end(), line) != log.end();
}

bool LoggedPrefix(const json& state, const std::string& prefix) {
    for (const json& l : state["log"])
        if (l.get<std::string>().rfind(prefix, 0) == 0) return true;
    return false;
}

// A death on level 0 by five ill-timed leaps, a restart, then the built-in player's win in the
// second climb's scene (so the record comes from a scene that is not the run's first).
struct WatchBinary : ::testing::Test {
    TempDir dir;
    json record;  // the level 0 record
    std::string book;

    void SetUp() override {
        std::string replay = "30 touch 0.5 0.2\n80 touch 0.5 0.2\n130 touch 0.5 0.2\n180 touch 0.5 0.2\n230 touch 0.5 0.2\n";
        for (int f = 400; f <= 600; f += 20) replay += std::to_string(f) + " button buttonDie\n";
        std::ofstream(dir.File("r.txt")) << replay;
        const auto run = RunGameBinary({"--headless", "--frames", "1100", "--seed", "1", "--autoplay", "--data-dir",
                                        dir.File("player"), "--replay", dir.File("r.txt")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        book = ReadFile(dir.File("player") + "/ghosts.json");
        const json file = json::parse(book, nullptr, false);
        ASSERT_TRUE(file.is_object()) << book;
        ASSERT_EQ(file["records"].size(), 1u);
        record = file["records"][0];
        ASSERT_TRUE(record["won"].get<bool>());
    }

    json Watch(const std::string& bookText, const std::vector<std::string>& extra = {}, const std::string& name = "w") {
        const std::string path = dir.File(name + ".json");
        std::ofstream(path) << bookText;
        std::vector<std::string> args = {"--headless", "--frames", "700", "--seed", "99", "--data-dir", dir.File(name),
                                         "--replay", path, "--state", dir.File(name + "-state.json")};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto run = RunGameBinary(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return json::parse(ReadFile(dir.File(name + "-state.json")), nullptr, false);
    }
};

TEST_F(WatchBinary, ARecordPlaysAgainElsewhereToTheSameEndAndKeepsNothing) {
    const json state = Watch(book);
    ASSERT_TRUE(state.is_object());
    EXPECT_TRUE(Logged(state, "watch: the best climb of level 0 plays again"));
    EXPECT_TRUE(LoggedPrefix(state, "watch: the climb played as recorded")) << state["log"].dump();
    // Nothing of the watched climb is progress: level 0 stays unwon, no record is written, and
    // the level select it came back to is open.
    EXPECT_FALSE(state["data"]["listLevelData"]["items"][0]["levelWon"].get<bool>());
    EXPECT_FALSE(LoggedPrefix(state, "data: best climb"));
    EXPECT_TRUE(ReadFile(dir.File("w") + "/ghosts.json").empty());
    EXPECT_TRUE(state["ui"]["shown"]["panelLevelSelect"].get<bool>());

    // The same climb watched twice is the same run, byte for byte.
    const json again = Watch(book, {}, "w2");
    EXPECT_EQ(again["climb"], state["climb"]);
    EXPECT_EQ(again["log"], state["log"]);
}

TEST_F(WatchBinary, ADoctoredRecordIsCaughtAtItsEnd) {
    // One leap fewer: the climb cannot end where the record says.
    json doctored = json::parse(book);
    std::string input = doctored["records"][0]["input"];
    const size_t cut = input.rfind("touch", input.size() - 2);
    input = input.substr(0, input.rfind('\n', cut) + 1);
    doctored["records"][0]["input"] = input;
    const json state = Watch(doctored.dump());
    EXPECT_TRUE(LoggedPrefix(state, "watch: the climb no longer plays as recorded: ")) << state["log"].dump();
    EXPECT_FALSE(LoggedPrefix(state, "watch: the climb played as recorded"));
}

TEST_F(WatchBinary, TheLevelSelectsWatchButtonPlaysTheRecordAndComesBack) {
    std::ofstream(dir.File("menu.txt")) << "20 button buttonMenu\n40 button buttonLevelSelect\n60 button watch0\n";
    const auto run = RunGameBinary({"--headless", "--frames", "700", "--seed", "5", "--data-dir", dir.File("player"),
                                    "--replay", dir.File("menu.txt"), "--state", dir.File("menu-state.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json state = json::parse(ReadFile(dir.File("menu-state.json")), nullptr, false);
    EXPECT_TRUE(LoggedPrefix(state, "watch: the climb played as recorded")) << state["log"].dump();
    EXPECT_TRUE(state["ui"]["shown"]["panelLevelSelect"].get<bool>());
    EXPECT_EQ(ReadFile(dir.File("player") + "/ghosts.json"), book);  // watching keeps nothing
}

TEST_F(WatchBinary, TheCommandLineNamesTheClimbOrSaysWhyNot) {
    json two = json::parse(book);
    json other = two["records"][0];
    other["level"] = 4;
    two["records"].push_back(other);
    std::ofstream(dir.File("two.json")) << two.dump();
    std::ofstream(dir.File("damaged.json")) << book.substr(0, book.size() / 2);
    std::ofstream(dir.File("taps.txt")) << "10 touch 0.5 0.2\n";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--replay", dir.File("two.json")}, "holds the best climbs of levels 0, 4: name one with --level N"},
        {{"--replay", dir.File("two.json"), "--level", "7"}, "no best climb of level 7 (it holds levels 0, 4)"},
        {{"--replay", dir.File("damaged.json")}, "not a best climbs file that this game can read: not JSON"},
        {{"--level", "0"}, "--level needs --replay with a best climbs file"},
        {{"--replay", dir.File("taps.txt"), "--level", "0"}, "holds input events"},
        {{"--replay", dir.File("two.json"), "--level", "x"}, "--level: a level index from 0 to 63, not \"x\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "5", "--data-dir", dir.File("refused")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunGameBinary(args);
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // Named, the other level's climb plays.
    const json state = Watch(two.dump(), {"--level", "0"}, "named");
    EXPECT_TRUE(LoggedPrefix(state, "watch: the climb played as recorded")) << state["log"].dump();
}

}  // namespace
}  // namespace hh
