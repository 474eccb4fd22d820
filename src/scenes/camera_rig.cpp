#include "scenes/camera_rig.hpp"

#include <array>
#include <string>

#include "camera/camera_control.hpp"
#include "camera/counter_control.hpp"
#include "camera/play_when_shown.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {

namespace {

// Every editor-set value of the camera and its scenery, in world units (metres) unless noted.
constexpr float kCameraDepth = -10.0f;              // the camera sits in front of the scene
constexpr Vec3 kCamOffset{0.0f, -2.5f, 10.0f};      // view centre 2.5 above the climber's body
constexpr Vec2 kCameraStart{0.0f, 3.5f};            // where the follow settles on the start pose
constexpr std::array<Color, 4> kWeatherColors = {   // sunny, rain, autumn wind, snow
    Color::Hex(0x8ec9f0), Color::Hex(0x7d8fa6), Color::Hex(0xf2b27a), Color::Hex(0xc9d3e6)};

constexpr int kCounterCount = 3;
constexpr int kDigitPlaces = 5;
constexpr float kDigitSpacing = 0.45f;     // between digit places, units on the right
// The counter stands at x = -3.4, behind the left side post (-3.6 to -3.0, drawn in front), so
// the digits go on the wall to its right: units at -1.45, the thousands (5000 m at most) at -2.8.
constexpr float kUnitsX = 1.95f;
constexpr float kDigitScale = 1.0f;
constexpr Color kMetreColor{1.0f, 1.0f, 1.0f, 0.9f};
constexpr int kMarkerOrder = 10;           // over anything else on "Markers" (the goal banner)

// Clouds: one pattern repeated every kCloudPeriod across, so the drift's wrap from -11 to 11
// (a jump of 22) is seamless; it spans the 20-unit cloud step plus the view above and below.
constexpr float kCloudPeriod = 22.0f;
struct CloudSpot { int image; Vec2 at; float scale; };
// Most spots sit in the sky beside the wall (|x| from 3.5 to 5.5 of a 10-wide view); the rest
// show above the wall's top and below the floor. x is where the drift starts them.
constexpr std::array<CloudSpot, 12> kCloudSpots = {{
    {1, {-4.6f, -6.0f}, 0.9f}, {2, {4.4f, -2.0f}, 0.8f},  {3, {-4.2f, 2.5f}, 0.9f},
    {1, {4.8f, 7.0f}, 0.8f},   {2, {-4.8f, 11.0f}, 0.9f}, {3, {4.2f, 15.5f}, 1.0f},
    {1, {-4.4f, 20.0f}, 0.8f}, {2, {4.6f, 24.0f}, 0.9f},  {3, {-4.0f, 28.5f}, 1.0f},
    {1, {4.4f, 33.0f}, 0.9f},  {2, {-9.5f, 5.0f}, 1.0f},  {3, {9.0f, 18.0f}, 1.0f}}};
constexpr Color kCloudColor{1.0f, 1.0f, 1.0f, 0.95f};

// Travelling wall section: plywood 6 wide covering from 10 below to 50 above its shift, so the
// view (17.8 high on a 540x960 screen) never sees past it between 25-unit steps.
constexpr Vec2 kWallSectionSize{6.0f, 60.0f};
constexpr float kWallSectionCentre = 20.0f;

// The weathers sit on the camera, so they fill the view wherever it is.
constexpr float kViewTop = 9.2f;  // a little above the top edge of a 540x960 view

std::string Art(const std::string& name) { return ArtPath(name); }

SceneObject& BuildCounter(Engine& engine, int index, const std::array<std::shared_ptr<Sprite>, 10>& digits) {
    SceneObject& counter = engine.CreateObject("Counter " + std::to_string(index));
    CounterControl& control = counter.AddComponent<CounterControl>();
    control.numSprites.assign(digits.begin(), digits.end());
    counter.SetLocalScale({kDigitScale, kDigitScale});
    for (int k = 0; k < kDigitPlaces; ++k) {
        SceneObject& place = engine.CreateSpriteObject("Digit " + std::to_string(k), digits[0], &counter);
        place.SetLocalPosition({kUnitsX - static_cast<float>(k) * kDigitSpacing, 0.0f});
        SpriteRenderer* sr = place.GetComponent<SpriteRenderer>();
        sr->sortingLayerName = "Markers";
        sr->sortingOrder = kMarkerOrder;
        sr->color = Color::Clear();
        control.numSRs.push_back(sr);
    }
    SceneObject& metre = engine.CreateSpriteObject("Metre", engine.assets().LoadSprite(Art("digit_m")), &counter);
    metre.SetLocalPosition({kUnitsX + kDigitSpacing, 0.0f});
    SpriteRenderer* m = metre.GetComponent<SpriteRenderer>();
    m->sortingLayerName = "Markers";
    m->sortingOrder = kMarkerOrder;
    m->color = kMetreColor;
    return counter;
}

SceneObject& BuildClouds(Engine& engine) {
    SceneObject& clouds = engine.CreateObject("Clouds");
    const std::array<std::shared_ptr<Sprite>, 3> images = {engine.assets().LoadSprite(Art("cloud_1")),
                                                           engine.assets().LoadSprite(Art("cloud_2")),
                                                           engine.assets().LoadSprite(Art("cloud_3"))};
    int n = 0;
    for (const float repeat : {-kCloudPeriod, 0.0f, kCloudPeriod}) {
        for (const CloudSpot& spot : kCloudSpots) {
            SceneObject& c = engine.CreateSpriteObject("Cloud " + std::to_string(n++),
                                                       images[static_cast<size_t>(spot.image - 1)], &clouds);
            c.SetLocalPosition({spot.at.x + repeat, spot.at.y});
            c.SetLocalScale({spot.scale, spot.scale});
            SpriteRenderer* sr = c.GetComponent<SpriteRenderer>();
            sr->sortingLayerName = "Sky";
            sr->color = kCloudColor;
        }
    }
    return clouds;
}

SceneObject& BuildWallSection(Engine& engine) {
    SceneObject& wall = engine.CreateObject("ClimbWallSection");
    SceneObject& tiles = engine.CreateSpriteObject("Plywood", engine.assets().LoadSprite(Art("wall_tile")), &wall);
    tiles.SetLocalPosition({0.0f, kWallSectionCentre});
    SpriteRenderer* sr = tiles.GetComponent<SpriteRenderer>();
    sr->drawMode = SpriteDrawMode::Tiled;
    sr->SetSize(kWallSectionSize);
    sr->sortingLayerName = "Wall";
    sr->sortingOrder = -1;  // under the level's own wall where both are drawn
    return wall;
}

ParticleEffect& AddWeather(Engine& engine, SceneObject& camera, const char* name, Vec2 at, const char* art) {
    SceneObject& o = engine.CreateObject(name, &camera);
    o.SetLocalPosition(at);
    ParticleEffect& e = o.AddComponent<ParticleEffect>();
    e.playOnAwake = false;
    e.loop = false;
    e.space = SimulationSpace::Local;  // particles ride with the view
    e.shape = ParticleShape::Box;
    e.sprite = engine.assets().LoadSprite(Art(art));
    e.sortingLayerName = "Weather";
    return e;
}

// A light, looping layer under a weather's bursts, so the weather reads between them too. It is
// a child of the burst effect's object and starts each time that object is shown.
ParticleEffect& AddAmbient(Engine& engine, ParticleEffect& weather, const char* name, const char* art) {
    SceneObject& o = engine.CreateObject(name, &weather.object());
    ParticleEffect& e = o.AddComponent<ParticleEffect>();
    e.playOnAwake = false;
    e.loop = true;
    e.space = SimulationSpace::Local;
    e.shape = ParticleShape::Box;
    e.boxSize = weather.boxSize;
    e.direction = weather.direction;
    e.sprite = engine.assets().LoadSprite(Art(art));
    e.sortingLayerName = "Weather";
    o.AddComponent<PlayWhenShown>();
    return e;
}

// 0, sunny: a burst of sparkles over the whole view, with warm dust motes always drifting up.
ParticleEffect& BuildSunny(Engine& engine, SceneObject& camera) {
    ParticleEffect& e = AddWeather(engine, camera, "Weather Sunny", {0.0f, 0.0f}, "sparkle");
    e.boxSize = {10.0f, 16.0f};
    e.maxParticles = 128;
    e.duration = 3.0f;
    e.emissionRate = 16.0f;
    e.bursts = {{0.0f, 50}};
    e.lifetimeMin = 1.5f, e.lifetimeMax = 3.0f;
    e.speedMin = 0.1f, e.speedMax = 0.5f;
    e.direction = 90.0f, e.spread = 120.0f;
    e.sizeMin = 0.35f, e.sizeMax = 0.8f;
    e.endSizeScale = 0.4f;
    e.startColor = Color::White();
    e.endColor = Color::Hex(0xffe066, 0.0f);

    ParticleEffect& motes = AddAmbient(engine, e, "Dust Motes", "dust_mote");
    motes.boxSize = {10.0f, 17.0f};
    motes.maxParticles = 64;
    motes.emissionRate = 6.0f;
    motes.lifetimeMin = 4.0f, motes.lifetimeMax = 7.0f;
    motes.speedMin = 0.15f, motes.speedMax = 0.4f;
    motes.spread = 60.0f;
    motes.sizeMin = 0.18f, motes.sizeMax = 0.32f;
    motes.startColor = Color::Hex(0xffd88a, 0.95f);
    motes.endColor = Color::Hex(0xffd88a, 0.0f);
    return e;
}

// 1, rain: a dense shower falling fast, slanted a little to the left.
ParticleEffect& BuildRain(Engine& engine, SceneObject& camera) {
    ParticleEffect& e = AddWeather(engine, camera, "Weather Rain", {1.5f, kViewTop}, "raindrop");
    e.boxSize = {13.0f, 0.5f};
    e.maxParticles = 512;
    e.duration = 4.0f;
    e.emissionRate = 160.0f;
    e.bursts = {{0.0f, 60}};
    e.lifetimeMin = 1.1f, e.lifetimeMax = 1.3f;
    e.speedMin = 14.0f, e.speedMax = 18.0f;
    e.direction = -100.0f, e.spread = 4.0f;
    e.sizeMin = 0.22f, e.sizeMax = 0.32f;
    e.startColor = Color::Hex(0xd8ecff, 0.9f);
    e.endColor = Color::Hex(0xd8ecff, 0.6f);

    ParticleEffect& drizzle = AddAmbient(engine, e, "Drizzle", "raindrop");
    drizzle.maxParticles = 64;
    drizzle.emissionRate = 30.0f;
    drizzle.lifetimeMin = 1.3f, drizzle.lifetimeMax = 1.5f;
    drizzle.speedMin = 12.0f, drizzle.speedMax = 14.0f;
    drizzle.spread = 4.0f;
    drizzle.sizeMin = 0.2f, drizzle.sizeMax = 0.28f;
    drizzle.startColor = Color::Hex(0xd8ecff, 0.8f);
    drizzle.endColor = Color::Hex(0xd8ecff, 0.5f);
    return e;
}

// 2, autumn wind: a gust of red leaves blowing in from the right and across, sinking slowly,
// with a few maple leaves always drifting through.
ParticleEffect& BuildAutumn(Engine& engine, SceneObject& camera) {
    ParticleEffect& e = AddWeather(engine, camera, "Weather Autumn", {6.0f, 2.0f}, "leaf_2");
    e.boxSize = {0.5f, 15.0f};
    e.maxParticles = 80;
    e.duration = 3.0f;
    e.emissionRate = 10.0f;
    e.bursts = {{0.0f, 12}};
    e.lifetimeMin = 4.0f, e.lifetimeMax = 5.5f;
    e.speedMin = 2.5f, e.speedMax = 4.0f;
    e.direction = 185.0f, e.spread = 30.0f;
    e.sizeMin = 0.45f, e.sizeMax = 0.75f;
    e.gravityModifier = 0.03f;
    e.startColor = Color::White();
    e.endColor = Color{1.0f, 1.0f, 1.0f, 0.0f};

    ParticleEffect& drift = AddAmbient(engine, e, "Maple Leaves", "leaf_1");
    drift.maxParticles = 16;
    drift.emissionRate = 1.5f;
    drift.lifetimeMin = 5.0f, drift.lifetimeMax = 6.0f;
    drift.speedMin = 1.8f, drift.speedMax = 2.6f;
    drift.spread = 30.0f;
    drift.sizeMin = 0.45f, drift.sizeMax = 0.65f;
    drift.gravityModifier = 0.02f;
    drift.startColor = Color::White();
    drift.endColor = Color{1.0f, 1.0f, 1.0f, 0.2f};
    return e;
}

// 3, snow: a gentle snowfall that loops on its own while this background is shown.
ParticleEffect& BuildSnow(Engine& engine, SceneObject& camera) {
    ParticleEffect& e = AddWeather(engine, camera, "Weather Snow", {0.0f, kViewTop}, "snowflake");
    e.loop = true;
    e.duration = 5.0f;
    e.boxSize = {11.0f, 0.5f};
    e.maxParticles = 256;
    e.emissionRate = 14.0f;
    e.lifetimeMin = 15.0f, e.lifetimeMax = 18.0f;
    e.speedMin = 0.9f, e.speedMax = 1.4f;
    e.direction = -90.0f, e.spread = 40.0f;
    e.sizeMin = 0.15f, e.sizeMax = 0.35f;
    e.startColor = Color::White();
    e.endColor = Color{1.0f, 1.0f, 1.0f, 0.4f};
    e.object().AddComponent<PlayWhenShown>();

    // The view is already full of snow when it is shown; these fade out as the fall from the
    // top takes over (about 12 s to cross the view).
    ParticleEffect& settled = AddAmbient(engine, e, "Snow In View", "snowflake");
    settled.object().SetLocalPosition({0.0f, -kViewTop});
    settled.loop = false;
    settled.duration = 1.0f;
    settled.boxSize = {11.0f, 17.0f};
    settled.maxParticles = 96;
    settled.emissionRate = 0.0f;
    settled.bursts = {{0.0f, 90}};
    settled.lifetimeMin = 6.0f, settled.lifetimeMax = 13.0f;
    settled.speedMin = e.speedMin, settled.speedMax = e.speedMax;
    settled.spread = e.spread;
    settled.sizeMin = e.sizeMin, settled.sizeMax = e.sizeMax;
    settled.startColor = Color::White();
    settled.endColor = Color{1.0f, 1.0f, 1.0f, 0.0f};
    return e;
}

}  // namespace

