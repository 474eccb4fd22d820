// The data folder's atomic replace and the preference store's file.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/preference_store.hpp"
#include "support/run_game.hpp"
#include "support/scene_test.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::TempDir;

// A name that can't be read becomes the text "<missing>", so a test can tell an absent or refused
// file from an empty one, and a failed comparison prints something readable.
std::string ReadText(const DataFolder& f, const char* name) {
    const auto bytes = f.Read(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// Runs `body` in a child process; true when it ends by itself with status 0. Planted pipes
// would block the child, not the suite: the parent polls for the end and, after a minute that
// a passing body never comes near, kills the child and reports it stuck.
bool EndsInAChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, not exit or return, so it runs no destructors or exit
    // handlers copied from the parent and never goes on into the rest of the suite.
    if (pid == 0) ::_exit(body());
    // The deadline uses the steady clock, so a change of the system time can neither cut the wait
    // short nor stretch it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs; once it has ended, the same call
    // collects it and fills in `status`, so no further wait is needed.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // SIGKILL can't be caught or ignored, so the blocking waitpid after it ends, and the dead
        // child is collected rather than left as a zombie.
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "still blocked after a minute";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal fails the first test, so a crash inside `body` counts as a failure
    // just as a nonzero return does.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Puts `what` at `path`: "pipe" (a named pipe), "zero" (a link to /dev/zero, only ever read),
// "link" (a link to `linkTarget`), "folder" (holding one file), or else a file of that text.
void Plant(const std::string& path, const std::string& what, const std::string& linkTarget = "") {
    // The four words are reserved: a regular file whose whole text is "pipe", for instance, can't
    // be planted with this helper. A failed assertion returns from Plant only, and the calling
    // test runs on, marked as failed.
    if (what == "pipe") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
    } else if (what == "zero") {
        std::filesystem::create_symlink("/dev/zero", path);
    } else if (what == "link") {
        std::filesystem::create_symlink(linkTarget, path);
    } else if (what == "folder") {
        std::filesystem::create_directory(path);
        // The file inside keeps the folder from being empty, so neither a plain remove nor a
        // rename onto the name can clear it away.
        std::ofstream(path + "/inside") << "x";
    } else {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before Plant returns.
        std::ofstream(path, std::ios::binary) << what;
    }
}

// Uses lstat so that a link is reported as a link, not as what it points to, and a pipe is looked
// at without being opened. 0 means that nothing has that name.
mode_t TypeAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Counts the direct entries of whatever type, links and folders included, without going into
// subfolders. The tests use it to prove that no temporary file or record stayed behind.
int FilesIn(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(DataFolderTest, AFailedWriteAtAnyStageLeavesTheOldFileWholeAndNoTemporaryFile) {
    using Stage = DataFolder::WriteStage;
    // SyncFolder is left out because the rename has happened by then, and a failure there could no
    // longer leave the old contents in place.
    for (const Stage stage : {Stage::CreateTemp, Stage::WriteBytes, Stage::Flush, Stage::Rename}) {
        TempDir dir;
        DataFolder folder(dir.path());
        folder.WriteAtomic("/save.dat", std::string_view("old contents"));
        // The hook is set only after the first write, so the old contents get to disk undisturbed.
        // It runs before the step it names: throwing at Rename still leaves the old file under its
        // name.
        folder.SetWriteHook([stage](Stage s) {
            if (s == stage) throw StorageError("simulated failure");
        });
        // The new text is longer than the old, so a partial overwrite in place would show up in
        // the comparison below.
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
        // The fork gives the child its own copy of `folder`; the hook set there doesn't exist in
        // the parent, which later reads the same files from disk.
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
        // Even at Rename the old text is expected, since the hook ends the process before the
        // rename is made. The files aren't counted here: a process that stops this way gets no
        // chance to remove its temporary file.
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
        // Reads the file from inside the write, at the first folder sync only. Seeing "new" at
        // that moment proves that the rename has already been made, which the order of the hook
        // calls alone would not show.
        if (s == Stage::SyncFolder && atSync.empty()) atSync = ReadText(folder, "/a.dat");
    });
    folder.WriteAtomic("/a.dat", std::string_view("new"));
    EXPECT_EQ(seen, (std::vector<Stage>{Stage::CreateTemp, Stage::WriteBytes, Stage::Flush, Stage::Rename, Stage::SyncFolder}));
    EXPECT_EQ(atSync, "new") << "the sync comes after the rename";
    seen.clear();
    folder.WriteTogether({{"/a.dat", {'1'}}, {"/b.dat", {'2'}}});
    const Stage file[] = {Stage::CreateTemp, Stage::WriteBytes, Stage::Flush};
    std::vector<Stage> expected;
    // Both data files are first written and flushed under temporary names with no rename in
    // between, so a failure up to here leaves each old file untouched.
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), std::begin(file), std::end(file));
    // Next the commit record goes through the full five stages of a single write. Once its rename
    // is synced the commit is decided, and it can be completed after a cut-off.
    expected.insert(expected.end(), {Stage::CreateTemp, Stage::WriteBytes, Stage::Flush, Stage::Rename, Stage::SyncFolder});
    // Only then are the two files renamed into place and the folder synced. The record goes last:
    // removed before that sync, it could be lost in a power cut together with the renames it
    // describes.
    expected.insert(expected.end(), {Stage::Rename, Stage::Rename, Stage::SyncFolder, Stage::RemoveRecord});
    EXPECT_EQ(seen, expected);
}

