// The saves of one game event are one commit: a process killed, or a write failed, at any step
// of a win (or of UnlockAll) leaves the four save files and the preferences (the best height,
// the dance party) all as they were before the event or all as they are after it, once the next start has completed or discarded what was cut off.
// Every set left behind is also read by the .NET peer. And the next start removes the
// temporary files that killed writes leave behind, of the game's own names only.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "data/peer_dump.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/preference_store.hpp"
#include "support/data_fixture.hpp"
#include "support/run_game.hpp"

namespace hh::test {
namespace {

namespace fs = std::filesystem;

const char* const kSaveFiles[] = {"/zmain.dat", "/zlev.dat", "/zchar.dat", "/zrec.dat"};
// What one commit may change: the saves, the preferences and the best climbs.
const char* const kCommitFiles[] = {"/zmain.dat", "/zlev.dat", "/zchar.dat", "/zrec.dat", "/prefs.json", "/ghosts.json"};
using Files = std::map<std::string, std::vector<std::uint8_t>>;

ClimbRecord BestClimb(int level, long long frames) {
    ClimbRecord r;
    r.level = level;
    r.won = true;
    r.firstLeapFrame = 20;
    r.endFrame = 20 + frames;
    r.height = 30;
    r.heightsCm = {100, 200};
    r.random = {5, 6, 7, 8};
    r.input = "20 touch 0.5 0.2\n";
    return r;
}

struct GameEvent {
    const char* name;
    std::function<void(DataManager&)> setUp;  // before the event, saved on its own
    std::function<void(DataManager&)> run;    // the event, as the game calls it
    int files;                                // files the event changes
};

const GameEvent kEvents[] = {
    {"first win of level 0", [](DataManager&) {},
     [](DataManager& dm) {
         dm.LevelWon();
         dm.LevelEnded(10.5f);
     },
     4},
    {"first win of level 5, reaching the 75 m milestone", [](DataManager& dm) { dm.ChangeLevel(5); },
     [](DataManager& dm) {
         dm.LevelWon();
         dm.LevelEnded(100.0f);
     },
     5},
    {"UnlockAll", [](DataManager&) {}, [](DataManager& dm) { dm.UnlockAll(); }, 2},
    // A faster win of level 3 replaces its best climb, in the win's commit.
    {"a faster win of level 3, a new best climb",
     [](DataManager& dm) {
         dm.ChangeLevel(3);
         dm.OfferClimb(BestClimb(3, 900));
         dm.LevelWon();
         dm.LevelEnded(30.0f);
         dm.ChangeLevel(3);
     },
     [](DataManager& dm) {
         dm.OfferClimb(BestClimb(3, 700));
         dm.LevelWon();
         dm.LevelEnded(30.0f);
     },
     2},
    // Level 10 won before; the win of level 21 opens the dance party and sets a new best height.
    {"first win of level 21, opening the dance party",
     [](DataManager& dm) {
         dm.ChangeLevel(10);
         dm.LevelWon();
         dm.LevelEnded(5000.2f);
         dm.ChangeLevel(21);
     },
     [](DataManager& dm) {
         dm.LevelWon();
         dm.LevelEnded(5003.7f);
     },
     4},
};

// Counts the steps of every write and acts at the `at`-th (1-based).
DataFolder::WriteHook AtStep(int at, std::function<void()> act, int* steps = nullptr) {
    auto n = std::make_shared<int>(0);
    return [=](DataFolder::WriteStage) {
        ++*n;
        if (steps != nullptr) *steps = *n;
        if (*n == at) act();
    };
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    const std::string bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

struct SaveCommit : DataFixture {
    Files Snapshot(const std::string& folder) const {
        Files out;
        for (const char* f : kCommitFiles) {
            const std::string bytes = ReadFile(folder + f);
            out[f] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        }
        return out;
    }
    // Files that a finished or discarded write must not leave: temporaries and commit records.
    static std::vector<std::string> Leftovers(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.find(".tmp-") != std::string::npos || name == "commit.json") out.push_back(name);
        }
        return out;
    }
    void Launch(const GameEvent& event) {
        FreshLaunch();
        Boot();
        ASSERT_TRUE(dm->validSetup);
        event.setUp(*dm);
    }
};

TEST_F(SaveCommit, AKillOrAFailureAtEveryStepLeavesTheStateBeforeOrAfter) {
    TempDir kept;  // every set of files left behind, for the peer
    std::vector<std::string> keptFiles, keptDumps;
    auto keep = [&](const std::string& tag, const Files& files) {
        for (const auto& [name, bytes] : files) {
            if (name == "/prefs.json" || name == "/ghosts.json") continue;  // not .NET files
            const std::string path = kept.path() + "/" + tag + "-" + name.substr(1);
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
            keptFiles.push_back(path);
            keptDumps.push_back(OurDump(bytes));
        }
    };
    int tried = 0, leftBefore = 0, leftAfter = 0;
    for (const GameEvent& event : kEvents) {
        SCOPED_TRACE(event.name);
        // The event without faults: the two allowed states and the number of steps.
        Launch(event);
        const Files before = Snapshot(dir.path());
        int steps = 0;
        engine->dataFolder().SetWriteHook(AtStep(0, [] {}, &steps));
        event.run(*dm);
        engine->dataFolder().SetWriteHook(nullptr);
        const Files after = Snapshot(dir.path());
        int changed = 0;
        for (const char* f : kCommitFiles) changed += before.at(f) != after.at(f) ? 1 : 0;
        ASSERT_EQ(changed, event.files);
        ASSERT_GT(steps, 3 * event.files);
        auto check = [&](const std::string& folder, const std::string& tag) {
            const Files now = Snapshot(folder);
            std::string mix;
            for (const char* f : kCommitFiles) mix += std::string(" ") + f + (now.at(f) == before.at(f) ? " before" : now.at(f) == after.at(f) ? " after" : " neither");
            EXPECT_TRUE(now == before || now == after) << tag << ": a mix of the state before and after:" << mix;
            EXPECT_EQ(Leftovers(folder), std::vector<std::string>{}) << tag;
            leftBefore += now == before ? 1 : 0;
            leftAfter += now == after ? 1 : 0;
            keep(tag, now);
        };
        for (int at = 1; at <= steps; ++at) {
            const std::string point = std::to_string(&event - kEvents) + "-" + std::to_string(at);
            // Both ways the game writes: on the writer's thread, and synchronously (the browser).
            for (const bool background : {true, false}) {
                const std::string how = background ? "-writer" : "";
                // Killed: a child process dies at this step without any clean-up, then the game
                // starts again on what it left.
                Launch(event);
                ASSERT_EQ(Snapshot(dir.path()), before);
                const pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    // The writer's thread is started in the child: a fork keeps no other thread.
                    engine->dataFolder().WriteInBackground(background);
                    engine->dataFolder().SetWriteHook(AtStep(at, [] { ::raise(SIGKILL); }));
                    event.run(*dm);
                    engine->dataFolder().FinishWrites();
                    ::_exit(0);
                }
                int status = 0;
                ::waitpid(pid, &status, 0);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << at << how;
                Start();
                Boot();
                EXPECT_TRUE(dm->validSetup);
                check(dir.path(), "kill-" + point + how);
                ++tried;

                // Failed: the write throws at this step; the game plays on with the event in
                // memory. A power cut right then leaves the folder as it is: copy it and start
                // there. The game itself writes the changes at its next save (here, at exit).
                Launch(event);
                engine->dataFolder().WriteInBackground(background);
                engine->dataFolder().SetWriteHook(AtStep(at, [] { throw StorageError("injected fault", EIO); }));
                event.run(*dm);
                engine->dataFolder().FinishWrites();
                EXPECT_EQ(dm->saveFailures(), 1) << "step " << at << how;
                TempDir cut;
                fs::copy(dir.path(), cut.path(), fs::copy_options::recursive);
                {
                    Engine again(QuietConfig(cut.path()));
                    DataManager& data = again.CreateObject("Data").AddComponent<DataManager>();
                    data.InitializeDataManager();
                    EXPECT_TRUE(data.validSetup);
                }
                check(cut.path(), "fail-" + point + how);
                Start();
                EXPECT_EQ(Snapshot(dir.path()), after) << "the changes kept in memory are written at the next save";
                ++tried;
            }
        }
    }
    std::printf("[ commit   ] %d kill and fault points tried: %d left the state before, %d the state after\n", tried,
                leftBefore, leftAfter);
    EXPECT_EQ(leftBefore + leftAfter, tried);
    EXPECT_GT(leftBefore, 0);
    EXPECT_GT(leftAfter, 0);
    // The .NET formatter reads every set that was left, as we read it.
    REQUIRE_PEER();
    std::string args = "dump";
    for (const std::string& f : keptFiles) args += " " + f;
    const std::vector<std::string> theirs = SplitLines(Peer(args));
    ASSERT_EQ(theirs.size(), keptFiles.size());
    for (size_t i = 0; i < theirs.size(); ++i) EXPECT_EQ(theirs[i], keptDumps[i]) << keptFiles[i];
}

