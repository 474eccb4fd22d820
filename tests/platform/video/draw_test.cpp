// Drawing through the headless backend: screenshots read back with SDL_image and checked pixel
// by pixel. Screen 540 x 960 and a camera of size 5 at the origin: 96 px per world unit, the
// world origin at pixel (270, 480) counted from the top-left.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/button.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "platform/video/text_label.hpp"
#include "support/png_image.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::Image;
using test::QuietConfig;
using test::ReadPng;
using test::TempDir;

// Colours are 0xRRGGBB, the same form Image::At returns, so pixels can be compared with them
// directly.
constexpr unsigned kBackground = 0x204080;
constexpr unsigned kRed = 0xFF0000;
constexpr unsigned kGreen = 0x00FF00;
constexpr unsigned kBlue = 0x0000FF;

// The order of the members matters: the engine needs the folder's path and the backend needs the
// engine's log. They are destroyed in reverse, so the folder outlives everything that may still
// write into it.
struct DrawFixture {
    TempDir dir;
    Engine engine{QuietConfig(dir.path())};
    std::unique_ptr<Backend> backend = Backend::CreateHeadless(540, 960, engine.log());
    Camera* camera = nullptr;

    // Without a camera the pointer stays null, and such tests must not use it. With one, size 5 is
    // half the view's height: 10 units over 960 px give the 96 px per unit used throughout.
    explicit DrawFixture(bool withCamera = true) {
        if (!withCamera) return;
        camera = &engine.CreateObject("Camera").AddComponent<Camera>();
        camera->orthographicSize = 5.0f;
        camera->backgroundColor = Color::Hex(kBackground);
    }
    // Places a plain rectangle centred on `at`, with its size in world units, and returns its
    // renderer so that a test can change layer, order or state between two pictures.
    SpriteRenderer& Box(Vec2 at, Vec2 size, unsigned rgb) {
        SceneObject& o = engine.CreateSpriteObject("box", Sprite::Solid());
        o.SetPosition(at);
        auto& r = *o.GetComponent<SpriteRenderer>();
        r.SetSize(size);
        r.color = Color::Hex(rgb);
        return r;
    }
    // Goes the whole way through a PNG file, so saving is tested along with drawing. Each call
    // overwrites the same shot.png; a test that needs two pictures keeps the returned images.
    Image Draw() {
        backend->Draw(engine);
        const std::string path = dir.File("shot.png");
        std::string error;
        EXPECT_TRUE(backend->SaveScreenshot(path, &error)) << error;
        return ReadPng(path);
    }
};

TEST(DrawTest, ScreenshotShowsSpriteTextAndBackground) {
    DrawFixture f;
    f.Box({1.0f, 0.0f}, {2.0f, 2.0f}, kRed);  // pixels x 270..462, y 384..576
    auto& label = f.engine.CreateObject("label").AddComponent<TextLabel>();
    // UI rectangles use a canvas of 1080 x 1920 with y counted upwards, twice the screen's size.
    // The upper edge at 1900 is 950 px from the bottom and so 10 px from the top.
    label.SetRect({0, 1600, 1080, 300});
    label.fontSize = 120;
    label.color = Color::White();
    label.SetText("HANDHOLD");

    const Image shot = f.Draw();
    ASSERT_EQ(shot.w, 540);
    ASSERT_EQ(shot.h, 960);
    // This probe and the next lie just inside opposite corners of the sprite, so a wrong size or
    // position shows up in at least one of them.
    EXPECT_EQ(shot.At(280, 390), kRed);
    EXPECT_EQ(shot.At(455, 570), kRed);
    EXPECT_EQ(shot.At(262, 480), kBackground);  // just left of the sprite
    EXPECT_EQ(shot.At(470, 480), kBackground);
    EXPECT_EQ(shot.At(10, 950), kBackground);
    // The label (reference y 1600..1900 is pixels 10..160 from the top) has white glyph pixels.
    int white = 0;
    for (int y = 10; y < 160; ++y)
        for (int x = 0; x < 540; ++x) white += shot.At(x, y) == 0xFFFFFF;
    // Only pure white counts, not the blended edges of the letters, and the threshold is low, so
    // the test doesn't depend on the exact glyph shapes.
    EXPECT_GT(white, 200);
    EXPECT_EQ(shot.At(270, 300), kBackground);
}

