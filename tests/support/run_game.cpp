/*
 * Runs a program as a child process with its output sent to files, then collects its exit code and
 * text. RunGameBinary chains the steps: Spawn starts the child, WaitExit blocks until it ends, and
 * ReadFile loads what it wrote.
 */
#include "support/run_game.hpp"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

namespace hh::test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

long long LastRecordedFrame(const std::string& record) {
    long long last = -1;
    std::istringstream in(ReadFile(record));
    for (std::string line; std::getline(in, line);) {
        long long frame = 0;
        // A line that does not start with a number leaves the last good frame in place.
        if (std::istringstream(line) >> frame) last = frame;
    }
    return last;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
            const std::string& errPath) {
    // Everything the child needs is built before the fork: between fork and exec it only calls
    // putenv, open, dup2, close and exec.
    std::vector<std::string> args = argv;
    std::vector<char*> ptrs;
    for (std::string& a : args) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    std::vector<std::string> vars = env;
    const pid_t pid = ::fork();
    // The parent leaves here, also with -1 when fork failed, which WaitExit turns into -1.
    if (pid != 0) return pid;
    // putenv keeps the pointer itself, so vars must stay alive until exec.
    for (std::string& v : vars) ::putenv(v.data());
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Sharing one descriptor shares the file offset; two separate opens would overwrite each
    // other's text.
    const int err = errPath == outPath ? out : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(127);
    // A descriptor numbered 0 to 2 is a standard stream itself and must stay open.
    if (err != out && err > STDERR_FILENO) ::close(err);
    if (out > STDERR_FILENO) ::close(out);
    ::execvp(ptrs[0], ptrs.data());
    ::_exit(127);
}

int WaitExit(pid_t pid) {
    if (pid <= 0) return -1;  // never waitpid(-1): that would reap any child
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by signal 9 gives 137, as in a shell.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

GameRun RunGameBinary(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    TempDir io;
    std::vector<std::string> argv = {HANDHOLD_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    GameRun run;
    run.exitCode = WaitExit(Spawn(argv, env, io.File("out"), io.File("err")));
    // Read only after the wait, when the output is complete, and before io removes the folder on
    // return.
    run.out = ReadFile(io.File("out"));
    run.err = ReadFile(io.File("err"));
    return run;
}

}  // namespace hh::test
