// The screens of "Main" drawn headless and read back: the level panels at the reference size
// (1080 x 1920, one screen pixel a reference pixel), where on every won face the badge in the top
// right corner (a tick, or the last level's star) keeps clear of the level's name and time
// limit; and a button held down, which looks pressed until it is let go.
// Set HANDHOLD_SCREEN_SHOTS to a folder to keep the screenshots for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/backend.hpp"
#include "platform/video/button.hpp"
#include "platform/video/text_label.hpp"
#include "support/png_image.hpp"
#include "ui/screens_scene.hpp"

namespace hh {
namespace {

using test::Image;

constexpr int kW = 1080, kH = 1920;
// Pixels nearer than this to a badge pixel count as touching it.
constexpr int kGap = 3;

int ChannelDiff(unsigned a, unsigned b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xff), cb = static_cast<int>((b >> shift) & 0xff);
        d = std::max(d, ca > cb ? ca - cb : cb - ca);
    }
    return d;
}

struct Shots {
    test::ScreensScene t;
    std::unique_ptr<Backend> backend;

    explicit Shots(int w = kW, int h = kH) : backend(Backend::CreateHeadless(w, h, t.engine.log())) {
        t.engine.input().SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
    }

    Image Shot(const std::string& keepAs) {
        backend->Draw(t.engine);
        const std::string path = t.dir.File("shot.png");
        std::string error;
        EXPECT_TRUE(backend->SaveScreenshot(path, &error)) << error;
        if (const char* keep = std::getenv("HANDHOLD_SCREEN_SHOTS"); keep != nullptr && !keepAs.empty())
            std::filesystem::copy_file(path, std::string(keep) + "/" + keepAs,
                                       std::filesystem::copy_options::overwrite_existing);
        return test::ReadPng(path);
    }
};

TEST(LevelFaces, TheWonBadgeNeverTouchesTheLevelsLabel) {
    Shots s;
    UIControl& ui = s.t.ui();
    for (int i = 0; i < 22; ++i) {
        s.t.data().listLevelData.Item(i).unlocked = true;
        s.t.data().listLevelData.Item(i).levelWon = true;
    }
    ui.OpenLevelSelect();
    for (const bool challenges : {false, true}) {
        SCOPED_TRACE(challenges ? "challenges" : "levels");
        if (challenges) ui.ButtonOpenChallenges();
        ASSERT_TRUE(test::ScreensScene::Shown(challenges ? ui.panelChallenges : ui.panelLevelSelect));
        const Image labelled = s.Shot(challenges ? "challenges.png" : "levels.png");
        std::vector<TextLabel*> labels;
        for (const Button* b : ui.levelButtons) b->object().GetComponentsInChildren(labels);
        std::vector<std::string> texts;
        for (TextLabel* l : labels) {
            texts.push_back(l->text());
            l->SetText("");
        }
        const Image bare = s.Shot(challenges ? "challenges_bare.png" : "levels_bare.png");
        for (size_t k = 0; k < labels.size(); ++k) labels[k]->SetText(texts[k]);
        ASSERT_EQ(labelled.w, kW);
        ASSERT_EQ(bare.w, kW);

        for (const Button* b : ui.levelButtons) {
            if (!b->shown()) continue;
            SCOPED_TRACE(b->object().name());
            const Rect r = b->ScreenRect(kW, kH);
            const int x0 = static_cast<int>(r.x), top = kH - static_cast<int>(r.y + r.h);
            const int side = static_cast<int>(r.w);
            // The face is left-right symmetric but for its badge, which lies in the right half:
            // there, what differs from its mirror image is the badge.
            std::vector<char> badge(static_cast<size_t>(side * side), 0);
            int badgePixels = 0;
            for (int y = 0; y < side; ++y)
                for (int x = side / 2; x < side; ++x)
                    if (ChannelDiff(bare.At(x0 + x, top + y), bare.At(x0 + side - 1 - x, top + y)) > 40) {
                        badge[static_cast<size_t>(y * side + x)] = 1;
                        ++badgePixels;
                    }
            EXPECT_GT(badgePixels, 200) << "no badge found";
            int textPixels = 0, touching = 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    if (labelled.At(x0 + x, top + y) == bare.At(x0 + x, top + y)) continue;
                    ++textPixels;
                    bool near = false;
                    for (int dy = -kGap; dy <= kGap && !near; ++dy)
                        for (int dx = -kGap; dx <= kGap && !near; ++dx) {
                            const int bx = x + dx, by = y + dy;
                            near = bx >= 0 && by >= 0 && bx < side && by < side && badge[static_cast<size_t>(by * side + bx)];
                        }
                    touching += near ? 1 : 0;
                }
            }
            EXPECT_GT(textPixels, 100) << "no label drawn";
            EXPECT_EQ(touching, 0) << "label pixels within " << kGap << " px of the badge";
        }
    }
}

