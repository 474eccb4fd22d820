// The real window under Xvfb: an xdotool click reaches the game as a touch, a click in the
// leap zone makes the climber leap, and clicks on the screens' buttons work the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/peers.hpp"
#include "support/png_image.hpp"
#include "support/run_game.hpp"
#include "support/shell.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace hh {
namespace {

using test::Capture;
using test::LastRecordedFrame;
using test::LinesEqualTo;
using test::ReadFile;
using test::TempDir;
using test::WaitUntil;
using test::Xvfb;

// The game runs a 540x960 window; clicks are in its pixels, top-left origin.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The touches of a --record file, as written: X and Y from 0 to 1, bottom-left origin.
std::vector<std::pair<double, double>> RecordedTouches(const std::string& record) {
    std::vector<std::pair<double, double>> touches;
    std::istringstream in(ReadFile(record));
    for (std::string line; std::getline(in, line);) {
        std::istringstream ss(line);
        long long frame = 0;
        std::string kind;
        double x = 0, y = 0;
        if (ss >> frame >> kind >> x >> y && kind == "touch") touches.emplace_back(x, y);
    }
    return touches;
}

// The game in a window on its own X server, recording its input and writing its state at exit.
class WindowTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string record = dir.File("clicks.txt");
    const std::string gameLog = dir.File("game.log");

    void SetUp() override { REQUIRE_PEERS(test::kXvfb, test::kXdotool); }
    void TearDown() override {
        if (game_ > 0) StopGame();
    }

    // Starts the server and the game (with `extra` arguments) and finds the game's window.
    void Launch(const std::vector<std::string>& extra = {}) {
        xvfb_ = std::make_unique<Xvfb>(dir.File("xvfb.log"));
        ASSERT_FALSE(xvfb_->display().empty()) << ReadFile(dir.File("xvfb.log"));
        onDisplay_ = "DISPLAY=" + xvfb_->display() + " ";
        std::vector<std::string> args = {HANDHOLD_BINARY, "--mute", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                         "--data-dir", dir.File("data"), "--record", record, "--state", dir.File("state.json")};
        args.insert(args.end(), extra.begin(), extra.end());
        game_ = test::Spawn(args,
                            // Mesa's GL driver keeps a few allocations until exit that LeakSanitizer cannot name.
                            {"DISPLAY=" + xvfb_->display(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, gameLog,
                            gameLog);
        window_ = Capture(onDisplay_ + "timeout 30 xdotool search --sync --onlyvisible --name '^Handhold$' 2>/dev/null | head -n 1");
        ASSERT_FALSE(window_.empty()) << ReadFile(gameLog);
        // The window shows before the game has booted; input waits for the climb's set-up (its
        // level name is logged), however slow the first frames are on a busy machine.
        ASSERT_TRUE(WaitUntil([&] { return LinesEqualTo(ReadFile(gameLog), "UI10m") >= 1; })) << ReadFile(gameLog);
    }

    // Waits until the game has run at least `frames` frames past the last input it recorded: it
    // presses Scroll Lock, which the game records but ignores, until one is recorded that late.
    void WaitFrames(int frames) {
        const long long target = LastRecordedFrame(record) + frames;
        EXPECT_TRUE(WaitUntil([&] {
            if (LastRecordedFrame(record) >= target) return true;
            test::RunUnchecked(onDisplay_ + "xdotool windowfocus --sync " + window_ + " key Scroll_Lock");
            return false;
        })) << "the game did not reach frame " << target << "\n"
            << ReadFile(gameLog);
    }

    // Clicks at window pixel (x, y) and waits until the game has read the click: its recording
    // holds one touch more. A click the game never read fails here, not as a lost touch later.
    void Click(int x, int y) {
        const size_t before = RecordedTouches(record).size();
        test::RunUnchecked(onDisplay_ + "xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " +
                           std::to_string(y) + " click 1");
        EXPECT_TRUE(WaitUntil([&] { return RecordedTouches(record).size() > before; }))
            << "click at " << x << ", " << y << " not read\n"
            << ReadFile(gameLog);
    }

    // SIGTERM, which SDL turns into a quit event: the game ends normally. Its exit status.
    int StopGame() {
        ::kill(game_, SIGTERM);
        const int status = test::WaitExit(game_);
        game_ = -1;
        return status;
    }

    // Resizes the game's window to `w` x `h` pixels.
    void Resize(int w, int h) {
        test::RunUnchecked(onDisplay_ + "xdotool windowsize " + window_ + " " + std::to_string(w) + " " + std::to_string(h));
    }

    nlohmann::json State() const { return nlohmann::json::parse(ReadFile(dir.File("state.json")), nullptr, false); }

private:
    std::unique_ptr<Xvfb> xvfb_;
    std::string onDisplay_;  // "DISPLAY=:N ", the prefix of every xdotool command
    pid_t game_ = -1;
    std::string window_;
};

TEST_F(WindowTest, AnXdotoolClickIsRecordedAsATouchAtTheSameSpot) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const int clicks[][2] = {{135, 720}, {400, 100}};
    for (const auto& c : clicks) Click(c[0], c[1]);
    // A touch is recorded in the frame that reads it, before that frame's step; the quit is read
    // at the next frame, so the first click's leap has run.
    EXPECT_EQ(StopGame(), 0) << ReadFile(gameLog);

    const auto touches = RecordedTouches(record);
    ASSERT_EQ(touches.size(), 2u) << ReadFile(record);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(touches[i].first * kWidth, clicks[i][0], 1.0);
        EXPECT_NEAR((1 - touches[i].second) * kHeight, clicks[i][1], 1.0);
    }
    // The first click lies in the leap zone (a quarter up, a quarter across): the climb began.
    const auto state = State();
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["scene"], "Main");
    EXPECT_EQ(state["climb"]["isStarted"], true);
}

