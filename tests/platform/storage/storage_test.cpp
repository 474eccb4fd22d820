// The data folder's atomic replace and the preference store's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/preference_store.hpp"
#include "support/scene_test.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::TempDir;

std::string ReadText(const DataFolder& f, const char* name) {
    const auto bytes = f.Read(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

int FilesIn(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(DataFolderTest, AFailedWriteAtAnyStageLeavesTheOldFileWholeAndNoTemporaryFile) {
    using Stage = DataFolder::WriteStage;
    for (const Stage stage : {Stage::CreateTemp, Stage::WriteBytes, Stage::Flush, Stage::Rename}) {
        TempDir dir;
        DataFolder folder(dir.path());
        folder.WriteAtomic("/save.dat", std::string_view("old contents"));
        folder.SetWriteHook([stage](Stage s) {
            if (s == stage) throw StorageError("simulated failure");
        });
        EXPECT_THROW(folder.WriteAtomic("/save.dat", std::string_view("new contents, longer")), StorageError);
        EXPECT_EQ(ReadText(folder, "/save.dat"), "old contents");
        EXPECT_EQ(FilesIn(dir.path()), 1);
    }
}

TEST(DataFolderTest, AProcessKilledMidWriteLeavesTheOldOrTheNewFile) {
    using Stage = DataFolder::WriteStage;
    for (const Stage stage : {Stage::WriteBytes, Stage::Flush, Stage::Rename}) {
        TempDir dir;
        DataFolder folder(dir.path());
        folder.WriteAtomic("/save.dat", std::string_view("old contents"));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            folder.SetWriteHook([stage](Stage s) {
                if (s == stage) ::_exit(0);  // killed here: no cleanup runs
            });
            folder.WriteAtomic("/save.dat", std::string_view("new contents"));
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(ReadText(folder, "/save.dat"), "old contents");
    }
}

TEST(DataFolderTest, AnUnwritableFolderRaisesAStorageError) {
    DataFolder folder("/proc/handhold-cannot-exist");
    EXPECT_FALSE(folder.Usable());
    EXPECT_THROW(folder.WriteAtomic("/x.dat", std::string_view("x")), StorageError);
    std::string error;
    EXPECT_FALSE(folder.Read("/x.dat", &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(PreferenceStoreTest, ValuesPersistAcrossARelaunchAndAreWrittenOnlyWhenChanged) {
    TempDir dir;
    {
        Engine e(test::QuietConfig(dir.path()));
        int writes = 0;
        e.dataFolder().SetWriteHook([&](DataFolder::WriteStage s) { writes += s == DataFolder::WriteStage::Rename; });
        EXPECT_FALSE(e.prefs().HasKey("Sound"));
        EXPECT_EQ(e.prefs().GetInt("Sound"), 0);
        e.prefs().SetInt("Sound", 1);
        e.prefs().SetInt("WEATHER", -1);
        e.prefs().SetInt("recordHeight", 2147483647);
        EXPECT_EQ(writes, 0);  // written at the end of the frame, once for all three
        e.Step();
        EXPECT_EQ(writes, 1);
        e.prefs().SetInt("Sound", 1);  // same value: nothing to write
        EXPECT_FALSE(e.prefs().dirty());
        e.Step();
        EXPECT_EQ(writes, 1);
    }
    Engine again(test::QuietConfig(dir.path()));
    EXPECT_TRUE(again.prefs().HasKey("Sound"));
    EXPECT_EQ(again.prefs().GetInt("Sound"), 1);
    EXPECT_EQ(again.prefs().GetInt("WEATHER"), -1);
    EXPECT_EQ(again.prefs().GetInt("recordHeight"), 2147483647);
}

TEST(PreferenceStoreTest, ADamagedFileIsLoggedKeptAsideAndTheStoreStartsEmpty) {
    const char* damaged[] = {"{\"Sound\": 1,", "[1, 2]", "{\"Sound\": \"on\"}", "{\"Sound\": 99999999999}",
                             "{\"Sound\": 18446744073709551615}", "\x01\x02garbage"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TempDir dir;
        { std::ofstream(dir.File("prefs.json")) << text; }
        DataFolder folder(dir.path());
        Log log;
        log.SetEchoToStderr(false);
        PreferenceStore prefs(folder, log);
        EXPECT_TRUE(prefs.values().empty());
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_NE(log.Lines().back().find("prefs: damaged preference file"), std::string::npos);
        EXPECT_EQ(ReadText(folder, "/prefs.json.damaged"), text);  // nothing lost
        prefs.SetInt("Sound", 1);
        prefs.Flush();
        EXPECT_EQ(ReadText(folder, "/prefs.json.damaged"), text);
        PreferenceStore reread(folder, log);
        EXPECT_EQ(reread.GetInt("Sound"), 1);
    }
}

bool Logged(const Log& log, const std::string& part) {
    for (const std::string& line : log.Lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(PreferenceStoreTest, BadValuesAreDroppedOneByOneAndTheGoodKeysKept) {
    TempDir dir;
    const std::string text =
        R"({"recordHeight": 812, "DP": 1, "TutorialCharacters": 2, "Sound": "on", "IA": 18446744073709551615,)"
        R"( "IB": -2147483649, "WEATHER": 1.5, "LevelSelect": -2147483648})";
    { std::ofstream(dir.File("prefs.json")) << text; }
    DataFolder folder(dir.path());
    Log log;
    log.SetEchoToStderr(false);
    {
        PreferenceStore prefs(folder, log);
        const std::map<std::string, std::int32_t, std::less<>> kept{
            {"recordHeight", 812}, {"DP", 1}, {"TutorialCharacters", 2}, {"LevelSelect", -2147483648}};
        EXPECT_EQ(prefs.values(), kept);
        for (const char* key : {"Sound", "IA", "IB", "WEATHER"}) EXPECT_TRUE(Logged(log, std::string("dropped \"") + key + "\"")) << key;
        EXPECT_TRUE(Logged(log, "kept as prefs.json.damaged"));
        EXPECT_EQ(ReadText(folder, "/prefs.json.damaged"), text);
        prefs.Flush();  // the good keys are written back without waiting for a change
    }
    PreferenceStore reread(folder, log);
    EXPECT_EQ(reread.GetInt("recordHeight"), 812);
    EXPECT_FALSE(reread.HasKey("IA"));
}

TEST(PreferenceStoreTest, DamagedCopiesAreNumberedAndOnlyTheNewestFiveKept) {
    TempDir dir;
    DataFolder folder(dir.path());
    Log log;
    log.SetEchoToStderr(false);
    for (int i = 0; i < 7; ++i) {
        { std::ofstream(dir.File("prefs.json")) << "damaged " << i; }
        PreferenceStore prefs(folder, log);
    }
    EXPECT_EQ(ReadText(folder, "/prefs.json.damaged"), "damaged 6");
    for (int n = 1; n < PreferenceStore::kDamagedCopies; ++n)
        EXPECT_EQ(ReadText(folder, ("/prefs.json.damaged." + std::to_string(n)).c_str()), "damaged " + std::to_string(6 - n));
    EXPECT_FALSE(folder.Exists("/prefs.json.damaged.5"));
    EXPECT_EQ(FilesIn(dir.path()), PreferenceStore::kDamagedCopies);
}

// A file that cannot be read is not damaged: it is not moved, and the store runs on defaults
// without writing over it. Tests run as root, which reads any file whatever its mode, so the
// file is a link to one whose every read fails: this process's memory from address 0 (EIO).
TEST(PreferenceStoreTest, AnUnreadableFileStaysWhereItIsAndIsNotWrittenOver) {
    TempDir dir;
    std::filesystem::create_symlink("/proc/self/mem", dir.File("prefs.json"));
    DataFolder folder(dir.path());
    Log log;
    log.SetEchoToStderr(false);
    PreferenceStore prefs(folder, log);
    EXPECT_TRUE(prefs.values().empty());
    EXPECT_TRUE(Logged(log, "prefs: could not read the preference file"));
    EXPECT_FALSE(folder.Exists("/prefs.json.damaged"));
    prefs.SetInt("Sound", 1);
    prefs.Flush();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("prefs.json")));
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST(LogTest, LinesGoToMemoryAndToTheLogFileInTheDataFolder) {
    TempDir dir;
    {
        Engine e(test::QuietConfig(dir.path()));
        e.log().Write("first line");
        e.log().Write("second line");
        EXPECT_TRUE(e.log().Contains("second line"));
    }
    std::ifstream in(dir.File("handhold.log"));
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a, "first line");
    EXPECT_EQ(b, "second line");
}

}  // namespace
}  // namespace hh
