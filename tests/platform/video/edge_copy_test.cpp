// Scaled images that cross the edge of the screen are drawn by the renderer in a way of its own
// (a stretch kept from frame to frame); they must look exactly like the same image drawn whole
// inside the screen. Screen 540 x 960, camera of size 5 at the origin: 96 px per world unit, the
// world origin at pixel (270, 480) from the top-left.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "support/png_image.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::Image;

constexpr unsigned kBackground = 0x204080;

struct EdgeScene {
    test::TempDir dir;
    Engine engine{test::QuietConfig(dir.path())};
    std::unique_ptr<Backend> backend = Backend::CreateHeadless(540, 960, engine.log());

    EdgeScene() {
        Camera& camera = engine.CreateObject("Camera").AddComponent<Camera>();
        camera.orthographicSize = 5.0f;
        camera.backgroundColor = Color::Hex(kBackground);
    }
    // Two frames: the targets kept from the first are reused (with other settings) in the second.
    Image DrawTwice() {
        backend->Draw(engine);
        backend->Draw(engine);
        const std::string path = dir.File("shot.png");
        std::string error;
        EXPECT_TRUE(backend->SaveScreenshot(path, &error)) << error;
        return test::ReadPng(path);
    }
};

// Every on-screen pixel of the copy whose top-left pixel is `at` equals the pixel of the
// reference copy (top-left `ref`) at the same place in the image; the image is w x h pixels.
void ExpectSameAsReference(const Image& shot, SDL_Point at, SDL_Point ref, int w, int h) {
    ASSERT_EQ(shot.w, 540);
    int compared = 0, differing = 0, coloured = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = at.x + x, sy = at.y + y;
            if (sx < 0 || sy < 0 || sx >= shot.w || sy >= shot.h) continue;
            ++compared;
            if (shot.At(sx, sy) != shot.At(ref.x + x, ref.y + y)) ++differing;
            if (shot.At(sx, sy) != kBackground) ++coloured;
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(differing, 0) << "of " << compared;
    EXPECT_GT(coloured, compared / 2);
}

TEST(EdgeCopyTest, ScaledImagesCrossingEachEdgeLookAsWhenDrawnWhole) {
    EdgeScene s;
    // 3 x 2 px, one of them half transparent, 1 px per unit, pivot at the lower-left: each copy
    // is 288 x 192 pixels, tinted and see-through, so blending and the tint both show.
    auto sprite = Sprite::FromPixels(3, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FF80, 0xFFFF00FF, 0xFFFFFFFF, 0x00FFFFFF},
                                     1.0f, {0.0f, 0.0f});
    ASSERT_NE(sprite, nullptr);
    struct Copy {
        const char* edge;
        Vec2 world;  // lower-left corner
        Color tint;
    };
    const Color seeThrough{1.0f, 0.8f, 0.6f, 0.7f};
    const std::vector<Copy> copies = {
        {"reference", {-1.0f, -1.5f}, seeThrough},  // pixels x 174..462, y 432..624
        {"left", {-3.75f, 2.0f}, seeThrough},       // x -90..198, y 96..288
        {"right", {1.5f, 2.0f}, seeThrough},        // x 414..702
        {"top", {-1.0f, 4.0f}, seeThrough},         // y -96..96
        {"bottom", {-1.0f, -6.5f}, seeThrough},     // y 912..1104
    };
    for (const Copy& c : copies) {
        SceneObject& o = s.engine.CreateSpriteObject(c.edge, sprite);
        o.SetPosition(c.world);
        o.GetComponent<SpriteRenderer>()->color = c.tint;
    }
    // The same image opaque and untinted elsewhere in the frame: another target setting.
    s.engine.CreateSpriteObject("plain", sprite).SetPosition({1.5f, -4.5f});  // x 414..702, y 720..912
    const Image shot = s.DrawTwice();
    const auto topLeft = [](Vec2 world) {
        return SDL_Point{static_cast<int>(270.0f + world.x * 96.0f), static_cast<int>(480.0f - (world.y + 2.0f) * 96.0f)};
    };
    for (size_t i = 1; i < copies.size(); ++i) {
        SCOPED_TRACE(copies[i].edge);
        ExpectSameAsReference(shot, topLeft(copies[i].world), topLeft(copies[0].world), 288, 192);
    }
}

TEST(EdgeCopyTest, TiledAreaCrossingTheEdgeLooksAsWhenDrawnWhole) {
    EdgeScene s;
    // Tiles of 1 x 0.5 units (96 x 48 px) over 2.5 x 0.75 units: cut tiles on the right and top.
    auto tile = Sprite::FromPixels(2, 1, {0xFF0000FF, 0x00FF0080}, 2.0f);
    ASSERT_NE(tile, nullptr);
    const auto place = [&](const char* name, Vec2 centre) {
        SceneObject& o = s.engine.CreateSpriteObject(name, tile);
        o.SetPosition(centre);
        auto& r = *o.GetComponent<SpriteRenderer>();
        r.drawMode = SpriteDrawMode::Tiled;
        r.SetSize({2.5f, 0.75f});
        r.color = Color{0.9f, 0.9f, 1.0f, 0.8f};
    };
    place("reference", {0.0f, -3.0f});  // pixels x 150..390, y 732..804
    place("left", {-2.5f, 3.0f});       // x -90..150, y 156..228
    const Image shot = s.DrawTwice();
    ExpectSameAsReference(shot, {-90, 156}, {150, 732}, 240, 72);
}

}  // namespace
}  // namespace hh
