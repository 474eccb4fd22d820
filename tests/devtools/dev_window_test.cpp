// The developer keys and the mouse wheel in the real window under Xvfb: xdotool's key presses
// and wheel clicks reach the game by the names the tools read, and C saves what the window shows.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/peers.hpp"
#include "support/png_image.hpp"
#include "support/run_game.hpp"
#include "support/shell.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace hh::test {
namespace {

// The key names of a --record file, in order.
std::vector<std::string> RecordedKeys(const std::string& record) {
    std::vector<std::string> keys;
    std::istringstream in(ReadFile(record));
    for (std::string line; std::getline(in, line);) {
        std::istringstream ss(line);
        long long frame = 0;
        std::string kind, name;
        if (ss >> frame >> kind >> name && kind == "key") keys.push_back(name);
    }
    return keys;
}

TEST(DevWindowTest, KeysAndWheelReachTheToolsByName) {
    REQUIRE_PEERS(kXvfb, kXdotool);
    TempDir dir;
    const Xvfb xvfb(dir.File("xvfb.log"));
    ASSERT_FALSE(xvfb.display().empty()) << ReadFile(dir.File("xvfb.log"));
    const std::string display = xvfb.display();
    const std::string on = "DISPLAY=" + display + " ";

    const std::string record = dir.File("keys.txt"), data = dir.File("data"), log = dir.File("game.log");
    pid_t game = Spawn({HANDHOLD_BINARY, "--dev", "--mute", "--size", "540x960", "--data-dir", data, "--record", record,
                              "--state", dir.File("state.json")},
                             {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, log, log);
    struct StopGame {
        pid_t& pid;
        ~StopGame() {
            if (pid <= 0) return;
            ::kill(pid, SIGTERM);
            WaitExit(pid);
        }
    } stopGame{game};
    const std::string window =
        Capture(on + "timeout 30 xdotool search --sync --onlyvisible --name '^Handhold$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    // The window shows before the game has booted; the keys wait for the climb's set-up (its
    // level name is logged), when the tools that read them are there.
    ASSERT_TRUE(WaitUntil([&] { return LinesEqualTo(ReadFile(log), "UI10m") >= 1; })) << ReadFile(log);
    RunUnchecked(on + "xdotool mousemove --window " + window + " 270 300");

    // Each input, and the key names the game must record for it.
    const struct {
        const char* xdotool;
        const char* name;
    } inputs[] = {{"key c", "C"},          {"click 4", "WheelUp"}, {"click 5", "WheelDown"}, {"key Page_Up", "PageUp"},
                  {"key Page_Down", "PageDown"}, {"key Up", "Up"},  {"key Down", "Down"},     {"key e", "E"}};
    std::vector<std::string> expected;
    for (const auto& in : inputs) {
        RunUnchecked(on + "xdotool windowfocus --sync " + window + " " + in.xdotool);
        expected.push_back(in.name);
        EXPECT_TRUE(WaitUntil([&] { return RecordedKeys(record).size() >= expected.size(); }))
            << in.xdotool << " not read\n" << ReadFile(log);
    }
    ::kill(game, SIGTERM);  // SDL turns it into a quit: the game ends normally
    EXPECT_EQ(WaitExit(game), 0) << ReadFile(log);
    game = -1;

    EXPECT_EQ(RecordedKeys(record), expected);
    const auto state = nlohmann::json::parse(ReadFile(dir.File("state.json")), nullptr, false);
    ASSERT_TRUE(state.is_object()) << ReadFile(log);
    EXPECT_EQ(state["scene"], "Empty") << "E went through";
    const Image shot = ReadPng(data + "/handhold 0.png");
    EXPECT_EQ(shot.w, 540);
    EXPECT_EQ(shot.h, 960);
}

}  // namespace
}  // namespace hh::test
