// Two copies of the real game on one data folder: the second says so in one line and leaves,
// and the first's files (saves, preferences, its live log and the one before) stay exactly as
// they were. The folder is free again once the first is gone, even killed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "support/run_game.hpp"
#include "support/shell.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::ReadFile;
using test::RunGameBinary;
using test::TempDir;

std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        files[e.path().filename().string()] = ReadFile(e.path().string());
    return files;
}

TEST(SecondCopyTest, ASecondCopyOnAFolderInUseSaysSoInOneLineAndTouchesNothing) {
    TempDir dir;
    const std::string data = dir.File("data");
    // A launch before, so that the first copy's start-up keeps its log as handhold.log.1.
    ASSERT_EQ(RunGameBinary({"--headless", "--frames", "3", "--data-dir", data}).exitCode, 0);

    // The first copy runs until it is stopped. Once it has booted into the climb (its own log,
    // the earlier one moved aside, says so) it is paused: it still holds the folder, and it
    // cannot write while the second tries.
    struct Copy {
        pid_t pid = -1;
        ~Copy() {  // never left running, whatever fails
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            test::WaitExit(pid);
        }
    } first;
    first.pid = test::Spawn({HANDHOLD_BINARY, "--headless", "--seed", "1", "--data-dir", data}, {}, dir.File("first.out"),
                            dir.File("first.err"));
    ASSERT_TRUE(test::WaitUntil([&] {
        return std::filesystem::exists(data + "/handhold.log.1") && test::LinesEqualTo(ReadFile(data + "/handhold.log"), "UI10m") >= 1;
    }))
        << ReadFile(dir.File("first.err"));
    ASSERT_EQ(::kill(first.pid, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first.pid, &status, WUNTRACED), first.pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    const auto before = FilesIn(data);
    for (const char* name : {"handhold.lock", "handhold.log", "handhold.log.1", "prefs.json", "zmain.dat", "zlev.dat"})
        EXPECT_EQ(before.count(name), 1u) << name;

    // Headless or in a window: the folder is checked before a window would open.
    const std::string line =
        "handhold: data folder " + data + " is in use by another copy of the game (close that one first, or give this one its own --data-dir)\n";
    for (const std::vector<std::string>& how : {std::vector<std::string>{"--headless"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(how.empty() ? "windowed" : "headless");
        std::vector<std::string> args = how;
        args.insert(args.end(), {"--frames", "3", "--data-dir", data, "--state", dir.File("second.json")});
        const auto second = RunGameBinary(args);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.err, line);
        EXPECT_EQ(second.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir.File("second.json")));
        EXPECT_EQ(FilesIn(data), before) << "the second copy changed the first's folder";
    }

    // The first copy dies without any clean-up; the next launch gets the folder.
    ASSERT_EQ(::kill(first.pid, SIGKILL), 0);
    EXPECT_EQ(test::WaitExit(std::exchange(first.pid, -1)), 128 + SIGKILL);
    const auto next = RunGameBinary({"--headless", "--frames", "3", "--data-dir", data});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(ReadFile(data + "/handhold.log.1"), before.at("handhold.log")) << "now the first copy's log is the previous one";
}

}  // namespace
}  // namespace hh
