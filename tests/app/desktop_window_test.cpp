// The game as a desktop player has it: a 1280x800 screen with a window manager (openbox), the
// window started without --size. It fits on the screen, F11 makes it fullscreen and back, the
// desktop's leap and sound keys work, its size is remembered, and the game waits while the
// player is away (minimised, or another window has the focus).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/peers.hpp"
#include "support/run_game.hpp"
#include "support/shell.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace hh {
namespace {

using test::Capture;
using test::LastRecordedFrame;
using test::ReadFile;
using test::TempDir;
using test::WaitUntil;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

// The number after `label` in `text`, or -1.
long long NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    long long n = -1;
    std::istringstream(text.substr(at + label.size())) >> n;
    return n;
}

// A window's place on the screen, from xwininfo's "Absolute upper-left" and size lines.
Geometry ParseGeometry(const std::string& xwininfo) {
    return {static_cast<int>(NumberAfter(xwininfo, "Absolute upper-left X:")),
            static_cast<int>(NumberAfter(xwininfo, "Absolute upper-left Y:")), static_cast<int>(NumberAfter(xwininfo, "Width:")),
            static_cast<int>(NumberAfter(xwininfo, "Height:"))};
}

// The number N of the last "window: away at frame N..." or "window: back at frame N..." line.
long long AwayLineFrame(const std::string& log, const std::string& which) {
    long long frame = -1;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const long long n = NumberAfter(line, "window: " + which + " at frame ");
        if (n >= 0) frame = n;
    }
    return frame;
}

int CountLines(const std::string& log, const std::string& part) {
    std::istringstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
    return n;
}

class DesktopWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string record = dir.File("keys.txt");
    const std::string gameLog = dir.File("game.log");

    void SetUp() override {
        REQUIRE_PEERS(test::kXvfb, test::kXdotool, test::kOpenbox, test::kXprop, test::kXwininfo, test::kXmessage);
        xvfb_ = std::make_unique<test::Xvfb>(dir.File("xvfb.log"),
                                              std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24");
        ASSERT_FALSE(xvfb_->display().empty()) << ReadFile(dir.File("xvfb.log"));
        onDisplay_ = "DISPLAY=" + xvfb_->display() + " ";
        wm_ = std::make_unique<test::WindowManager>(xvfb_->display(), dir.File("openbox.log"));
        ASSERT_TRUE(wm_->WaitReady()) << ReadFile(dir.File("openbox.log"));
    }
    void TearDown() override {
        if (game_ > 0) StopGame();
        if (other_ > 0) {
            ::kill(other_, SIGTERM);
            test::WaitExit(other_);
        }
    }

    // Starts the game without --size and waits for its window and its climb's set-up.
    void Launch() {
        game_ = test::Spawn({HANDHOLD_BINARY, "--mute", "--data-dir", dir.File("data"), "--record", record, "--state",
                             dir.File("state.json")},
                            {"DISPLAY=" + xvfb_->display(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, gameLog,
                            gameLog);
        window_ = Capture(Sh("timeout 30 xdotool search --sync --onlyvisible --name '^Handhold$' 2>/dev/null | head -n 1"));
        ASSERT_FALSE(window_.empty()) << ReadFile(gameLog);
        ASSERT_TRUE(WaitUntil([&] { return test::LinesEqualTo(ReadFile(gameLog), "UI10m") >= 1; })) << ReadFile(gameLog);
        Xdo("windowactivate --sync " + window_);
    }

    void Press(const std::string& key) { Xdo("windowactivate --sync " + window_ + " key --window " + window_ + " " + key); }
    // Presses `key` in the game's window and waits until the game has recorded a key more.
    void Key(const std::string& key) {
        const size_t before = RecordedKeys();
        Press(key);
        EXPECT_TRUE(WaitUntil([&] { return RecordedKeys() > before; })) << key << " not read\n" << ReadFile(gameLog);
    }

    // Waits until the game has run `frames` frames past its last recorded input (Scroll Lock is
    // recorded and otherwise ignored).
    void WaitFrames(int frames) {
        const long long target = LastRecordedFrame(record) + frames;
        EXPECT_TRUE(WaitUntil([&] {
            if (LastRecordedFrame(record) >= target) return true;
            Xdo("key --window " + window_ + " Scroll_Lock");
            return false;
        })) << ReadFile(gameLog);
    }

    Geometry ClientGeometry() { return ParseGeometry(Capture(Sh("xwininfo -id " + window_))); }
    // The window with the manager's frame around it (its title bar included).
    Geometry FrameGeometry() { return ParseGeometry(Capture(Sh("xwininfo -frame -id " + window_))); }
    bool Fullscreen() { return Capture(Sh("xprop -id " + window_ + " _NET_WM_STATE")).find("_NET_WM_STATE_FULLSCREEN") != std::string::npos; }

    int StopGame() {
        ::kill(game_, SIGTERM);
        const int status = test::WaitExit(game_);
        game_ = -1;
        return status;
    }
    nlohmann::json State() const { return nlohmann::json::parse(ReadFile(dir.File("state.json")), nullptr, false); }

    std::string Sh(const std::string& command) const { return onDisplay_ + command; }
    void Xdo(const std::string& args) const { test::RunUnchecked(Sh("xdotool " + args + " >/dev/null 2>&1")); }

    size_t RecordedKeys() const {
        std::istringstream in(ReadFile(record));
        size_t n = 0;
        for (std::string line; std::getline(in, line);) n += line.find(" key ") != std::string::npos;
        return n;
    }

    std::string window_;
    pid_t other_ = -1;  // another program's window
    std::unique_ptr<test::Xvfb> xvfb_;

private:
    std::unique_ptr<test::WindowManager> wm_;
    std::string onDisplay_;
    pid_t game_ = -1;
};

TEST_F(DesktopWindowTest, TheWindowFitsTheScreenGoesFullscreenAndIsRememberedAtItsSize) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const Geometry frame = FrameGeometry();
    const Geometry client = ClientGeometry();
    // The whole window, title bar included, on the screen; the game's area 9:16, 90% of the
    // screen's height.
    EXPECT_GE(frame.x, 0);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.x + frame.w, kScreenWidth);
    EXPECT_LE(frame.y + frame.h, kScreenHeight);
    EXPECT_EQ(client.h, kScreenHeight * 9 / 10);
    EXPECT_EQ(client.w, client.h * 9 / 16);

    // F11 is the window's key, not the game's: it is not recorded.
    Press("F11");
    EXPECT_TRUE(WaitUntil([&] { return Fullscreen(); }));
    EXPECT_TRUE(WaitUntil([&] { return ClientGeometry().w == kScreenWidth; }));
    Press("alt+Return");
    EXPECT_TRUE(WaitUntil([&] { return !Fullscreen(); }));
    EXPECT_TRUE(WaitUntil([&] { return ClientGeometry().h == client.h; }));

    // The player's own size is kept for the next start.
    Xdo("windowsize --sync " + window_ + " 360 640");
    WaitFrames(2);
    EXPECT_EQ(StopGame(), 0) << ReadFile(gameLog);
    const auto state = State();
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["prefs"]["WindowWidth"], 360);
    EXPECT_EQ(state["prefs"]["WindowHeight"], 640);
    EXPECT_EQ(state["prefs"]["WindowFullscreen"], 0);

    ASSERT_NO_FATAL_FAILURE(Launch());
    const Geometry again = ClientGeometry();
    EXPECT_EQ(again.w, 360);
    EXPECT_EQ(again.h, 640);
}