// The real game, killed by strace at each rename and each sync of a first win of level 0 that
// the built-in player climbs (and of the saves around it), then started again on what it left.
TEST(SaveCommitBinary, TheGameKilledAtEveryRenameAndSyncOfAWinLeavesTheStateBeforeOrAfter) {
    constexpr PeerTool kStrace{"strace", "strace"};
    REQUIRE_PEERS(kStrace);
    TempDir first;  // the files of a first launch: the state before the win
    ASSERT_EQ(RunGameBinary({"--headless", "--data-dir", first.path(), "--frames", "3"}).exitCode, 0);
    auto snapshot = [](const std::string& folder) {
        Files out;
        for (const char* f : kSaveFiles) {
            const std::string bytes = ReadFile(folder + f);
            out[f] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        }
        return out;
    };
    const Files before = snapshot(first.path());
    // Runs the climb on a copy of the first launch's folder under strace (`inject`: the fault,
    // or nothing) and returns the exit status and the syscalls it saw.
    auto climb = [&](const std::string& folder, const std::string& inject, std::string* trace) {
        fs::copy(first.path(), folder, fs::copy_options::recursive);
        TempDir io;
        std::vector<std::string> argv = {"strace", "-f", "-o", io.File("trace"), "-e", "trace=rename,fsync"};
        if (!inject.empty()) argv.insert(argv.end(), {"-e", inject});
        argv.insert(argv.end(), {HANDHOLD_BINARY, "--headless", "--autoplay", "--seed", "1", "--data-dir", folder, "--frames", "400"});
        // LeakSanitizer cannot run under ptrace: a sanitizer build checks leaks elsewhere.
        const int status = WaitExit(Spawn(argv, {"ASAN_OPTIONS=detect_leaks=0"}, io.File("out"), io.File("err")));
        if (trace != nullptr) *trace = ReadFile(io.File("trace"));
        return status;
    };
    TempDir whole;
    std::string trace;
    ASSERT_EQ(climb(whole.path() + "/d", "", &trace), 0);
    const Files after = snapshot(whole.path() + "/d");
    ASSERT_TRUE(SaveFormat::DecodeLevels(after.at("/zlev.dat"))[0].levelWon) << "the built-in player won level 0";
    // strace counts a fault's `when` per thread, and the saves are written on the writer's
    // thread: the k-th call is the k-th of the thread that makes the most (the writer's; the
    // frame thread's one rename, the log's rotation at start, comes before any of them and is
    // where k = 1 stops the game).
    auto count = [&](const std::string& call) {
        std::map<std::string, int> perThread;
        for (size_t at = trace.find(" " + call + "("); at != std::string::npos; at = trace.find(" " + call + "(", at + 1)) {
            const size_t line = trace.rfind('\n', at) + 1;  // npos + 1 == 0 on the first line
            ++perThread[trace.substr(line, at - line)];
        }
        int n = 0;
        for (const auto& [thread, calls] : perThread) n = std::max(n, calls);
        return n;
    };
    int tried = 0, leftBefore = 0, keptWins = 0;
    for (const std::string call : {"rename", "fsync"}) {
        const int calls = count(call);
        ASSERT_GE(calls, call == "rename" ? 5 : 8) << trace;
        for (int k = 1; k <= calls; ++k) {
            SCOPED_TRACE(call + " " + std::to_string(k));
            TempDir run;
            const std::string folder = run.path() + "/d";
            EXPECT_EQ(climb(folder, "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(k), nullptr), 128 + SIGKILL);
            // What the commit itself left, once recovery has finished it (before the next start
            // could restore anything): a kept win always has its best height.
            {
                DataFolder(folder).Recover({PreferenceStore::kFileName});
                const std::string levels = ReadFile(folder + "/zlev.dat");
                const auto prefs = nlohmann::json::parse(ReadFile(folder + "/prefs.json"), nullptr, false);
                if (SaveFormat::DecodeLevels(std::vector<std::uint8_t>(levels.begin(), levels.end()))[0].levelWon) {
                    EXPECT_GE(prefs.is_object() ? prefs.value("recordHeight", 0) : 0, 10) << "the win kept, its best height lost";
                    ++keptWins;
                }
            }
            {
                Engine again(QuietConfig(folder));
                DataManager& data = again.CreateObject("Data").AddComponent<DataManager>();
                data.InitializeDataManager();
                EXPECT_TRUE(data.validSetup);
            }
            const Files now = snapshot(folder);
            EXPECT_TRUE(now == before || now == after);
            EXPECT_EQ(SaveCommit::Leftovers(folder), std::vector<std::string>{});
            leftBefore += now == before ? 1 : 0;
            ++tried;
        }
    }
    std::printf("[ commit   ] the game killed at %d renames and syncs: %d left the state before, %d the state after "
                "(%d kept the win, each with its best height)\n",
                tried, leftBefore, tried - leftBefore, keptWins);
}

TEST_F(SaveCommit, AnEventWithSeveralFilesIsOneWriteAndALoneSaveIsOne) {
    Boot();
    struct Case {
        const char* name;
        std::function<void()> run;
        std::uint64_t writes;
    } cases[] = {
        {"a first win",
         [&] {
             dm->LevelWon();
             dm->LevelEnded(12.0f);
         },
         1},
        {"a death reaching two milestones", [&] { dm->LevelEnded(160.0f); }, 1},
        {"a death reaching none", [&] { dm->LevelEnded(20.0f); }, 0},
        {"UnlockAll", [&] { dm->UnlockAll(); }, 1},
        {"a choice of character", [&] { dm->SetCurrentCharacter(3); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = DataFolder::CompletedWrites();
        c.run();
        EXPECT_EQ(DataFolder::CompletedWrites() - before, c.writes);
        EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{});
    }
}

// A win's saves wait for the LevelEnded of its climb; if that never came, the data manager's
// next frame tick writes them, so nothing stays in memory only.
TEST_F(SaveCommit, AWinWithoutItsLevelEndedIsWrittenAtTheNextFrame) {
    Boot();
    dm->LevelWon();
    EXPECT_FALSE(SaveFormat::DecodeLevels(Bytes("/zlev.dat"))[0].levelWon);
    engine->Step();
    EXPECT_TRUE(SaveFormat::DecodeLevels(Bytes("/zlev.dat"))[0].levelWon);
    EXPECT_EQ(SaveFormat::DecodeUserData(Bytes("/zmain.dat")).selectedLevel, 1);
}

// The game's end waits for the writer: a win handed over to a slow disk is on disk once the
// engine is gone, and its commit was not written on the frame thread.
TEST_F(SaveCommit, TheEndOfTheGameWaitsForTheWriter) {
    Boot();
    engine->dataFolder().WriteInBackground(true);
    const std::thread::id frameThread = std::this_thread::get_id();
    std::atomic<int> onFrameThread{0};
    engine->dataFolder().SetWriteHook([&](DataFolder::WriteStage) {
        onFrameThread += std::this_thread::get_id() == frameThread ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a slow disk
    });
    dm->LevelWon();
    dm->LevelEnded(12.0f);
    EXPECT_TRUE(engine->dataFolder().WritesBusy()) << "the frame goes on while the writer works";
    dm = nullptr;
    engine.reset();
    EXPECT_EQ(onFrameThread.load(), 0);
    EXPECT_TRUE(SaveFormat::DecodeLevels(ReadBytes(dir.File("zlev.dat")))[0].levelWon);
    EXPECT_EQ(SaveFormat::DecodeUserData(ReadBytes(dir.File("zmain.dat"))).selectedLevel, 1);
    EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{});
}

TEST_F(SaveCommit, TheNextStartRemovesStaleTemporaryFilesOfTheGamesOwnNames) {
    Boot();
    const std::vector<std::string> stale = {"zmain.dat.tmp-Ab12Cd", "zrec.dat.tmp-000000", "prefs.json.tmp-zzzzzz",
                                            "commit.json.tmp-Q1w2E3"};
    const std::vector<std::string> foreign = {"notes.txt.tmp-Ab12Cd", "zmain.dat.tmp-Ab12C", "zmain.dat.tmp-Ab12C!",
                                              "zmain.dat.tmp-Ab12Cd7", "zmain.dat.bak", "xzmain.dat.tmp-Ab12Cd"};
    for (const auto& names : {stale, foreign})
        for (const std::string& name : names) std::ofstream(dir.File(name)) << "half a save";
    fs::create_directory(dir.File("zlev.dat.tmp-dir123"));
    Start();
    Boot();
    EXPECT_TRUE(dm->validSetup);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir.File(name))) << name;
    for (const std::string& name : foreign) EXPECT_TRUE(fs::exists(dir.File(name))) << name;
    EXPECT_TRUE(fs::is_directory(dir.File("zlev.dat.tmp-dir123")));
    EXPECT_TRUE(engine->log().Contains("storage: removed 2 stale temporary files"));
    EXPECT_TRUE(engine->log().Contains("data: removed 2 stale temporary save files"));
}

}  // namespace
}  // namespace hh::test