// A window turned landscape while the game runs shows the portrait view, 10 units wide, as a
// centred column between plain bars (where the climber stands in it is the camera's test).
TEST_F(WindowTest, AWindowResizedToLandscapeShowsTheViewAsACentredPortraitColumn) {
    const std::string shot = dir.File("shot.png");
    ASSERT_NO_FATAL_FAILURE(Launch({"--seed", "1", "--screenshot", "150:" + shot}));
    Resize(960, 540);
    // 150 frames are 2.5 s at 60 a second; slower under a sanitizer.
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(shot); }) || WaitUntil([&] { return std::filesystem::exists(shot); }))
        << ReadFile(gameLog);
    EXPECT_EQ(StopGame(), 0) << ReadFile(gameLog);
    const test::Image img = test::ReadPng(shot);
    ASSERT_EQ(img.w, 960);
    ASSERT_EQ(img.h, 540);
    // The column: 540 x 9 / 16 = 304 pixels wide, from x = 328 to 631. Outside it every pixel
    // is the bar colour.
    const unsigned bar = img.At(0, 0);
    auto columnEdge = [&](int from, int step) {
        for (int x = from; x >= 0 && x < img.w; x += step)
            for (int y = 0; y < img.h; y += 4)
                if (img.At(x, y) != bar) return x;
        return -1;
    };
    EXPECT_NEAR(columnEdge(0, 1), 328, 2);
    EXPECT_NEAR(columnEdge(img.w - 1, -1), 631, 2);
    EXPECT_EQ(img.At(img.w - 1, img.h - 1), bar);
}

// The centre of the shown button `name` in window pixels, from a headless run with the same
// input so far.
bool ButtonCentre(const TempDir& dir, const std::string& replay, const std::string& name, int* x, int* y) {
    const std::string replayPath = dir.File("probe.txt");
    std::ofstream(replayPath) << replay;
    const auto run = test::RunGameBinary({"--headless", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                          "--frames", "60", "--data-dir", dir.File("probe"), "--replay", replayPath,
                                          "--state", dir.File("probe.json")});
    if (run.exitCode != 0) return false;
    const auto state = nlohmann::json::parse(ReadFile(dir.File("probe.json")), nullptr, false);
    std::filesystem::remove_all(dir.File("probe"));
    if (!state.is_object()) return false;
    for (const auto& b : state["ui"]["buttons"]) {
        if (b["name"] != name) continue;
        const auto& r = b["rect"];
        *x = static_cast<int>(kWidth * (r[0].get<double>() + r[2].get<double>() / 2));
        *y = static_cast<int>(kHeight * (1 - r[1].get<double>() - r[3].get<double>() / 2));
        return true;
    }
    return false;
}

TEST_F(WindowTest, ClicksOpenTheMenuAndTheLevelSelectAndPickALevel) {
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

    ASSERT_NO_FATAL_FAILURE(Launch());
    for (const auto& [x, y] : at) {
        Click(x, y);
        // A button is pressed when its touch ends, a frame or so after it was read, and the next
        // panel needs a few frames more before it takes a click.
        WaitFrames(15);
    }
    // Picking level 0 restarts the scene on it: the level's name is shown a second time.
    EXPECT_TRUE(WaitUntil([&] { return LinesEqualTo(ReadFile(gameLog), "UI10m") == 2; })) << ReadFile(gameLog);
    EXPECT_EQ(StopGame(), 0) << ReadFile(gameLog);
    EXPECT_EQ(RecordedTouches(record).size(), 3u) << ReadFile(record);

    const auto state = State();
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(std::count(state["log"].begin(), state["log"].end(), "UI10m"), 2) << state["log"].dump();
    EXPECT_EQ(state["prefs"]["LevelSelect"], 0);
    EXPECT_EQ(state["ui"]["shown"]["panelGame"], true);
    EXPECT_EQ(state["ui"]["shown"]["panelLevelSelect"], false);
}

}  // namespace
}  // namespace hh