TEST_F(DesktopWindowTest, SpaceLeapsAndMTurnsTheSoundOff) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Key("space");
    Key("m");
    WaitFrames(2);
    EXPECT_EQ(StopGame(), 0) << ReadFile(gameLog);
    const auto state = State();
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["climb"]["isStarted"], true);
    EXPECT_EQ(state["prefs"]["Sound"], 0);
}

// Minimised, or with another window in front holding the focus, the game steps no frame; it
// goes on from the same frame when the player is back.
TEST_F(DesktopWindowTest, TheGameWaitsWhileThePlayerIsAway) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Key("space");  // the climb runs: its swing would move on
    WaitFrames(5);

    Xdo("windowminimize --sync " + window_);
    ASSERT_TRUE(WaitUntil([&] { return CountLines(ReadFile(gameLog), "window: away at frame") == 1; })) << ReadFile(gameLog);
    const long long awayAt = AwayLineFrame(ReadFile(gameLog), "away");
    Xdo("windowactivate --sync " + window_);
    ASSERT_TRUE(WaitUntil([&] { return CountLines(ReadFile(gameLog), "window: back at frame") == 1; })) << ReadFile(gameLog);
    EXPECT_EQ(AwayLineFrame(ReadFile(gameLog), "back"), awayAt);

    other_ = test::Spawn({"xmessage", "-name", "elsewhere", "another window"}, {"DISPLAY=" + xvfb_->display()},
                         dir.File("xmessage.log"), dir.File("xmessage.log"));
    const std::string otherWindow = Capture(Sh("timeout 30 xdotool search --sync --onlyvisible --classname '^elsewhere$' 2>/dev/null | head -n 1"));
    ASSERT_FALSE(otherWindow.empty()) << ReadFile(dir.File("xmessage.log"));
    Xdo("windowactivate --sync " + otherWindow);
    ASSERT_TRUE(WaitUntil([&] { return CountLines(ReadFile(gameLog), "window: away at frame") == 2; })) << ReadFile(gameLog);
    const long long unfocusedAt = AwayLineFrame(ReadFile(gameLog), "away");
    EXPECT_GE(unfocusedAt, awayAt);
    Xdo("windowactivate --sync " + window_);
    ASSERT_TRUE(WaitUntil([&] { return CountLines(ReadFile(gameLog), "window: back at frame") == 2; })) << ReadFile(gameLog);
    EXPECT_EQ(AwayLineFrame(ReadFile(gameLog), "back"), unfocusedAt);
    WaitFrames(5);  // and it goes on
    EXPECT_EQ(StopGame(), 0) << ReadFile(gameLog);
}

}  // namespace
}  // namespace hh