TEST(PressedLook, AHeldButtonAndItsIconShrinkAndDarkenUntilLetGo) {
    Shots s(540, 960);
    Button& menu = *s.t.engine.Find("buttonMenu")->GetComponent<Button>();
    const Rect r = menu.ScreenRect(540, 960);
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    Input& in = s.t.engine.input();
    const auto frame = [&](auto feed, const std::string& keepAs) {
        in.BeginFrame();
        feed();
        s.t.engine.Step();
        return s.Shot(keepAs);
    };
    const Image held = frame([&] { in.PressTouch(3, centre); }, "pressed.png");
    ASSERT_TRUE(menu.pressed());
    ASSERT_EQ(held.w, 540);
    // The same moment (the weather moves from frame to frame) with a look that changes nothing.
    const float scale = menu.pressedScale;
    const Color tint = menu.pressedTint;
    menu.pressedScale = 1.0f;
    menu.pressedTint = Color::White();
    const Image up = s.Shot("released.png");
    menu.pressedScale = scale;
    menu.pressedTint = tint;

    // Only the button's own rect changes. Inside, each pixel is the released button's pixel from
    // 1 / 0.94 as far from the centre (the button and its icon shrunk about it), at 80 %.
    const int left = static_cast<int>(r.x), right = static_cast<int>(std::ceil(r.x + r.w));
    const int top = 960 - static_cast<int>(std::ceil(r.y + r.h)), bottom = 960 - static_cast<int>(r.y);
    const float cx = r.x + r.w / 2, cy = 960.0f - centre.y;
    int outside = 0, inside = 0, matching = 0;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 540; ++x) {
            if (x < left || x >= right || y < top || y >= bottom) {
                outside += up.At(x, y) != held.At(x, y);
                continue;
            }
            const float fx = cx + (static_cast<float>(x) + 0.5f - cx) / 0.94f;
            const float fy = cy + (static_cast<float>(y) + 0.5f - cy) / 0.94f;
            if (std::abs(fx - cx) > r.w * 0.45f || std::abs(fy - cy) > r.h * 0.45f) continue;  // the rim
            ++inside;
            const unsigned was = up.At(static_cast<int>(fx), static_cast<int>(fy)), now = held.At(x, y);
            bool near = true;
            for (int shift = 0; shift <= 16; shift += 8) {
                const float expect = 0.8f * static_cast<float>((was >> shift) & 0xff);
                near = near && std::abs(static_cast<float>((now >> shift) & 0xff) - expect) <= 12.0f;
            }
            matching += near;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(matching, inside * 9 / 10) << matching << " of " << inside;

    frame([&] { in.ReleaseTouch(3, centre); }, "");
    EXPECT_FALSE(menu.pressed());
    EXPECT_TRUE(test::ScreensScene::Shown(s.t.ui().panelMenu)) << "the press ran";
}

}  // namespace
}  // namespace hh
