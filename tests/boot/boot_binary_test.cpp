// The boot sequence through the real game binary, headless, as a player's first launch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/boot_lines.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::ReadFile;
using test::RunGameBinary;
using test::kBootLines;

// Picks the boot lines out of the state file's "log" array. The test:: qualifier inside matters:
// the bare name would find this function again, because a vector of strings converts implicitly to
// json.
std::vector<std::string> BootLines(const nlohmann::json& state) {
    return test::BootLines(state["log"].get<std::vector<std::string>>());
}

TEST(BootBinaryTest, EmptyDataFolderBootsIntoMainWithTheFourFiles) {
    test::TempDir dir;
    const std::string data = dir.File("data");
    const auto run = RunGameBinary({"--headless", "--frames", "5", "--data-dir", data, "--state", dir.File("s.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto state = nlohmann::json::parse(ReadFile(dir.File("s.json")));
    EXPECT_EQ(state["scene"], "Main");
    EXPECT_EQ(BootLines(state), kBootLines);
    for (const char* f : {"/zmain.dat", "/zchar.dat", "/zlev.dat", "/zrec.dat"}) EXPECT_FALSE(ReadFile(data + f).empty()) << f;
    const auto& d = state["data"];
    EXPECT_EQ(d["validSetup"], true);
    EXPECT_EQ(d["userData"]["selectedLevel"], 0);
    EXPECT_EQ(d["listCharacterData"]["capacity"], 64);
    EXPECT_EQ(d["listCharacterData"]["version"], 43);
    EXPECT_EQ(d["listCharacterData"]["items"][20]["name"], "credo");
    EXPECT_EQ(d["listLevelData"]["items"].size(), 22u);
    EXPECT_EQ(d["listHeightRecords"]["version"], 21);
    EXPECT_EQ(d["lastUnlockedChar"], -1);
}

TEST(BootBinaryTest, DamagedUserFileEndsOnBootAndIsKept) {
    test::TempDir dir;
    const std::string data = dir.File("data");
    // This one-frame run writes all four files, so the damage below touches only the user file and
    // the other three are there to be loaded by the second run.
    ASSERT_EQ(RunGameBinary({"--headless", "--frames", "1", "--data-dir", data}).exitCode, 0);
    // The length is passed explicitly because the data starts with a zero byte; built from the
    // bare literal, the string would end there and be empty.
    const std::string damaged("\x00\x01\x00\x00\x00 broken", 11);
    {
        // "wb" drops the good content and writes the bytes untranslated. The file is closed before
        // the game starts, so the buffered bytes are on disk when it reads them.
        std::FILE* f = std::fopen((data + "/zmain.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(damaged.data(), 1, damaged.size(), f);
        std::fclose(f);
    }
    const auto run = RunGameBinary({"--headless", "--frames", "5", "--data-dir", data, "--state", dir.File("s.json")});
    // A failed boot is not a failed process: the game still runs its frames, writes the state file
    // and exits with 0.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto state = nlohmann::json::parse(ReadFile(dir.File("s.json")));
    EXPECT_EQ(state["scene"], "Boot");
    EXPECT_EQ(BootLines(state), test::kDamagedUserFileBootLines);
    EXPECT_EQ(ReadFile(data + "/zmain.dat"), damaged);
    EXPECT_EQ(state["data"]["validSetup"], false);
    EXPECT_TRUE(state["data"]["userData"].is_null());
    EXPECT_EQ(state["data"]["listLevelData"]["items"].size(), 22u) << "the other three files still load";
}

}  // namespace
}  // namespace hh