TEST(DrawTest, ScreenshotReplacesTheFileAndFailsOnABadPath) {
    DrawFixture f;
    const std::string path = f.dir.File("shot.png");
    { std::ofstream(path) << "old"; }
    f.backend->Draw(f.engine);
    std::string error;
    ASSERT_TRUE(f.backend->SaveScreenshot(path, &error)) << error;
    EXPECT_EQ(ReadPng(path).w, 540);
    // No temporary file may stay beside the picture after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // Missing parent folders aren't created: the save returns false and explains itself in
    // `error`.
    EXPECT_FALSE(f.backend->SaveScreenshot(f.dir.File("no/such/folder/shot.png"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(DrawTest, SortsByLayerThenOrderThenCreation) {
    DrawFixture f;
    // The list gives the drawing order, with later names on top.
    f.camera->SetSortingLayers({"Back", "Default", "Front"});
    // All four boxes cover the same square, so the pixel at the centre shows the one drawn last.
    SpriteRenderer& front = f.Box({0, 0}, {1, 1}, kRed);
    front.sortingLayerName = "Front";
    SpriteRenderer& a = f.Box({0, 0}, {1, 1}, kGreen);
    a.sortingOrder = 5;
    SpriteRenderer& b = f.Box({0, 0}, {1, 1}, kBlue);
    b.sortingOrder = 5;
    SpriteRenderer& back = f.Box({0, 0}, {1, 1}, 0xFFFF00);
    back.sortingLayerName = "Back";
    // A high order in the lowest layer, to show that the order counts only within a layer.
    back.sortingOrder = 100;

    EXPECT_EQ(f.Draw().At(270, 480), kRed);    // the later layer wins over order and creation
    front.sortingLayerName = "Unknown";        // unlisted layers draw after listed ones
    EXPECT_EQ(f.Draw().At(270, 480), kRed);
    front.object().SetActive(false);
    EXPECT_EQ(f.Draw().At(270, 480), kBlue);   // same layer and order: the later object
    // Now the green box wins, though it was created before the blue one: order comes before
    // creation.
    a.sortingOrder = 6;
    EXPECT_EQ(f.Draw().At(270, 480), kGreen);
    // Hides one box by its component and the other by its object; both have to vanish for the
    // yellow one at the back to show.
    a.SetEnabled(false);
    b.object().SetActive(false);
    EXPECT_EQ(f.Draw().At(270, 480), 0xFFFF00u);
}

TEST(DrawTest, PivotAndFlipPlaceTheImage) {
    DrawFixture f;
    // 2 x 1 px: red left, green right; 1 px per unit so the sprite is 2 x 1 units.
    auto sprite = Sprite::FromPixels(2, 1, {0xFF0000FF, 0x00FF00FF}, 1.0f, {0.0f, 0.0f});
    // Pixels are given as 0xRRGGBBAA, so the two above are opaque red and opaque green.
    ASSERT_NE(sprite, nullptr);
    SceneObject& o = f.engine.CreateSpriteObject("s", sprite);
    Image shot = f.Draw();
    // Pivot at the lower-left: the image spans x 270..462, y 384..480 (top-left pixels).
    EXPECT_EQ(shot.At(300, 430), kRed);
    // Each source pixel is one unit, or 96 px wide: red fills x 270..366 and green x 366..462.
    EXPECT_EQ(shot.At(430, 430), kGreen);
    EXPECT_EQ(shot.At(300, 500), kBackground);
    EXPECT_EQ(shot.At(250, 430), kBackground);
    // Mirrored about the pivot at the origin and not about the image's own middle, the sprite
    // moves to x 78..270, with green now on the outside.
    o.GetComponent<SpriteRenderer>()->flipX = true;  // mirrored about the pivot
    shot = f.Draw();
    EXPECT_EQ(shot.At(100, 430), kGreen);  // x -2..-1
    EXPECT_EQ(shot.At(240, 430), kRed);    // x -1..0
    EXPECT_EQ(shot.At(300, 430), kBackground);
}

TEST(DrawTest, TiledModeRepeatsTheSpriteOverItsSize) {
    DrawFixture f;
    // One tile: 1 x 0.5 units, red left half, green right half.
    auto tile = Sprite::FromPixels(2, 1, {0xFF0000FF, 0x00FF00FF}, 2.0f);
    // Two pixels at 2 px per unit make a tile 96 px wide and 48 px high, with each colour 48 px
    // wide.
    SceneObject& o = f.engine.CreateSpriteObject("wall", tile);
    auto& r = *o.GetComponent<SpriteRenderer>();
    r.drawMode = SpriteDrawMode::Tiled;
    // That is 3 tiles across and 5 rows, all of them whole, so no cut tile complicates the probes.
    r.SetSize({3.0f, 2.5f});  // x -1.5..1.5, y -1.25..1.25: pixels x 126..414, y 360..600
    const Image shot = f.Draw();
    // One line in the first, the middle and the last row: counted from y 360 in steps of 48, they
    // fall in rows 0, 2 and 4.
    const int rows[] = {365, 480, 595};
    for (const int y : rows) {
        EXPECT_EQ(shot.At(150, y), kRed) << y;    // x -1.25: left half of tile 0
        EXPECT_EQ(shot.At(198, y), kGreen) << y;  // x -0.75
        EXPECT_EQ(shot.At(246, y), kRed) << y;    // x -0.25: tile 1
        EXPECT_EQ(shot.At(390, y), kGreen) << y;  // x 1.25: tile 2
    }
    // These four probes lie 6 px outside the left, right, upper and lower edge, so a tile too many
    // on any side would be seen.
    EXPECT_EQ(shot.At(120, 480), kBackground);
    EXPECT_EQ(shot.At(420, 480), kBackground);
    EXPECT_EQ(shot.At(270, 354), kBackground);
    EXPECT_EQ(shot.At(270, 606), kBackground);
}

TEST(DrawTest, WithoutACameraOnlyTheUiIsDrawnOnBlack) {
    DrawFixture f(false);
    // Has to stay invisible: with no camera there is nothing to map the world onto the screen.
    f.Box({0, 0}, {4, 4}, kRed);
    auto& panel = f.engine.CreateObject("panel").AddComponent<Panel>();
    panel.SetRect({0, 0, 540, 960});  // the lower-left quarter of the canvas
    panel.color = Color::Hex(kGreen);
    const Image shot = f.Draw();
    // Just above and at the right edge of the panel, which covers x 0..270 and y 480..960, so
    // black is expected here.
    EXPECT_EQ(shot.At(270, 480 - 10), 0u);
    EXPECT_EQ(shot.At(100, 900), kGreen);
    EXPECT_EQ(shot.At(400, 900), 0u);
}

TEST(DrawTest, EveryWorldLayerEvenTheTopOnesParticlesIsDrawnUnderTheUi) {
    DrawFixture f;
    f.camera->SetSortingLayers({"Default", "Weather"});
    SceneObject& weather = f.engine.CreateObject("weather");
    ParticleEffect& p = weather.AddComponent<ParticleEffect>();
    p.sortingLayerName = "Weather";
    // The top layer and a high order together, to give the particles every chance of ending up
    // above the panel.
    p.sortingOrder = 1000;
    // With no speed the particles stay on the origin, where the probes expect them.
    p.speedMin = p.speedMax = 0.0f;
    p.sizeMin = p.sizeMax = 2.0f;  // a soft white dot 192 px across on the world origin
    p.Emit(8);
    auto& panel = f.engine.CreateObject("panel").AddComponent<Panel>();
    panel.SetRect({0, 0, 540, 1920});  // the left half of the screen
    panel.color = Color::Hex(kGreen);
    const Image shot = f.Draw();
    // 8 px left of the centre, where the panel and the dot overlap. The probe 8 px to the right
    // shows that the dot was drawn at all; without it, this one would pass with no particles.
    EXPECT_EQ(shot.At(262, 480), kGreen);
    EXPECT_NE(shot.At(278, 480), kBackground) << "the dot beside the panel";
}

TEST(DrawTest, APressedButtonAndWhatLiesOnItAreDrawnSmallerAndDarkerAboutItsCentre) {
    DrawFixture f(false);
    // A plain green button at pixels x 200..340, y 460..560 from the top (centre 270, 510) with
    // a red strip on its left edge, x 200..240; pressed, both shrink to 0.94 about the centre:
    // x 204.2..335.8, y 463..557, the strip from 204.2.
    auto& button = f.engine.CreateObject("button").AddComponent<Button>();
    button.SetRect({400, 800, 280, 200});
    button.color = Color::Hex(kGreen);
    // The strip is a child of the button, so its rectangle counts from the button's corner, and it
    // has to shrink and darken along with it.
    auto& strip = f.engine.CreateObject("strip", &button.object()).AddComponent<Panel>();
    strip.SetRect({0, 0, 80, 200});
    strip.color = Color::Hex(kRed);
    Input& in = f.engine.input();
    // Runs one whole frame: the input is opened, `feed` adds its touches, Step lets the button
    // react, and only then is the picture taken. A touch fed before BeginFrame or after Step would
    // not belong to this frame.
    const auto frame = [&](auto feed) {
        in.BeginFrame();
        feed();
        f.engine.Step();
        return f.Draw();
    };
    const Image before = frame([] {});
    // Touch points count y from the bottom, so 450 is 510 px from the top, inside the button.
    const Image held = frame([&] { in.PressTouch(1, {300, 450}); });
    ASSERT_TRUE(button.pressed());
    struct Probe {
        int x, y;
        unsigned up, down;  // released, pressed
    };
    // The first two probes stay inside and darken to 0.8: 255 becomes 204, or 0xCC. The other four
    // lie between the released and the pressed edge, such as x 202 left of 204.2, and turn black
    // because nothing is drawn behind them.
    for (const Probe p : {Probe{270, 510, kGreen, 0x00CC00}, Probe{220, 510, kRed, 0xCC0000}, Probe{202, 510, kRed, 0},
                          Probe{338, 510, kGreen, 0}, Probe{270, 461, kGreen, 0}, Probe{270, 558, kGreen, 0}}) {
        EXPECT_EQ(before.At(p.x, p.y), p.up) << p.x << "," << p.y;
        EXPECT_EQ(held.At(p.x, p.y), p.down) << p.x << "," << p.y;
    }
    // The picture of the release frame is thrown away; the comparison uses the frame after it.
    frame([&] { in.ReleaseTouch(1, {300, 450}); });
    const Image after = frame([] {});
    EXPECT_EQ(after.rgb, before.rgb) << "back as it was once released";
}

TEST(CameraTest, WorldAndScreenPointsRoundTrip) {
    TempDir dir;
    Engine engine(QuietConfig(dir.path()));
    SceneObject& o = engine.CreateObject("cam");
    o.SetPosition({3.0f, 10.0f});
    Camera& cam = o.AddComponent<Camera>();
    cam.orthographicSize = 5.0f;
    const Vec2 screen{540.0f, 960.0f};
    struct Case {
        Vec2 world, viewport, pixels;
    };
    // The view is 10 units high, so one unit is 96 px and a tenth of the height. In the last case,
    // one unit right of and above the camera gives 270 + 96 = 366 and 480 + 96 = 576. The corner
    // case starts at 3 - 5.625 / 2 = 0.1875.
    const Case cases[] = {
        {{3.0f, 10.0f}, {0.5f, 0.5f}, {270.0f, 480.0f}},
        {{3.0f, 15.0f}, {0.5f, 1.0f}, {270.0f, 960.0f}},
        {{0.1875f, 5.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},  // view width 10 * 540 / 960 = 5.625
        {{4.0f, 11.0f}, {0.5f + 1.0f / 5.625f, 0.6f}, {366.0f, 576.0f}},
    };
    for (const Case& c : cases) {
        const Vec2 v = cam.WorldToViewportPoint(c.world, screen);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        const Vec2 p = cam.WorldToScreenPoint(c.world, screen);
        // The tolerance is wider than for the viewport, since pixel values run into the hundreds
        // and a float has fewer decimals left there.
        EXPECT_NEAR(p.x, c.pixels.x, 1e-3f);
        EXPECT_NEAR(p.y, c.pixels.y, 1e-3f);
        const Vec2 back = cam.ScreenToWorldPoint(p, screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        const Vec2 fromView = cam.ViewportToWorldPoint(v);  // the input's screen size: 540 x 960
        EXPECT_NEAR(fromView.x, c.world.x, 1e-4f);
        EXPECT_NEAR(fromView.y, c.world.y, 1e-4f);
    }
    // The main camera: the first active one.
    Camera& second = engine.CreateObject("cam2").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(engine), &cam);
    // Turning off the first camera's object, without removing it, is enough to make the next one
    // the main camera.
    o.SetActive(false);
    EXPECT_EQ(Camera::Main(engine), &second);
}

TEST(AssetsTest, BadFilesGiveNullAndALogLineAndUnusedSpritesAreReleased) {
    TempDir dir;
    Engine engine(QuietConfig(dir.path()));
    Assets& assets = engine.assets();
    { std::ofstream(dir.File("garbage.png")) << "this is not a png at all"; }
    const std::string bad[] = {dir.File("missing.png"), dir.File("garbage.png")};
    for (const std::string& path : bad) {
        // Each bad file must add exactly one line, and that line must name the path, or a missing
        // picture would be hard to trace.
        const size_t before = engine.log().Lines().size();
        EXPECT_EQ(assets.LoadSprite(path), nullptr);
        ASSERT_EQ(engine.log().Lines().size(), before + 1);
        EXPECT_NE(engine.log().Lines().back().find(path), std::string::npos);
    }

    // Two real PNGs, written by SDL_image itself.
    for (const char* name : {"a.png", "b.png"}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        ASSERT_EQ(IMG_SavePNG(s, dir.File(name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    std::shared_ptr<Sprite> a = assets.LoadSprite(dir.File("a.png"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "a");
    EXPECT_EQ(a->width(), 256);
    // 256 px at 128 px per unit give 2 units, and 64 px give 0.5.
    EXPECT_FLOAT_EQ(a->worldSize().x, 2.0f);   // 128 px per unit
    EXPECT_FLOAT_EQ(a->worldSize().y, 0.5f);
    EXPECT_EQ(a->PixelAt(5, 5), (Color{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f}));
    // The very same object comes back, not an equal copy, so loading a path twice doesn't use the
    // memory twice.
    EXPECT_EQ(assets.LoadSprite(dir.File("a.png")), a);  // cached
    // The returned pointer is dropped at once, so from here on only the cache holds b.
    EXPECT_NE(assets.LoadSprite(dir.File("b.png")), nullptr);
    EXPECT_EQ(assets.cachedSpriteCount(), 2);
    // A sprite counts as unused when nobody outside the cache holds it; `a` is still held above
    // and survives.
    EXPECT_EQ(assets.ReleaseUnused(), 1);  // b: nobody holds it
    EXPECT_EQ(assets.cachedSpriteCount(), 1);
    EXPECT_EQ(assets.LoadSprite(dir.File("a.png")), a);
    // Gives up the last pointer outside the cache, so the second release can take this sprite too
    // and leave the cache empty.
    a.reset();
    EXPECT_EQ(assets.ReleaseUnused(), 1);
    EXPECT_EQ(assets.cachedSpriteCount(), 0);
}

}  // namespace
}  // namespace hh
