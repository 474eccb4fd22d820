// Headless runs of the game binary on screens of three shapes: the reference 540 x 960, a tall
// phone's 540 x 1170 and a larger reference shape, 720 x 1280. The screenshots and the state's
// shown buttons say where the UI lands: the menu button keeps its distance from the top edge
// (scaled with the screen, never pushed down by the canvas's bars), and the restart button after
// a death keeps its place beside the middle of the screen, where the fallen climber lies.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/png_image.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::ReadFile;
using test::RunGameBinary;
using test::TempDir;

// The reference layout (1080 x 1920, y up): the menu button's rect, and the restart button's.
constexpr float kMenuLeft = 36, kMenuTop = 1894, kMenuSide = 150;
constexpr float kDieCentreY = 1150 + 290 / 2.0f;

// Five leaps at bad moments that, with the built-in player tapping beside them on seed 1, end in
// a fall to the floor well before frame 400.
constexpr const char* kFall = "30 touch 0.5 0.2\n80 touch 0.5 0.2\n130 touch 0.5 0.2\n180 touch 0.5 0.2\n230 touch 0.5 0.2\n";
constexpr int kEnd = 399;

struct Channels {
    int r, g, b;
};
Channels Split(unsigned rgb) { return {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xff), static_cast<int>(rgb & 0xff)}; }

// The shown button named `name` in the state's ui.buttons, its rect in screen pixels from the
// bottom-left corner; all zero when it is not there.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};
Box ShownButton(const nlohmann::json& state, const std::string& name, float w, float h) {
    for (const auto& b : state["ui"]["buttons"])
        if (b["name"] == name) return {b["rect"][0].get<float>() * w, b["rect"][1].get<float>() * h,
                                       b["rect"][2].get<float>() * w, b["rect"][3].get<float>() * h};
    return {};
}

TEST(ScreenEdges, TheMenuButtonKeepsToTheTopEdgeAndTheRestartButtonToTheMiddleOnEveryShape) {
    TempDir dir;
    std::ofstream(dir.File("fall.txt")) << kFall;
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{540, 960}, Size{540, 1170}, Size{720, 1280}}) {
        const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(tag);
        const std::string climb = dir.File(tag + "_climb.png"), end = dir.File(tag + "_end.png");
        const std::string state = dir.File(tag + ".json");
        const auto run = RunGameBinary({"--headless", "--size", tag, "--seed", "1", "--mute", "--autoplay", "--data-dir",
                                        dir.File(tag), "--replay", dir.File("fall.txt"), "--frames", std::to_string(kEnd),
                                        "--state", state, "--screenshot", "30:" + climb, "--screenshot",
                                        std::to_string(kEnd) + ":" + end});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto json = nlohmann::json::parse(ReadFile(state), nullptr, false);
        ASSERT_TRUE(json.is_object());
        ASSERT_EQ(json["climb"]["isAlive"], false) << "the climber did not fall";

        const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
        const float s = std::min(w / 1080.0f, h / 1920.0f);
        const Box menu = ShownButton(json, "buttonMenu", w, h);
        EXPECT_NEAR(h - (menu.y + menu.h), (1920 - kMenuTop) * s, 1.0f) << "its gap to the top edge";
        const Box die = ShownButton(json, "buttonDie", w, h);
        ASSERT_GT(die.w, 0.0f) << "no restart button";
        EXPECT_NEAR(die.y + die.h / 2 - h / 2, (kDieCentreY - 960) * s, 1.0f) << "its height over the middle";

        // In the pictures: down the menu button's middle, the sky above it, the ink of its top
        // edge, then its blue face; at the restart button's middle, between its icon and its
        // text, its red face.
        for (const std::string& shot : {climb, end}) {
            SCOPED_TRACE(shot);
            const test::Image img = test::ReadPng(shot);
            ASSERT_EQ(img.w, size.w);
            ASSERT_EQ(img.h, size.h);
            const int x = static_cast<int>((kMenuLeft + kMenuSide / 2) * s);
            const auto row = [&](float belowTop) { return static_cast<int>((1920 - kMenuTop + belowTop) * s); };
            const Channels above = Split(img.At(x, row(-12))), edge = Split(img.At(x, row(3.5f))),
                           face = Split(img.At(x, row(30)));
            EXPECT_GT(above.r, 120) << "sky over the button";
            EXPECT_LT(std::max({edge.r, edge.g, edge.b}), 80) << "the button's outline";
            EXPECT_GT(face.b - face.r, 100) << "the button's blue";
        }
        const test::Image img = test::ReadPng(end);
        const Channels red = Split(img.At(static_cast<int>(die.x + die.w * 0.22f), static_cast<int>(h - (die.y + die.h / 2))));
        EXPECT_GT(red.r - red.b, 100) << "the restart button's red";
    }
}

}  // namespace
}  // namespace hh
