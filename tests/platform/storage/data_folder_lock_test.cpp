// The data folder's lock: one holder at a time, given back whenever the holder goes (destroyed
// or killed), and an engine never touches a folder someone else holds.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/engine.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/data_folder_lock.hpp"
#include "support/run_game.hpp"
#include "support/scene_test.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

namespace fs = std::filesystem;
using State = DataFolderLock::State;

TEST(DataFolderLockTest, OneHolderAtATimeAndTheNextGetsItOnceTheHolderIsGone) {
    test::TempDir dir;
    {
        const DataFolderLock first(dir.path());
        EXPECT_EQ(first.state(), State::Held);
        // A second holder in the same process is kept out as another process would be.
        const DataFolderLock second(dir.path() + "/");
        EXPECT_EQ(second.state(), State::Busy);
        EXPECT_EQ(second.BusyMessage().rfind("data folder " + dir.path() + " is in use by another copy of the game", 0), 0u)
            << second.BusyMessage();
    }
    EXPECT_EQ(DataFolderLock(dir.path()).state(), State::Held) << "destroyed: given back";

    // A holder killed without any clean-up: the kernel gives the lock back.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    struct Child {
        pid_t pid = ::fork();
        ~Child() {  // never left running, whatever fails
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            test::WaitExit(pid);
        }
    } child;
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        const DataFolderLock held(dir.path());
        const char c = held.held() ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);  // waits for the child to hold it
    ::close(ready[0]);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(DataFolderLock(dir.path()).state(), State::Busy);
    ::kill(child.pid, SIGKILL);
    EXPECT_EQ(test::WaitExit(std::exchange(child.pid, -1)), 128 + SIGKILL);
    EXPECT_EQ(DataFolderLock(dir.path()).state(), State::Held) << "killed: given back";
}

// Whatever else holds the lock file's name is left as it is and never followed; the game then
// runs unlocked and says why.
TEST(DataFolderLockTest, ALinkOrAFolderUnderTheLockFilesNameIsNotFollowedNorReplaced) {
    for (const char* what : {"link", "folder"}) {
        SCOPED_TRACE(what);
        test::TempDir dir;
        const std::string lockFile = dir.File("handhold.lock"), target = dir.File("target");
        if (std::string(what) == "link") {
            fs::create_symlink(target, lockFile);
        } else {
            fs::create_directory(lockFile);
        }
        {
            const DataFolderLock lock(dir.path());
            EXPECT_EQ(lock.state(), State::Unavailable);
            EXPECT_EQ(lock.why().rfind("handhold.lock: ", 0), 0u) << lock.why();
        }
        EXPECT_FALSE(fs::exists(target)) << "nothing is created through the link";
        EXPECT_EQ(fs::symlink_status(lockFile).type(), std::string(what) == "link" ? fs::file_type::symlink : fs::file_type::directory);

        Engine engine(test::QuietConfig(dir.path()));
        bool said = false;
        for (const std::string& line : engine.log().Lines()) said = said || line.rfind("storage: the data folder cannot be locked (", 0) == 0;
        EXPECT_TRUE(said);
    }
}

// An engine made without the app's lock (as tests and benchmarks make them) holds the folder
// itself, and one that finds it held elsewhere refuses it before the log's rotation, the
// recovery of an interrupted save or any write.
TEST(DataFolderLockTest, AnEngineHoldsItsFolderAndLeavesOneHeldElsewhereUntouched) {
    test::TempDir dir;
    {
        Engine engine(test::QuietConfig(dir.path()));
        EXPECT_TRUE(DataFolderLock(dir.path()).busy());
        engine.log().Write("the holder's run");
    }
    const std::string log = test::ReadFile(dir.File("handhold.log"));
    ASSERT_EQ(log, "the holder's run\n");
    std::ofstream(dir.File("prefs.json.tmp-Ab12Cd")) << "a write of the holder, under way";
    auto listing = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir.path())) files[e.path().filename().string()] = test::ReadFile(e.path().string());
        return files;
    };
    const auto before = listing();

    std::optional<DataFolderLock> holder;
    holder.emplace(dir.path());
    ASSERT_TRUE(holder->held());
    try {
        Engine engine(test::QuietConfig(dir.path()));
        ADD_FAILURE() << "an engine started on a held folder";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("data folder " + dir.path() + " is in use by another copy of the game", 0), 0u) << e.what();
    }
    EXPECT_EQ(listing(), before) << "the log rotated, a temporary file removed or something written";

    holder.reset();
    Engine engine(test::QuietConfig(dir.path()));
    EXPECT_EQ(test::ReadFile(dir.File("handhold.log.1")), log) << "once free, the folder is the engine's";
}

}  // namespace
}  // namespace hh
