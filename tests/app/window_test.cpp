// The real window under Xvfb: an xdotool click reaches the game as a touch, and a click in the
// leap zone makes the climber leap.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace hh {
namespace {

using test::TempDir;

bool HaveTool(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& logPath) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        if (std::freopen(logPath.c_str(), "w", stdout) == nullptr || std::freopen(logPath.c_str(), "a", stderr) == nullptr)
            ::_exit(127);
        std::vector<std::string> copies = args;
        std::vector<char*> argv;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

std::string Capture(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// A private X server for one test; stopped with the object.
class Xvfb {
public:
    explicit Xvfb(const TempDir& dir) {
        for (int d = 90 + static_cast<int>(::getpid() % 50); d < 200 && pid_ <= 0; ++d) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(d))) continue;
            display_ = ":" + std::to_string(d);
            pid_ = Spawn({"Xvfb", display_, "-screen", "0", "800x1100x24", "-nolisten", "tcp"}, {}, dir.File("xvfb.log"));
            for (int i = 0; i < 100 && !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(d)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(d))) {
                ::kill(pid_, SIGTERM);
                ::waitpid(pid_, nullptr, 0);
                pid_ = -1;
            }
        }
    }
    ~Xvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(WindowTest, AnXdotoolClickIsRecordedAsATouchAtTheSameSpot) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) {
        if (std::getenv("CI") != nullptr) FAIL() << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    TempDir dir;
    Xvfb x(dir);
    ASSERT_TRUE(x.running());
    const std::string display = "DISPLAY=" + x.display();
    const std::string record = dir.File("clicks.txt");
    const pid_t game = Spawn({HANDHOLD_BINARY, "--mute", "--size", "540x960", "--data-dir", dir.File("data"), "--record",
                              record, "--state", dir.File("state.json")},
                             // Mesa's GL driver keeps a few allocations until exit that LeakSanitizer cannot name.
                             {display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, dir.File("game.log"));
    const std::string env = "DISPLAY=" + x.display() + " ";
    const std::string window = Capture(env + "timeout 30 xdotool search --sync --onlyvisible --name '^Handhold$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(window.empty()) << test::ReadFile(dir.File("game.log"));
    // Two clicks at known window pixels (top-left origin).
    const int clicks[][2] = {{135, 720}, {400, 100}};
    for (const auto& c : clicks) {
        std::system((env + "xdotool mousemove --window " + window + " " + std::to_string(c[0]) + " " + std::to_string(c[1]) +
                     " click 1")
                        .c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ::kill(game, SIGTERM);  // SDL turns this into a quit event: the game ends normally
    int status = 0;
    ::waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::ReadFile(dir.File("game.log"));

    std::ifstream in(record);
    std::string line;
    std::vector<std::pair<double, double>> touches;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        long long frame = 0;
        std::string kind;
        double tx = 0, ty = 0;
        if (ss >> frame >> kind >> tx >> ty && kind == "touch") touches.emplace_back(tx, ty);
    }
    ASSERT_EQ(touches.size(), 2u) << test::ReadFile(record);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(touches[i].first * 540, clicks[i][0], 1.0);
        EXPECT_NEAR((1 - touches[i].second) * 960, clicks[i][1], 1.0);
    }
    // The first click lies in the leap zone (a quarter up, a quarter across): the climb began.
    const auto state = nlohmann::json::parse(test::ReadFile(dir.File("state.json")), nullptr, false);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["scene"], "Main");
    EXPECT_EQ(state["climb"]["isStarted"], true);
}

}  // namespace
}  // namespace hh
