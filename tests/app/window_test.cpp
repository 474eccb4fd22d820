// The real window under Xvfb: an xdotool click reaches the game as a touch, a click in the
// leap zone makes the climber leap, and clicks on the screens' buttons work the menus.
#include <gtest/gtest.h>

#include <algorithm>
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

// The centre of the shown button `name` in window pixels (top-left origin) of a 540x960
// window, from a headless run with the same input so far.
bool ButtonCentre(const TempDir& dir, const std::string& replay, const std::string& name, int* x, int* y) {
    const std::string replayPath = dir.File("probe.txt");
    std::ofstream(replayPath) << replay;
    const auto run = test::RunGameBinary({"--headless", "--size", "540x960", "--frames", "60", "--data-dir",
                                          dir.File("probe"), "--replay", replayPath, "--state", dir.File("probe.json")});
    if (run.exitCode != 0) return false;
    const auto state = nlohmann::json::parse(test::ReadFile(dir.File("probe.json")), nullptr, false);
    std::filesystem::remove_all(dir.File("probe"));
    if (!state.is_object()) return false;
    for (const auto& b : state["ui"]["buttons"]) {
        if (b["name"] != name) continue;
        const auto& r = b["rect"];
        *x = static_cast<int>(540 * (r[0].get<double>() + r[2].get<double>() / 2));
        *y = static_cast<int>(960 * (1 - r[1].get<double>() - r[3].get<double>() / 2));
        return true;
    }
    return false;
}

int RecordedTouches(const std::string& record) {
    std::ifstream in(record);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty() && line[0] != '#' && line.find(" touch ") != std::string::npos;
    return n;
}

TEST(WindowTest, ClicksOpenTheMenuAndTheLevelSelectAndPickALevel) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) {
        if (std::getenv("CI") != nullptr) FAIL() << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    TempDir dir;
    // Where each button stands once the ones before it were pressed.
    const std::vector<std::string> names = {"buttonMenu", "buttonLevelSelect", "level0"};
    std::vector<std::pair<int, int>> at;
    std::string replay;
    for (const std::string& name : names) {
        int x = 0, y = 0;
        ASSERT_TRUE(ButtonCentre(dir, replay, name, &x, &y)) << name;
        at.emplace_back(x, y);
        replay += std::to_string(10 + 15 * static_cast<int>(at.size())) + " button " + name + "\n";
    }

    Xvfb xvfb(dir);
    ASSERT_TRUE(xvfb.running());
    const std::string record = dir.File("clicks.txt");
    const pid_t game = Spawn({HANDHOLD_BINARY, "--mute", "--size", "540x960", "--data-dir", dir.File("data"), "--record",
                              record, "--state", dir.File("state.json")},
                             {"DISPLAY=" + xvfb.display(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
                             dir.File("game.log"));
    const std::string env = "DISPLAY=" + xvfb.display() + " ";
    const std::string window = Capture(env + "timeout 30 xdotool search --sync --onlyvisible --name '^Handhold$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(window.empty()) << test::ReadFile(dir.File("game.log"));
    for (size_t i = 0; i < at.size(); ++i) {
        std::system((env + "xdotool mousemove --window " + window + " " + std::to_string(at[i].first) + " " +
                     std::to_string(at[i].second) + " click 1")
                        .c_str());
        // The game has read the click once it is recorded; the press runs a frame later, and the
        // next panel needs a few frames more before it takes a click.
        for (int wait = 0; wait < 200 && RecordedTouches(record) <= static_cast<int>(i); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ::kill(game, SIGTERM);
    int status = 0;
    ::waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::ReadFile(dir.File("game.log"));
    EXPECT_EQ(RecordedTouches(record), 3) << test::ReadFile(record);

    const auto state = nlohmann::json::parse(test::ReadFile(dir.File("state.json")), nullptr, false);
    ASSERT_TRUE(state.is_object());
    // Picking level 0 saved it as the selected level and restarted the scene on it.
    EXPECT_EQ(std::count(state["log"].begin(), state["log"].end(), "UI10m"), 2) << state["log"].dump();
    EXPECT_EQ(state["prefs"]["LevelSelect"], 0);
    EXPECT_EQ(state["ui"]["shown"]["panelGame"], true);
    EXPECT_EQ(state["ui"]["shown"]["panelLevelSelect"], false);
}

}  // namespace
}  // namespace hh
