// A private X server for the tests that open a real window.
#pragma once

#include <csignal>
#include <string>

#include <poll.h>
#include <unistd.h>

#include "support/run_game.hpp"
#include "support/shell.hpp"

namespace hh::test {

// A private X server for one test, stopped with the object. It picks a free display itself
// and writes the number to a pipe (-displayfd) once it takes connections, so parallel runs
// never race for one.
class Xvfb {
public:
    // `screen` is WIDTHxHEIGHTxDEPTH.
    explicit Xvfb(const std::string& logPath, const std::string& screen = "800x1100x24") {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                     {}, logPath, logPath);
        ::close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (c == '\n' && !number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        WaitExit(pid_);
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A window manager (openbox) on a private X server, stopped with the object: frames, focus,
// minimising and fullscreen as a desktop player has them.
class WindowManager {
public:
    WindowManager(const std::string& display, const std::string& logPath) : onDisplay_("DISPLAY=" + display + " ") {
        pid_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display}, logPath, logPath);
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        WaitExit(pid_);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether the manager has taken the screen (it names itself on the root window).
    bool WaitReady() const {
        return WaitUntil([&] { return Capture(onDisplay_ + "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos; });
    }

private:
    std::string onDisplay_;
    pid_t pid_ = -1;
};

}  // namespace hh::test