CameraRig BuildCameraRig(Engine& engine) {
    CameraRig rig;
    SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.SetPosition(kCameraStart);
    cameraObject.SetDepth(kCameraDepth);
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetSortingLayers({std::begin(kMainSortingLayers), std::end(kMainSortingLayers)});
    camera.backgroundColor = kWeatherColors[0];

    CameraControl& control = cameraObject.AddComponent<CameraControl>();
    control.camOffset = kCamOffset;
    control.cam = &camera;
    control.bgColor.assign(kWeatherColors.begin(), kWeatherColors.end());
    control.backgroundEffects = {&BuildSunny(engine, cameraObject), &BuildRain(engine, cameraObject),
                                 &BuildAutumn(engine, cameraObject), &BuildSnow(engine, cameraObject)};

    std::array<std::shared_ptr<Sprite>, 10> digits;
    for (int d = 0; d < 10; ++d) digits[static_cast<size_t>(d)] = engine.assets().LoadSprite(Art("digit_" + std::to_string(d)));
    for (int i = 0; i < kCounterCount; ++i) {
        SceneObject& counter = BuildCounter(engine, i, digits);
        control.counters.push_back(&counter);
        rig.counters.push_back(&counter);
    }

    rig.clouds = &BuildClouds(engine);
    rig.climbWall = &BuildWallSection(engine);
    control.clouds = rig.clouds;
    control.climbWall = rig.climbWall;
    rig.camera = &cameraObject;
    rig.control = &control;
    return rig;
}

}  // namespace hh
