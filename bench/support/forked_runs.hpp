// Runs many climbs in parallel, each in a fork of this process: the game's components reach
// each other through static instances, so two climbs may not share a process. The child's
// answer (any bytes) comes back through a pipe.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hh::bench {

// Calls work(i) in a child for each i from 0 to count - 1, at most `jobs` children at once,
// and done(i, answer, ok) in this process as each child ends (ok: it exited with status 0).
// False, with a line on stderr, when a pipe or a fork fails.
inline bool RunForked(size_t count, int jobs, const std::function<std::string(size_t)>& work,
                      const std::function<void(size_t, const std::string&, bool)>& done) {
    struct Child {
        pid_t pid;
        int fd;
        size_t task;
        std::string answer;
    };
    std::vector<Child> running;
    size_t next = 0;
    auto finish = [&](Child& c) {
        ::close(c.fd);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        done(c.task, c.answer, WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("pipe");
                return false;
            }
            std::fflush(stdout);
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("fork");
                return false;
            }
            if (pid == 0) {
                ::close(fds[0]);
                const std::string answer = work(next);
                size_t sent = 0;
                while (sent < answer.size()) {
                    const ssize_t n = ::write(fds[1], answer.data() + sent, answer.size() - sent);
                    if (n <= 0) ::_exit(3);
                    sent += static_cast<size_t>(n);
                }
                ::_exit(0);
            }
            ::close(fds[1]);
            running.push_back({pid, fds[0], next, {}});
            ++next;
        }
        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) continue;
        for (size_t i = polls.size(); i-- > 0;) {
            if (polls[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(running[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                running[i].answer.append(buffer, static_cast<size_t>(n));
                continue;
            }
            finish(running[i]);
            running.erase(running.begin() + static_cast<long>(i));
        }
    }
    return true;
}

}  // namespace hh::bench
