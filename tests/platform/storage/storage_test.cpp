// The data folder's atomic replace and the preference store's file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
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

// The rename is only safe from a power cut once the folder itself is synced.
TEST(DataFolderTest, EveryWriteSyncsTheFolderAfterItsRenames) {
    using Stage = DataFolder::WriteStage;
    TempDir dir;
    DataFolder folder(dir.path());
    std::vector<Stage> seen;
    std::string atSync;
    folder.SetWriteHook([&](Stage s) {
        seen.push_back(s);
        if (s == Stage::SyncFolder && atSync.empty()) atSync = ReadText(folder, "/a.dat");
    });
    folder.WriteAtomic("/a.dat", std::string_view("new"));
    EXPECT_EQ(seen, (std::vector<Stage>{Stage::CreateTemp, Stage::WriteBytes, Stage::Flush, Stage::Rename, Stage::SyncFolder}));
    EXPECT_EQ(atSync, "new") << "the sync comes after the rename";
    seen.clear();
    folder.WriteTogether({{"/a.dat", {'1'}}, {"/b.dat", {'2'}}});
    const Stage file[] = {Stage::CreateTemp, Stage::WriteBytes, Stage::Flush};
    std::vector<Stage> expected;
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), std::begin(file), std::end(file));
    expected.insert(expected.end(), {Stage::CreateTemp, Stage::WriteBytes, Stage::Flush, Stage::Rename, Stage::SyncFolder});
    expected.insert(expected.end(), {Stage::Rename, Stage::Rename, Stage::SyncFolder, Stage::RemoveRecord});
    EXPECT_EQ(seen, expected);
}

// A commit cut off after its record: the next write completes it before anything else, or a
// later completion would put the older bytes of a file back over newer ones.
TEST(DataFolderTest, AWriteAfterACommitCutOffCompletesItFirst) {
    using Stage = DataFolder::WriteStage;
    TempDir dir;
    DataFolder folder(dir.path());
    folder.WriteTogether({{"/a.dat", {'o'}}, {"/b.dat", {'o'}}});
    int renames = 0;
    folder.SetWriteHook([&](Stage s) {
        if (s == Stage::Rename && ++renames == 3) throw StorageError("cut off", EIO);  // after a.dat, before b.dat
    });
    EXPECT_THROW(folder.WriteTogether({{"/a.dat", {'1'}}, {"/b.dat", {'1'}}}), StorageError);
    EXPECT_EQ(ReadText(folder, "/b.dat"), "o");
    folder.SetWriteHook(nullptr);
    const std::uint64_t writes = DataFolder::CompletedWrites();
    folder.WriteAtomic("/b.dat", std::string_view("2"));
    EXPECT_EQ(ReadText(folder, "/a.dat"), "1");
    EXPECT_EQ(ReadText(folder, "/b.dat"), "2");
    EXPECT_EQ(FilesIn(dir.path()), 2);
    EXPECT_EQ(DataFolder::CompletedWrites() - writes, 2u) << "the completed commit, then the write";
}

// Commit records that are not followed: they are dropped with the temporary files they name,
// and the files stay as they were. A record whose files are all whole is completed.
TEST(DataFolderTest, RecoverFollowsOnlyAWholeCommitOfItsOwnFiles) {
    auto hashOf = [](std::string_view bytes) {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return std::string(buf);
    };
    auto entry = [&](const std::string& name, const std::string& temp, const std::string& bytes) {
        return "{\"name\": \"" + name + "\", \"temp\": \"" + temp + "\", \"size\": " + std::to_string(bytes.size()) +
               ", \"hash\": \"" + hashOf(bytes) + "\"}";
    };
    struct Case {
        const char* name;
        std::string record;
        const char* tempBytes;  // what the temporary file of a.dat holds
        const char* result;     // a.dat afterwards
    } cases[] = {
        {"whole", "{\"files\": [" + entry("/a.dat", "/a.dat.tmp-Ab12Cd", "new") + "]}", "new", "new"},
        {"not JSON", "{\"files\": [", "new", "old"},
        {"a torn temporary file", "{\"files\": [" + entry("/a.dat", "/a.dat.tmp-Ab12Cd", "new") + "]}", "ne", "old"},
        {"a name outside the folder", "{\"files\": [" + entry("/../a.dat", "/../a.dat.tmp-Ab12Cd", "new") + "]}", "new", "old"},
        {"a temporary file of another name", "{\"files\": [" + entry("/a.dat", "/b.dat.tmp-Ab12Cd", "new") + "]}", "new", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::ofstream(dir.File("a.dat")) << "old";
        std::ofstream(dir.File("a.dat.tmp-Ab12Cd")) << c.tempBytes;
        std::ofstream(dir.File("commit.json")) << c.record;
        DataFolder folder(dir.path());
        folder.Recover({"/a.dat"});
        EXPECT_EQ(ReadText(folder, "/a.dat"), c.result);
        EXPECT_EQ(FilesIn(dir.path()), 1) << "no record and no temporary file is left";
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

TEST(LogTest, ThePreviousRunsLogIsKeptAsDotOne) {
    TempDir dir;
    for (const char* run : {"first run", "second run", "third run"}) {
        Engine e(test::QuietConfig(dir.path()));
        e.log().Write(run);
    }
    auto lastLine = [&](const char* name) {
        std::ifstream in(dir.File(name));
        std::string line, last;
        while (std::getline(in, line)) last = line;
        return last;
    };
    EXPECT_EQ(lastLine("handhold.log"), "third run");
    EXPECT_EQ(lastLine("handhold.log.1"), "second run");
    EXPECT_FALSE(std::filesystem::exists(dir.File("handhold.log.2")));
}

TEST(LogTest, TheFileStaysUnderItsLimitAndKeepsTheNewestLines) {
    TempDir dir;
    Log log;
    log.SetEchoToStderr(false);
    log.SetFileLimit(2000);
    log.Write("written before the file");
    ASSERT_TRUE(log.AttachFile(dir.File("handhold.log")));
    for (int i = 0; i < 500; ++i) {
        log.Write("line " + std::to_string(i));
        ASSERT_LE(std::filesystem::file_size(dir.File("handhold.log")), 2000u) << i;
    }
    std::ifstream in(dir.File("handhold.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 50u) << "about half the limit holds the newest lines";
    EXPECT_EQ(lines.front(), "log: earlier lines of this run were dropped to keep this file under 2000 bytes");
    EXPECT_EQ(lines.back(), "line 499");
    EXPECT_EQ(lines[lines.size() - 2], "line 498");
    EXPECT_EQ(log.Lines().size(), 501u) << "memory keeps every line";
}

}  // namespace
}  // namespace hh
