// Shell commands and polling for the tests that drive the real binary or outside tools (mono,
// Xvfb, xdotool).
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace hh::test {

// Runs a shell command with its standard error joined to its output; whether it exited 0, and
// everything it printed in `out`.
inline bool Run(const std::string& command, std::string* out = nullptr) {
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return false;
    std::string text;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int status = ::pclose(p);
    if (out != nullptr) *out = text;
    return status == 0;
}

// Runs a shell command, its output left on the terminal, for a caller that checks the outcome
// another way (an input sent with xdotool shows in what the game records, or it does not). The
// exit status is dropped on purpose: glibc's fortified headers mark system() as one whose result
// must be used.
inline void RunUnchecked(const std::string& command) {
    const int status = std::system(command.c_str());
    static_cast<void>(status);
}

// The standard output of a shell command, without its trailing newlines and spaces.
inline std::string Capture(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// How many lines of `text` (a log, say) are exactly `line`.
inline int LinesEqualTo(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l == line;
    return n;
}

// Polls `done` every 25 ms for up to 10 s; whether it came true.
inline bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

}  // namespace hh::test
