// The four weathers drawn headless at 540 x 960 over a plywood wall: each shows its own sky
// colour beside the wall and its own particles over it, and no two look alike.
// Set HANDHOLD_WEATHER_SHOTS to a folder to keep the four screenshots for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "camera/camera_control.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "scenes/camera_rig.hpp"
#include "support/png_image.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::Image;

unsigned Hex(Color c) {
    auto ch = [](float v) { return static_cast<unsigned>(std::lround(v * 255.0f)); };
    return (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// Draws weather `type` after `seconds`; with `weather` false every effect is hidden (the bare scene).
Image DrawWeather(int type, float seconds, bool weather, const std::string& keepAs) {
    test::SceneTest t;
    auto backend = Backend::CreateHeadless(540, 960, t.engine.log());
    CameraRig rig;
    t.engine.RegisterScene("Weather", [&rig](Engine& e) {
        rig = BuildCameraRig(e);
        SceneObject& wall = e.CreateSpriteObject("Wall", e.assets().LoadSprite(AssetPath("art/png/wall_tile.png")));
        auto* sr = wall.GetComponent<SpriteRenderer>();
        sr->drawMode = SpriteDrawMode::Tiled;
        sr->SetSize({6.0f, 40.0f});
        sr->sortingLayerName = "Wall";
        wall.SetPosition({0.0f, 10.0f});
        SceneObject& target = e.CreateObject("Target");
        target.SetPosition({0.0f, 8.0f});
        rig.control->player = &target;
    });
    t.engine.LoadSceneNow("Weather");
    rig.control->SetBackgroundCam(type);
    rig.control->StartCam(100.0f);
    t.Run(static_cast<int>(seconds * 60.0f));
    if (!weather)
        for (ParticleEffect* e : rig.control->backgroundEffects) e->object().SetActive(false);
    backend->Draw(t.engine);
    std::string path = t.dir.File("shot.png");
    std::string error;
    EXPECT_TRUE(backend->SaveScreenshot(path, &error)) << error;
    if (const char* keep = std::getenv("HANDHOLD_WEATHER_SHOTS"); keep != nullptr && !keepAs.empty())
        std::filesystem::copy_file(path, std::string(keep) + "/" + keepAs, std::filesystem::copy_options::overwrite_existing);
    return test::ReadPng(path);
}

int Differing(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
    return n;
}

TEST(WeatherLook, EachWeatherHasItsSkyColourAndParticlesOfItsOwn) {
    const char* names[] = {"weather_0_sunny.png", "weather_1_rain.png", "weather_2_autumn.png", "weather_3_snow.png"};
    const float seconds[] = {1.0f, 1.0f, 2.5f, 12.0f};  // into each effect: bursts at once, snow builds up
    std::vector<Image> shots;
    for (int type = 0; type < 4; ++type) {
        shots.push_back(DrawWeather(type, seconds[type], true, names[type]));
        const Image& s = shots.back();
        ASSERT_EQ(s.w, 540);
        // The particles themselves: the same moment with the effects hidden.
        const Image bare = DrawWeather(type, seconds[type], false, "");
        EXPECT_GT(Differing(s, bare), 3000) << "weather " << type << " shows too little";
    }
    const Color colours[] = {Color::Hex(0x8ec9f0), Color::Hex(0x7d8fa6), Color::Hex(0xf2b27a), Color::Hex(0xc9d3e6)};
    for (int type = 0; type < 4; ++type) {
        // Beside the wall (x < -3 units) the sky shows the weather's colour between the clouds.
        int sky = 0;
        for (int y = 0; y < 960; y += 8) sky += shots[static_cast<size_t>(type)].At(4, y) == Hex(colours[type]);
        EXPECT_GT(sky, 40) << type;
        for (int other = type + 1; other < 4; ++other)
            EXPECT_GT(Differing(shots[static_cast<size_t>(type)], shots[static_cast<size_t>(other)]), 20000) << type << " vs " << other;
    }
}

}  // namespace
}  // namespace hh