// A commit cut off after its record: the next write completes it before anything else, or a
// later completion would put the older bytes of a file back over newer ones.
TEST(DataFolderTest, AWriteAfterACommitCutOffCompletesItFirst) {
    using Stage = DataFolder::WriteStage;
    TempDir dir;
    DataFolder folder(dir.path());
    // Gives both files a known old value, "o", before the commit that will be cut off.
    folder.WriteTogether({{"/a.dat", {'o'}}, {"/b.dat", {'o'}}});
    int renames = 0;
    folder.SetWriteHook([&](Stage s) {
        // Rename 1 is the commit record's, 2 is a.dat's and 3 is b.dat's. Throwing at the third
        // leaves a.dat with "1", b.dat with "o", and the record still in the folder.
        if (s == Stage::Rename && ++renames == 3) throw StorageError("cut off", EIO);  // after a.dat, before b.dat
    });
    EXPECT_THROW(folder.WriteTogether({{"/a.dat", {'1'}}, {"/b.dat", {'1'}}}), StorageError);
    EXPECT_EQ(ReadText(folder, "/b.dat"), "o");
    // Clears the hook, so that the completion and the write that follow run without a simulated
    // failure.
    folder.SetWriteHook(nullptr);
    // The counter belongs to the class, not to this folder, so earlier tests have raised it too;
    // only the difference is compared.
    const std::uint64_t writes = DataFolder::CompletedWrites();
    // This write first finishes the commit, which turns b.dat from "o" into "1", and then puts "2"
    // there. In the other order, completing the commit later would bring "1" back.
    folder.WriteAtomic("/b.dat", std::string_view("2"));
    EXPECT_EQ(ReadText(folder, "/a.dat"), "1");
    EXPECT_EQ(ReadText(folder, "/b.dat"), "2");
    // Just a.dat and b.dat remain: the record and b.dat's leftover temporary file are gone.
    EXPECT_EQ(FilesIn(dir.path()), 2);
    EXPECT_EQ(DataFolder::CompletedWrites() - writes, 2u) << "the completed commit, then the write";
}

