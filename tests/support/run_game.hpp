// Runs the built game executable (or any other program) as a separate process, as a player or
// CI would.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace hh::test {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs HANDHOLD_BINARY with `args` (each passed as one argument) and `env` entries
// ("NAME=value") added to the environment, and waits for it.
GameRun RunGameBinary(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// Starts `argv` (argv[0] is looked up on the PATH) with `env` entries added to its environment,
// its standard output written to `outPath` and its standard error to `errPath` (one file for
// both when the two are equal), and returns at once. Wait for it with WaitExit.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
            const std::string& errPath);

// Waits for `pid` to end: its exit status, or 128 + the number of the signal that ended it.
int WaitExit(pid_t pid);

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The frame of the last line of a --record file, -1 when it holds none.
long long LastRecordedFrame(const std::string& record);

}  // namespace hh::test
