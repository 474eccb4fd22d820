#include "support/run_game.hpp"

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

extern char** environ;

namespace hh::test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GameRun RunGameBinary(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    TempDir io;
    const std::string outPath = io.File("out");
    const std::string errPath = io.File("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        const std::FILE* o = std::freopen(outPath.c_str(), "w", stdout);
        const std::FILE* r = std::freopen(errPath.c_str(), "w", stderr);
        if (o == nullptr || r == nullptr) ::_exit(127);
        std::vector<char*> argv;
        std::string bin = HANDHOLD_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execve(bin.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    GameRun run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

}  // namespace hh::test