// Commit records that are not followed: they are dropped with the temporary files they name,
// and the files stay as they were. A record whose files are all whole is completed.
TEST(DataFolderTest, RecoverFollowsOnlyAWholeCommitOfItsOwnFiles) {
    // Computes the 64-bit FNV-1a hash, as the commit record stores it: XOR with the byte first,
    // then multiply. The cast to unsigned char keeps a byte above 0x7F from being sign-extended
    // and spoiling the upper bits.
    auto hashOf = [](std::string_view bytes) {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // Room for 16 hex digits and the closing NUL; %016 keeps leading zeros, so the text has
        // the same length for every hash.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return std::string(buf);
    };
    // Size and hash are taken from `bytes`, the contents the record promises. A case can therefore
    // put something else into the real temporary file and make the two disagree.
    auto entry = [&](const std::string& name, const std::string& temp, const std::string& bytes) {
        return "{\"name\": \"" + name + "\", \"temp\": \"" + temp + "\", \"size\": " + std::to_string(bytes.size()) +
               ", \"hash\": \"" + hashOf(bytes) + "\"}";
    };
    // For the promised "new", a temporary file with "ne" fails on its size, 2 against 3, while
    // "nex" has the right size and fails on its hash alone. The case with two entries shows that
    // one incomplete entry voids the whole commit, even though a.dat's own entry is sound.
    struct Case {
        const char* name;
        std::string record;
        const char* tempBytes;  // what the temporary file of a.dat holds
        const char* result;     // a.dat afterwards
    } cases[] = {
        {"whole", "{\"files\": [" + entry("/a.dat", "/a.dat.tmp-Ab12Cd", "new") + "]}", "new", "new"},
        {"not JSON", "{\"files\": [", "new", "old"},
        {"a torn temporary file", "{\"files\": [" + entry("/a.dat", "/a.dat.tmp-Ab12Cd", "new") + "]}", "ne", "old"},
        {"a damaged temporary file of the right size", "{\"files\": [" + entry("/a.dat", "/a.dat.tmp-Ab12Cd", "new") + "]}",
         "nex", "old"},
        {"a second entry without its hash",
         "{\"files\": [" + entry("/a.dat", "/a.dat.tmp-Ab12Cd", "new") +
             ", {\"name\": \"/b.dat\", \"temp\": \"/b.dat.tmp-Ab12Cd\", \"size\": 3}]}",
         "new", "old"},
        {"a name outside the folder", "{\"files\": [" + entry("/../a.dat", "/../a.dat.tmp-Ab12Cd", "new") + "]}", "new", "old"},
        {"a temporary file of another name", "{\"files\": [" + entry("/a.dat", "/b.dat.tmp-Ab12Cd", "new") + "]}", "new", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // All three files are in place before the folder object exists, as they would be at a
        // start after a crash.
        std::ofstream(dir.File("a.dat")) << "old";
        std::ofstream(dir.File("a.dat.tmp-Ab12Cd")) << c.tempBytes;
        std::ofstream(dir.File("commit.json")) << c.record;
        DataFolder folder(dir.path());
        folder.Recover({"/a.dat"});
        EXPECT_EQ(ReadText(folder, "/a.dat"), c.result);
        // The temporary file is gone even where the record can't be parsed or names another one,
        // so removing it can't depend on what the record says.
        EXPECT_EQ(FilesIn(dir.path()), 1) << "no record and no temporary file is left";
    }
}

// A pipe or a device planted as the commit record, its temporary file or its target never
// blocks the start nor reads without end: only regular files are read, no longer than the
// record says, and the commit is then discarded as one whose new contents are missing.
TEST(DataFolderTest, RecoverNeverBlocksOnAPlantedPipeOrDevice) {
    const std::string whole = "{\"files\": [{\"name\": \"/a.dat\", \"temp\": \"/a.dat.tmp-Ab12Cd\", \"size\": 3, "
                              "\"hash\": \"2138d5192571b731\"}]}";  // FNV-1a of "new"
    struct Case {
        const char* name;
        // These three are handed to Plant: "pipe" and "zero" create the special node, and anything
        // else is written as the file's text. `whole` is a sound record, so in the first four
        // cases Recover gets past it to the planted file.
        std::string record, temp, target;
        const char* result;  // a.dat afterwards, or "pipe" when the planted pipe is still there
    } cases[] = {
        {"the temporary file a pipe", whole, "pipe", "old", "old"},
        {"the temporary file linked to /dev/zero", whole, "zero", "old", "old"},
        {"the target a pipe, the temporary file torn", whole, "ne", "pipe", "pipe"},
        {"the target linked to /dev/zero, the temporary file torn", whole, "ne", "zero", "<missing>"},
        {"the record a pipe", "pipe", "new", "old", "old"},
        {"the record linked to /dev/zero", "zero", "new", "old", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Plant(dir.File("a.dat"), c.target);
        Plant(dir.File("a.dat.tmp-Ab12Cd"), c.temp);
        Plant(dir.File("commit.json"), c.record);
        DataFolder folder(dir.path());
        // Recover runs in the child, so an open that blocks fails the case after a minute instead
        // of hanging the suite. What it does to the files is on disk, where the parent can check
        // it.
        EXPECT_TRUE(EndsInAChild([&] {
            folder.Recover({"/a.dat"});
            return 0;
        }));
        // The pipe is checked by its type because ReadText would give "<missing>" for a pipe as
        // well as for no file at all. A target linked to /dev/zero also reads as "<missing>",
        // since Read refuses devices.
        if (std::string(c.result) == "pipe")
            EXPECT_EQ(TypeAt(dir.File("a.dat")), S_IFIFO);
        else
            EXPECT_EQ(ReadText(folder, "/a.dat"), c.result);
        EXPECT_EQ(TypeAt(dir.File("a.dat.tmp-Ab12Cd")), 0) << "the temporary file is left";
    }
}

TEST(DataFolderTest, ReadTakesOnlyARegularFileUpToItsLimit) {
    TempDir dir;
    Plant(dir.File("pipe"), "pipe");
    Plant(dir.File("zero"), "zero");
    Plant(dir.File("folder"), "folder");
    // Ten bytes: one more than the limit of 9 used in the table, and exactly the limit used at the
    // end.
    Plant(dir.File("big"), "0123456789");
    DataFolder folder(dir.path());
    struct Case {
        const char* name;
        std::size_t limit;
        const char* said;
    } cases[] = {{"/pipe", DataFolder::kMaxReadBytes, "not a regular file"},
                 {"/zero", DataFolder::kMaxReadBytes, "not a regular file"},
                 {"/folder", DataFolder::kMaxReadBytes, "is a folder"},
                 {"/big", 9, "larger than 9 bytes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The first try runs in a child, because opening a pipe that has no writer could block for
        // good. The child returns 0 when Read refuses the file, so true means refused and not
        // stuck.
        EXPECT_TRUE(EndsInAChild([&] { return folder.Read(c.name, &error, c.limit) ? 1 : 0; }));
        // Read is called again here because `error` as set in the child changed only the child's
        // copy of the memory.
        EXPECT_FALSE(folder.Read(c.name, &error, c.limit));
        // The message is the full path, a colon and the reason, for example the folder's path
        // followed by "/big: larger than 9 bytes".
        EXPECT_EQ(error, dir.path() + c.name + ": " + c.said);
    }
    EXPECT_EQ(folder.Read("/big", nullptr, 10)->size(), 10u) << "a file of exactly the limit is read";
}

TEST(DataFolderTest, AnUnwritableFolderRaisesAStorageError) {
    // Ordinary folders can't be created under /proc, not even by root, so this path fails whatever
    // rights the tests run with.
    DataFolder folder("/proc/handhold-cannot-exist");
    EXPECT_FALSE(folder.Usable());
    EXPECT_THROW(folder.WriteAtomic("/x.dat", std::string_view("x")), StorageError);
    std::string error;
    // Reading reports failure through an empty result and the error text, while writing throws;
    // callers have to handle the two differently.
    EXPECT_FALSE(folder.Read("/x.dat", &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(PreferenceStoreTest, ValuesPersistAcrossARelaunchAndAreWrittenOnlyWhenChanged) {
    TempDir dir;
    {
        Engine e(test::QuietConfig(dir.path()));
        int writes = 0;
        // Each finished write of a single file makes one rename, so counting that stage counts how
        // often the preferences reach the disk.
        e.dataFolder().SetWriteHook([&](DataFolder::WriteStage s) { writes += s == DataFolder::WriteStage::Rename; });
        EXPECT_FALSE(e.prefs().HasKey("Sound"));
        // A missing key reads as 0, just like a stored 0; only HasKey tells them apart.
        EXPECT_EQ(e.prefs().GetInt("Sound"), 0);
        e.prefs().SetInt("Sound", 1);
        e.prefs().SetInt("WEATHER", -1);
        // The largest 32-bit value, to show that it comes through the file unchanged.
        e.prefs().SetInt("recordHeight", 2147483647);
        EXPECT_EQ(writes, 0);  // written at the end of the frame, once for all three
        e.Step();
        EXPECT_EQ(writes, 1);
        e.prefs().SetInt("Sound", 1);  // same value: nothing to write
        EXPECT_FALSE(e.prefs().dirty());
        e.Step();
        EXPECT_EQ(writes, 1);
    }
    // The first engine is destroyed by now, so this one can know the values only from the file in
    // the same folder.
    Engine again(test::QuietConfig(dir.path()));
    EXPECT_TRUE(again.prefs().HasKey("Sound"));
    EXPECT_EQ(again.prefs().GetInt("Sound"), 1);
    EXPECT_EQ(again.prefs().GetInt("WEATHER"), -1);
    EXPECT_EQ(again.prefs().GetInt("recordHeight"), 2147483647);
}

TEST(PreferenceStoreTest, ADamagedFileIsLoggedKeptAsideAndTheStoreStartsEmpty) {
    // In order: an object cut short, a root that isn't an object, a value of the wrong type, a
    // number too big for 32 bits, 2^64 - 1, and bytes that aren't JSON. Cast down to 32 bits, 2^64
    // - 1 would turn into -1 and pass for a real value, so the range has to be checked first.
    const char* damaged[] = {"{\"Sound\": 1,", "[1, 2]", "{\"Sound\": \"on\"}", "{\"Sound\": 99999999999}",
                             "{\"Sound\": 18446744073709551615}", "\x01\x02garbage"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TempDir dir;
        { std::ofstream(dir.File("prefs.json")) << text; }
        DataFolder folder(dir.path());
        Log log;
        log.SetEchoToStderr(false);
        // The file is read, judged and moved aside in the constructor; the checks below need no
        // further call.
        PreferenceStore prefs(folder, log);
        EXPECT_TRUE(prefs.values().empty());
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_NE(log.Lines().back().find("prefs: damaged preference file"), std::string::npos);
        EXPECT_EQ(ReadText(folder, "/prefs.json.damaged"), text);  // nothing lost
        prefs.SetInt("Sound", 1);
        // Writes a fresh prefs.json. The copy checked next must stay as it was, since it is the
        // only place the player's old data survives.
        prefs.Flush();
        EXPECT_EQ(ReadText(folder, "/prefs.json.damaged"), text);
        PreferenceStore reread(folder, log);
        EXPECT_EQ(reread.GetInt("Sound"), 1);
    }
}

// Looks for `part` in every line, for tests that don't depend on how many lines were logged or in
// which order.
bool Logged(const Log& log, const std::string& part) {
    for (const std::string& line : log.Lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(PreferenceStoreTest, BadValuesAreDroppedOneByOneAndTheGoodKeysKept) {
    TempDir dir;
    // The bounds are tested from both sides: LevelSelect is the smallest 32-bit value and stays,
    // while IB is one below it and goes. WEATHER goes because it has a fraction, even though it
    // lies in range.
    const std::string text =
        R"({"recordHeight": 812, "DP": 1, "TutorialCharacters": 2, "Sound": "on", "IA": 18446744073709551615,)"
        R"( "IB": -2147483649, "WEATHER": 1.5, "LevelSelect": -2147483648})";
    { std::ofstream(dir.File("prefs.json")) << text; }
    DataFolder folder(dir.path());
    Log log;
    log.SetEchoToStderr(false);
    {
        PreferenceStore prefs(folder, log);
        // The type, with its std::less<>, has to match that of values(), or the two maps could not
        // be compared.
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

// Gives `levels` arrays, one inside the other: Braces(2) is "[[]]".
std::string Braces(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// {"k100000": 1, "k100001": 1, ...}: names whose byte order is their number's order.
std::string ManyKeys(std::size_t n, const char* value = "1") {
    std::string text = "{";
    // The comma goes before each key except the first, so the text stays valid JSON for any `n`.
    // `value` is inserted as it stands: "true" becomes a JSON boolean, not a string.
    for (std::size_t i = 0; i < n; ++i) text += (i ? ", \"k" : "\"k") + std::to_string(100000 + i) + "\": " + value;
    return text + "}";
}

// A file past the bounds on reading never crashes the store or makes it loop: it is kept aside
// whole, the store keeps only what it can read safely, and what it writes back reads clean.
TEST(PreferenceStoreTest, FilesPastTheReadingBoundsAreKeptAsideWholeAndReadSafely) {
    using P = PreferenceStore;
    struct Case {
        const char* what;
        std::string text;
        // Whether a copy under prefs.json.damaged is expected. That is also so for files that
        // parse but lose some of their values or keys.
        bool damaged;
        std::size_t kept;
        std::string logged;  // a part of one line, or "" for no line at all
    };
    // 2 MiB, twice the limit of 1048576 bytes; the file is refused whole, so its good "Sound"
    // value is lost to the store as well.
    const std::string pad(2u << 20, 'x');
    // The outer object is a level too: 64 arrays inside it make 65 and are refused, 63 make
    // exactly 64 and are parsed. In that last case only "x" is dropped, as it is no integer, and
    // "Sound" stays. Of 5000 keys 64 are kept, which leaves 4936; of 100 bad values 16 get a line
    // of their own, which leaves 84.
    const Case cases[] = {
        {"nested 100,000 deep", R"({"Sound": 1, "x": )" + Braces(100000) + "}", true, 0,
         "(nested deeper than 64 levels); kept as prefs.json.damaged; starting empty"},
        {"one level too deep", R"({"Sound": 1, "x": )" + Braces(P::kMaxDepth) + "}", true, 0, "nested deeper than 64"},
        {"as deep as allowed", R"({"Sound": 1, "x": )" + Braces(P::kMaxDepth - 1) + "}", true, 1,
         "(1 value dropped); kept as prefs.json.damaged; keeping 1 key"},
        {"2 MiB", R"({"Sound": 1, "pad": ")" + pad + "\"}", true, 0,
         "(larger than 1048576 bytes); kept as prefs.json.damaged; starting empty"},
        {"a valid file of as many keys as are kept", ManyKeys(P::kMaxKeys), false, P::kMaxKeys, ""},
        {"5000 keys", ManyKeys(5000), true, P::kMaxKeys, "prefs: dropped 4936 more keys past the first 64"},
        {"100 bad values", ManyKeys(100, "true"), true, 0, "prefs: dropped 84 more values that are not 32-bit integers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        { std::ofstream(dir.File("prefs.json"), std::ios::binary) << c.text; }
        DataFolder folder(dir.path());
        Log log;
        log.SetEchoToStderr(false);
        std::map<std::string, std::int32_t, std::less<>> kept;
        {
            PreferenceStore prefs(folder, log);
            kept = prefs.values();
            EXPECT_EQ(kept.size(), c.kept);
            if (c.kept == P::kMaxKeys) {  // the first in order are the ones kept
                EXPECT_TRUE(prefs.HasKey("k100000"));
                EXPECT_TRUE(prefs.HasKey("k100063"));
            }
            // Writes back what was kept. For the file with nothing wrong there is nothing to
            // write, which is checked further down.
            prefs.Flush();
        }
        if (c.logged.empty())
            EXPECT_TRUE(log.Lines().empty());
        else
            EXPECT_TRUE(Logged(log, c.logged)) << (log.Lines().empty() ? "no line" : log.Lines().back());
        // However many entries are dropped, the log grows by a bounded number of lines: one each
        // up to kMaxDropLines, and then a few that sum up.
        EXPECT_LE(log.Lines().size(), std::size_t{P::kMaxDropLines + 3});
        if (c.damaged) {
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure,
            // and these can be megabytes long.
            EXPECT_TRUE(ReadText(folder, "/prefs.json.damaged") == c.text) << "the damaged file is kept whole";
            // The damaged file was moved, not copied, so prefs.json exists again only if Flush had
            // keys to write.
            EXPECT_EQ(folder.Exists("/prefs.json"), c.kept > 0);
        } else {
            EXPECT_FALSE(folder.Exists("/prefs.json.damaged"));
            EXPECT_TRUE(ReadText(folder, "/prefs.json") == c.text) << "a clean file is not rewritten";
        }
        // The second store must read the same keys and log nothing new, which shows that the file
        // written back keeps within the bounds.
        const std::size_t linesBefore = log.Lines().size();
        PreferenceStore reread(folder, log);
        EXPECT_EQ(reread.values(), kept);
        EXPECT_EQ(log.Lines().size(), linesBefore) << log.Lines().back();
        // Would exist if the second store had found damage again and pushed the first copy one
        // number up.
        EXPECT_FALSE(folder.Exists("/prefs.json.damaged.1"));
    }
}

// A dropped key or value is shown in its log line only as a short excerpt, never split inside
// a UTF-8 sequence.
TEST(PreferenceStoreTest, ADroppedKeyOrValueIsShownAsAShortExcerpt) {
    const std::string big(500000, 'v');
    const std::string e39 = std::string(39, 'v');
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";  // é, two bytes each
    std::string accents19;
    for (int i = 0; i < 19; ++i) accents19 += "\xC3\xA9";
    // An excerpt holds at most 40 bytes of the JSON text, quotes and brackets included: a quote
    // and 39 letters, or a bracket, a quote and 38. With two-byte letters, a quote and 19 of them
    // make 39 bytes; the 20th would end at byte 41, so it is left out whole.
    const struct {
        std::string file;
        std::string line;
    } cases[] = {
        {R"({"Sound": ")" + big + R"("})", R"(prefs: dropped "Sound": ")" + e39 + "... is not a 32-bit integer"},
        {R"({")" + big + R"(": "on"})", R"(prefs: dropped ")" + e39 + R"(...: "on" is not a 32-bit integer)"},
        {R"({"Sound": [")" + big + R"("]})", R"(prefs: dropped "Sound": [")" + std::string(38, 'v') + "... is not a 32-bit integer"},
        {R"({"Sound": ")" + accents + R"("})", R"(prefs: dropped "Sound": ")" + accents19 + "... is not a 32-bit integer"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        { std::ofstream(dir.File("prefs.json"), std::ios::binary) << c.file; }
        DataFolder folder(dir.path());
        Log log;
        log.SetEchoToStderr(false);
        PreferenceStore prefs(folder, log);
        // One line for the dropped entry and one for the file kept aside.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines().front(), c.line);
        EXPECT_TRUE(ReadText(folder, "/prefs.json.damaged") == c.file);
    }
}

TEST(PreferenceStoreTest, DamagedCopiesAreNumberedAndOnlyTheNewestFiveKept) {
    TempDir dir;
    DataFolder folder(dir.path());
    Log log;
    log.SetEchoToStderr(false);
    // Each round plants a new damaged file, and the store's constructor moves it aside and
    // renumbers the older copies.
    for (int i = 0; i < 7; ++i) {
        { std::ofstream(dir.File("prefs.json")) << "damaged " << i; }
        PreferenceStore prefs(folder, log);
    }
    EXPECT_EQ(ReadText(folder, "/prefs.json.damaged"), "damaged 6");
    // The higher the number, the older the copy: after seven rounds .1 holds "damaged 5" and .4
    // holds "damaged 2", while 0 and 1 have been dropped.
    for (int n = 1; n < PreferenceStore::kDamagedCopies; ++n)
        EXPECT_EQ(ReadText(folder, ("/prefs.json.damaged." + std::to_string(n)).c_str()), "damaged " + std::to_string(6 - n));
    EXPECT_FALSE(folder.Exists("/prefs.json.damaged.5"));
    // Only the copies are left: prefs.json itself was moved aside in the last round, and no store
    // here had a value to write.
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
    // A write would have renamed a regular file over this name, so the link still being there
    // proves that Flush wrote nothing.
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
    // Read only after the engine's scope has ended, when its log has been closed.
    std::ifstream in(dir.File("handhold.log"));
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a, "first line");
    EXPECT_EQ(b, "second line");
}

TEST(LogTest, ThePreviousRunsLogIsKeptAsDotOne) {
    TempDir dir;
    // Each engine moves the log it finds to .1 before starting its own. The second run thus moves
    // the first, and the third replaces that with the second, so the first run's log is gone.
    for (const char* run : {"first run", "second run", "third run"}) {
        Engine e(test::QuietConfig(dir.path()));
        e.log().Write(run);
    }
    // Takes only the last line, so anything the engine logs before the test's own line doesn't
    // matter.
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
    // Logged before a file is attached, so it has to be held in memory; it is the one line beyond
    // the 500 in the final count.
    log.Write("written before the file");
    ASSERT_TRUE(log.AttachFile(dir.File("handhold.log")));
    for (int i = 0; i < 500; ++i) {
        log.Write("line " + std::to_string(i));
        // Checked after every line, not just at the end, because the limit must hold at the moment
        // the file is cut down as well.
        ASSERT_LE(std::filesystem::file_size(dir.File("handhold.log")), 2000u) << i;
    }
    std::ifstream in(dir.File("handhold.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The last lines are 9 bytes each with their newline, so half of 2000 bytes holds about 110 of
    // them; 50 leaves plenty of room.
    ASSERT_GE(lines.size(), 50u) << "about half the limit holds the newest lines";
    EXPECT_EQ(lines.front(), "log: earlier lines of this run were dropped to keep this file under 2000 bytes");
    EXPECT_EQ(lines.back(), "line 499");
    EXPECT_EQ(lines[lines.size() - 2], "line 498");
    // 500 lines and the one before the file make 501: the notice about dropped lines is written to
    // the file only.
    EXPECT_EQ(log.Lines().size(), 501u) << "memory keeps every line";
}

// A link, a pipe or a device node planted as handhold.log, with or without a folder in the way
// of the rotation, is never written through and never blocks: the name gets a fresh file.
TEST(LogTest, APlantedLogNameIsReplacedNeverWrittenThroughOrWaitedOn) {
    for (const char* log : {"link", "pipe"}) {
        // The empty string stands for nothing in the way of handhold.log.1.
        for (const char* dotOne : {"folder", ""}) {
            SCOPED_TRACE(std::string(log) + (*dotOne ? " with a folder as handhold.log.1" : ""));
            TempDir dir;
            Plant(dir.File("target"), "keep");
            // The link target matters for "link" only; Plant ignores it for a pipe.
            Plant(dir.File("handhold.log"), log, dir.File("target"));
            if (*dotOne) Plant(dir.File("handhold.log.1"), dotOne);
            // Opening a pipe for writing blocks as long as nobody reads it, so the log is attached
            // in a child that can be killed.
            EXPECT_TRUE(EndsInAChild([&] {
                Log l;
                l.SetEchoToStderr(false);
                if (!l.AttachFile(dir.File("handhold.log"))) return 1;
                l.Write("this run");
                return 0;
            }));
            EXPECT_EQ(test::ReadFile(dir.File("target")), "keep");
            // Must stop the test if it fails: reading a pipe that is still there would block the
            // suite itself on the next line.
            ASSERT_EQ(TypeAt(dir.File("handhold.log")), S_IFREG);
            const std::string text = test::ReadFile(dir.File("handhold.log"));
            EXPECT_NE(text.find("this run\n"), std::string::npos) << text;
            // A file can't be renamed over a folder, so the old log can't be kept; the new one has
            // to start all the same and say so.
            if (*dotOne)
                EXPECT_NE(text.find("log: the previous log could not be kept as " + dir.File("handhold.log.1")),
                          std::string::npos)
                    << text;
            else
                EXPECT_EQ(TypeAt(dir.File("handhold.log.1")), std::string(log) == "link" ? S_IFLNK : S_IFIFO)
                    << "the old name moved aside as it was";
        }
    }
}

}  // namespace
}  // namespace hh
