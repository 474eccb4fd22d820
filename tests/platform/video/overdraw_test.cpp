// What the renderer leaves out: nothing that shows. A frame drawn with hidden things skipped is
// the same, byte for byte, as the frame drawn with everything submitted; and the counter of
// pixels covered counts the on-screen part of what was submitted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/button.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "platform/video/text_label.hpp"
#include "support/peers.hpp"
#include "support/png_image.hpp"
#include "support/scene_test.hpp"
#include "support/xvfb.hpp"

namespace hh {
namespace {

using test::QuietConfig;
using test::TempDir;

// Screen 540 x 960, camera of size 5: 96 px per world unit, the origin at pixel (270, 480).
// `windowed`: drawn in a window through the GL driver (DISPLAY must name an X server).
struct Fixture {
    TempDir dir;
    Engine engine{QuietConfig(dir.path())};
    std::unique_ptr<Backend> backend;

    explicit Fixture(bool windowed = false) {
        std::string error;
        backend = windowed ? Backend::CreateWindowed(540, 960, engine.log(), &error)
                           : Backend::CreateHeadless(540, 960, engine.log());
        EXPECT_TRUE(backend != nullptr) << error;
        auto& camera = engine.CreateObject("Camera").AddComponent<Camera>();
        camera.orthographicSize = 5.0f;
        camera.SetSortingLayers({"Back", "Wall", "Front"});
        // The camera a little off whole pixels, so the tiles' edges fall between pixels.
        camera.object().SetPosition({0.0137f, 0.0291f});
    }
    SpriteRenderer& Box(Vec2 at, Vec2 size, unsigned rgb, const char* layer, float alpha = 1.0f) {
        SceneObject& o = engine.CreateSpriteObject("box", Sprite::Solid());
        o.SetPosition(at);
        auto& r = *o.GetComponent<SpriteRenderer>();
        r.SetSize(size);
        r.color = Color::Hex(rgb, alpha);
        r.sortingLayerName = layer;
        return r;
    }
    std::string Shot(bool skipHidden, test::Image* image = nullptr) {
        backend->renderer()->SetSkipHidden(skipHidden);
        backend->Draw(engine);
        const std::string path = dir.File(skipHidden ? "skip.png" : "all.png");
        std::string error;
        EXPECT_TRUE(backend->SaveScreenshot(path, &error)) << error;
        if (image != nullptr) *image = test::ReadPng(path);
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// An image with a soft edge: a 2-texel rim fading out to clear corners round an opaque middle.
std::shared_ptr<Sprite> SoftEdged(int w, int h, std::uint32_t rgb) {
    std::vector<std::uint32_t> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            const std::uint32_t a = edge >= 2 ? 0xFF : edge == 1 ? 0x90 : (x == 0 || x == w - 1) && (y == 0 || y == h - 1) ? 0 : 0x40;
            px[static_cast<size_t>(y * w + x)] = rgb << 8 | a;
        }
    }
    return Sprite::FromPixels(w, h, px);
}

// A menu: a soft-edged panel image, scaled, with two soft-edged buttons on it (their middles
// hide the panel's), outlined and shadowed captions on them and a plain title.
void AddMenu(Engine& engine) {
    auto& panel = engine.CreateObject("menu").AddComponent<Panel>();
    panel.SetRect({60, 150, 960, 1000});
    panel.sprite = SoftEdged(24, 30, 0xF5EBD7);
    for (int i = 0; i < 2; ++i) {
        auto& button = engine.CreateObject("button", &panel.object()).AddComponent<Button>();
        button.SetRect({120, 160 + 360 * static_cast<float>(i), 720, 260});
        button.SetImage(SoftEdged(13, 7, i == 0 ? 0xFF8C1A : 0x2E7BE6));
        auto& caption = engine.CreateObject("caption", &button.object()).AddComponent<TextLabel>();
        caption.SetRect({0, 0, 720, 260});
        caption.fontSize = 90.0f;
        caption.effect = i == 0 ? TextEffect::Outline : TextEffect::Shadow;
        caption.SetText(i == 0 ? "CLIMBERS" : "Levels\nand more");
    }
    auto& title = engine.CreateObject("title", &panel.object()).AddComponent<TextLabel>();
    title.SetRect({0, 860, 960, 120});
    title.color = Color::Hex(0x2B2140);
    title.SetText("Menú: gjy");  // ink above the capitals and below the line
}

// A backdrop over the whole view, a tiled opaque wall of odd-sized tiles across most of it
// (seams may open between tiles where their edges round apart), things under the wall, one
// across its edge, one far off screen, a turned one, an opaque panel over the top and a menu
// of blended images and text: drawn with and without the skipping, the same picture.
void ExpectSkippingKeepsEveryPixel(bool windowed) {
    Fixture f(windowed);
    ASSERT_TRUE(f.backend != nullptr);
    f.Box({0.0f, 0.0f}, {8.0f, 12.0f}, 0x3366CC, "Back");
    auto tile = Sprite::FromPixels(3, 2, {0x808080FF, 0x909090FF, 0x8A8A8AFF, 0x909090FF, 0x808080FF, 0x858585FF},
                                   2.7f);
    auto& wall = *f.engine.CreateSpriteObject("wall", tile).GetComponent<SpriteRenderer>();
    wall.drawMode = SpriteDrawMode::Tiled;
    wall.SetSize({4.1f, 30.0f});
    wall.sortingLayerName = "Wall";
    f.Box({0.3f, 1.0f}, {0.5f, 0.5f}, 0xFF0000, "Back");     // under the wall
    f.Box({2.0f, -1.0f}, {0.6f, 0.6f}, 0x00FF00, "Back");    // across the wall's edge
    f.Box({40.0f, 0.0f}, {1.0f, 1.0f}, 0xFFFF00, "Front");   // off screen
    f.Box({0.0f, 0.0f}, {1.0f, 0.4f}, 0xFF00FF, "Front", 0.5f).object().SetLocalRotation(30.0f);
    auto& fx = f.engine.CreateObject("fx").AddComponent<ParticleEffect>();
    fx.sortingLayerName = "Back";
    fx.bursts = {{0.0f, 30}};
    auto& panel = f.engine.CreateObject("panel").AddComponent<Panel>();
    panel.SetRect({100, 1200, 880, 500});
    panel.color = Color::Hex(0xEEDDCC);
    AddMenu(f.engine);
    for (int i = 0; i < 20; ++i) f.engine.Step();

    const std::string all = f.Shot(false);
    const double allPixels = f.backend->drawStats()->pixels;
    const std::string skipped = f.Shot(true);
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all == skipped) << "a hidden skip changed the picture";
    EXPECT_LT(f.backend->drawStats()->pixels, allPixels * 0.8);
}

TEST(OverdrawTest, SkippingWhatIsHiddenKeepsEveryPixel) { ExpectSkippingKeepsEveryPixel(false); }

// GL sets the pixels whose centres a shape covers, which the covers are planned by there.
TEST(OverdrawTest, SkippingWhatIsHiddenKeepsEveryPixelThroughGl) {
    REQUIRE_PEERS(test::kXvfb);
    TempDir dir;
    const test::Xvfb xvfb(dir.File("xvfb.log"));
    ASSERT_FALSE(xvfb.display().empty());
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ExpectSkippingKeepsEveryPixel(true);
}

TEST(OverdrawTest, TiledWallHasNoSeams) {
    // Tiles 1.37 units (131.52 px) square of one colour, the camera off whole pixels, on a red
    // backdrop: no red pixel may show anywhere inside the wall, at any of these zooms.
    for (const float size : {5.0f, 4.3f, 7.77f}) {
        Fixture f;
        Camera::Main(f.engine)->orthographicSize = size;
        f.Box({0.0f, 0.0f}, {40.0f, 40.0f}, 0xFF0000, "Back");
        auto tile = Sprite::FromPixels(2, 2, {0x204060FF, 0x204060FF, 0x204060FF, 0x204060FF}, 2.0f / 1.37f);
        auto& wall = *f.engine.CreateSpriteObject("wall", tile).GetComponent<SpriteRenderer>();
        wall.drawMode = SpriteDrawMode::Tiled;
        wall.SetSize({4.1f, 30.0f});
        wall.sortingLayerName = "Wall";
        f.engine.Step();
        test::Image image;
        f.Shot(true, &image);
        ASSERT_EQ(image.w, 540);
        // The wall spans x in [-2.05, 2.05] units: the pixels well inside it.
        const float ppu = 480.0f / size;
        const int x0 = static_cast<int>(270.0f + (-2.05f - 0.0137f) * ppu) + 2;
        const int x1 = static_cast<int>(270.0f + (2.05f - 0.0137f) * ppu) - 2;
        int red = 0;
        for (int y = 0; y < image.h; ++y)
            for (int x = x0; x < x1; ++x) red += image.At(x, y) == 0xFF0000 ? 1 : 0;
        EXPECT_EQ(red, 0) << "seams at camera size " << size;
        // One cover: the backdrop is drawn only beside the wall, the clear not at all.
        EXPECT_LT(f.backend->drawStats()->screens(), 1.05) << size;
    }
}

TEST(OverdrawTest, CountsTheOnScreenAreaOfWhatIsSubmitted) {
    Fixture f;
    Camera::Main(f.engine)->object().SetPosition({0.0f, 0.0f});  // whole pixels
    f.engine.Step();
    f.Shot(true);
    const double screen = 540.0 * 960.0;
    EXPECT_DOUBLE_EQ(f.backend->drawStats()->pixels, screen);  // the clear alone
    EXPECT_DOUBLE_EQ(f.backend->drawStats()->screens(), 1.0);

    f.Box({0.0f, 0.0f}, {2.0f, 1.0f}, 0xFF0000, "Front");     // 192 x 96 px
    f.Box({-2.8125f, 0.0f}, {1.0f, 1.0f}, 0x00FF00, "Front");  // half of its 96 px off the left edge
    f.Box({0.0f, 30.0f}, {1.0f, 1.0f}, 0x0000FF, "Front");    // wholly off: not submitted
    f.engine.Step();
    f.Shot(true);
    // The background is filled round both opaque boxes, not cleared under them: four bands
    // round the bigger, the one beside the smaller cut to its edge. Every pixel once.
    EXPECT_DOUBLE_EQ(f.backend->drawStats()->pixels, screen);
    EXPECT_EQ(f.backend->drawStats()->calls, 4 + 2);

    // A box over the whole screen: the clear under it is left out, and the box is drawn round
    // the opaque boxes on it. A box under the half-off one, as far off the edge as on it, is not
    // drawn at all: what is on the screen of it lies under that box.
    f.Box({0.0f, 0.0f}, {20.0f, 20.0f}, 0x202020, "Back");
    f.Box({-2.8125f, 0.0f}, {0.5f, 0.5f}, 0xFFFF00, "Back");
    f.engine.Step();
    f.Shot(true);
    EXPECT_DOUBLE_EQ(f.backend->drawStats()->pixels, screen);
}

}  // namespace
}  // namespace hh
