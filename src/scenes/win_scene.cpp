#include "scenes/win_scene.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/video/button.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "scenes/character_rig.hpp"
#include "scenes/effects_rig.hpp"
#include "scenes/screen_parts.hpp"
#include "scenes/sound_rig.hpp"
#include "scenes/win_scene_dancer.hpp"
#include "ui/pad_focus.hpp"
#include "winparty/light_sweep.hpp"
#include "winparty/party_back_key.hpp"
#include "winparty/party_music.hpp"
#include "winparty/win_control.hpp"

namespace hh {

namespace {

// --- Editor-set values of the dance party (world units are metres, y up) ---------------------
//
// The view is at least 10 wide and 17.8 high (a 540x960 screen shows exactly that), centred
// on the origin. Six tiers of seven places fill it from the dance floor at the bottom to under
// the disco ball; the back button keeps the top-left corner.

// 126 dancing bodies, none fast or thin-walled: half the solver passes and no continuous
// collision keep the party's frame cheap; the dances look the same.
constexpr SolverSettings kPartySolver{4, 2, false};
constexpr float kViewWidth = 10.0f;
constexpr float kViewHeight = 17.78f;
constexpr Vec2 kCameraAt{0.0f, 0.0f};
constexpr Color kBackdropColor = Color::Hex(0x1a1428);
// Sorting layers, back to front: the tiers, the light beams over them, the dancers, the disco
// ball and the effects ("WinEffect" from the pool) in front.
constexpr const char* kStageLayer = "Stage";
constexpr const char* kLightLayer = "Lights";
constexpr const char* kBallLayer = "Ball";
const char* const kSortingLayers[] = {kStageLayer, kLightLayer, kDancerLayer, kBallLayer, "Front"};

// One dancer every half second: the whole cast is out after 21 s.
constexpr float kDisplaySpeed = 2.0f;
constexpr int kDancerCount = 42;
// The places: kColumns across each of kRows tiers, the lowest on the dance floor.
constexpr int kColumns = 7;
constexpr int kRows = 6;
constexpr float kColumnPitch = 1.35f;  // a dancer with its arms out is 1.2 across
constexpr float kRowPitch = 2.45f;     // a dancer is 1.4 high: room for a hop under the next tier
constexpr float kFirstFloorTop = -7.3f;
// Tiers sit a little to the left and to the right by turns, so heads do not line up in columns.
constexpr float kRowStagger = 0.15f;

// A tier: a strip of dance floor (one row of its squares, half a metre), solid, wide enough to
// cross a landscape window too.
constexpr Vec2 kTierSize{40.0f, 0.5f};
// Under the lowest tier the dance floor runs off the bottom of the view, a tall window's too.
constexpr Vec2 kDanceFloorSize{40.0f, 12.0f};
// Invisible walls just outside the view keep every dancer in it, and low invisible dividers
// between neighbouring places give each dancer a booth: a spin or a hop that lands askew never
// carries it into the next one.
constexpr float kSideWallX = 5.3f;
constexpr Vec2 kSideWallSize{0.6f, 40.0f};
constexpr Vec2 kDividerSize{0.1f, 1.2f};

// The disco ball hangs from the top edge of the view over the middle (x, and how far above the
// edge its string starts). Four spotlights hang from the same edge beside it and sweep their
// beams to and fro across the stage, each out of step with the others.
constexpr Vec2 kDiscoBall{0.0f, 0.01f};
constexpr float kDiscoBallScale = 1.0f;
struct Spot {
    Vec2 at;
    float degrees;  // the beam points down, turned this far (counter-clockwise) mid-sweep
    float phase;    // of a sweep
};
constexpr Spot kSpots[] = {{{-4.2f, 0.01f}, 24.0f, 0.0f},
                           {{4.2f, 0.01f}, -24.0f, 0.5f},
                           {{-1.8f, 0.01f}, 10.0f, 0.25f},
                           {{1.8f, 0.01f}, -10.0f, 0.75f}};
constexpr float kSpotSwing = 16.0f;   // degrees either side
constexpr float kSpotPeriod = 5.0f;   // seconds there and back
constexpr float kSpotScale = 2.4f;    // the beams reach the dance floor
constexpr Color kSpotColor{1.0f, 1.0f, 1.0f, 0.55f};

// The back button in the top-left corner, like the menu button of the climb (reference pixels,
// 1080x1920 canvas, y up).
constexpr Rect kBackButton{36, 1744, 150, 150};

// The music bed, under the fanfare of each new dancer.
constexpr float kMusicVolume = 0.5f;

std::string Art(const char* name) { return AssetPath(std::string("art/png/") + name + ".png"); }

SpriteRenderer& Renderer(SceneObject& o) { return *o.GetComponent<SpriteRenderer>(); }

// The camera; returns the height of the view's top edge (world).
float BuildCamera(Engine& e) {
    SceneObject& o = e.CreateObject("Main Camera");
    o.SetPosition(kCameraAt);
    Camera& camera = o.AddComponent<Camera>();
    camera.SetSortingLayers({std::begin(kSortingLayers), std::end(kSortingLayers)});
    camera.backgroundColor = kBackdropColor;
    // The whole stage in view on any screen: 10 wide, or more where the screen is wider.
    const Vec2 screen = e.input().screenSize();
    const float fitWidth = screen.x > 0.0f ? kViewWidth * 0.5f * screen.y / screen.x : 0.0f;
    camera.orthographicSize = std::max(kViewHeight * 0.5f, fitWidth);
    return kCameraAt.y + camera.orthographicSize;
}

SceneObject& Solid(Engine& e, const std::string& name, Vec2 centre, Vec2 size, const std::shared_ptr<Sprite>& art) {
    SceneObject& o = art ? e.CreateSpriteObject(name, art) : e.CreateObject(name);
    o.SetPosition(centre);
    if (art) {
        SpriteRenderer& sr = Renderer(o);
        sr.drawMode = SpriteDrawMode::Tiled;
        sr.SetSize(size);
        sr.sortingLayerName = kStageLayer;
    }
    o.AddComponent<BoxCollider>(size);
    return o;
}

Vec2 PlaceFloor(int row, int column) {
    const float shift = row % 2 == 1 ? kRowStagger : -kRowStagger;
    return {(static_cast<float>(column) - (kColumns - 1) * 0.5f) * kColumnPitch + shift,
            kFirstFloorTop + static_cast<float>(row) * kRowPitch};
}

void BuildStage(Engine& e, float viewTop) {
    const auto floorArt = e.assets().LoadSprite(Art("party_floor"));
    Solid(e, "DanceFloor", {0.0f, kFirstFloorTop - kDanceFloorSize.y * 0.5f}, kDanceFloorSize, floorArt);
    for (int row = 1; row < kRows; ++row)
        Solid(e, "Tier " + std::to_string(row), {0.0f, PlaceFloor(row, 0).y - kTierSize.y * 0.5f}, kTierSize, floorArt);
    for (int row = 0; row < kRows; ++row)
        for (int column = 1; column < kColumns; ++column) {
            const Vec2 between = (PlaceFloor(row, column - 1) + PlaceFloor(row, column)) * 0.5f;
            Solid(e, "Divider " + std::to_string(row) + "." + std::to_string(column),
                  {between.x, between.y + kDividerSize.y * 0.5f}, kDividerSize, nullptr);
        }
    Solid(e, "WallLeft", {-kSideWallX, 0.0f}, kSideWallSize, nullptr);
    Solid(e, "WallRight", {kSideWallX, 0.0f}, kSideWallSize, nullptr);

    // The ball's pivot is the top of its string; the lamps' is the lamp.
    const auto spotArt = e.assets().LoadSprite(Art("spotlight"), Sprite::kDefaultPixelsPerUnit, {0.5f, 1.0f});
    int n = 0;
    for (const Spot& spot : kSpots) {
        SceneObject& o = e.CreateSpriteObject("Spotlight " + std::to_string(n++), spotArt);
        o.SetPosition({spot.at.x, viewTop + spot.at.y});
        o.SetLocalRotation(spot.degrees);
        o.SetLocalScale({kSpotScale, kSpotScale});
        Renderer(o).sortingLayerName = kLightLayer;
        Renderer(o).color = kSpotColor;
        LightSweep& sweep = o.AddComponent<LightSweep>();
        sweep.centreDegrees = spot.degrees;
        sweep.swingDegrees = kSpotSwing;
        sweep.period = kSpotPeriod;
        sweep.phase = spot.phase;
    }
    SceneObject& ball =
        e.CreateSpriteObject("DiscoBall", e.assets().LoadSprite(Art("disco_ball"), Sprite::kDefaultPixelsPerUnit, {0.5f, 1.0f}));
    ball.SetPosition({kDiscoBall.x, viewTop + kDiscoBall.y});
    ball.SetLocalScale({kDiscoBallScale, kDiscoBallScale});
    Renderer(ball).sortingLayerName = kBallLayer;
}

void BuildCast(Engine& e, WinControl& control) {
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const Vec2 floor = PlaceFloor(row, column);
            control.winPositions.push_back({floor.x, floor.y + DancerStandHeight(), 0.0f});
        }
    const CharacterArt art = LoadCharacterArt(e);
    for (int k = 0; k < kDancerCount; ++k) {
        // Built on the places in order; each is moved to a place of its own when it is shown.
        const Vec3 at = control.winPositions[static_cast<size_t>(k) % control.winPositions.size()];
        const std::string name = "Dancer " + std::to_string(k);
        control.winPlayers.push_back(&BuildDancer(e, name, {at.x, at.y}, k % 2, art.parts, k * kDancerDrawOrders));
    }
}

void BuildMusic(Engine& e) {
    SceneObject& o = e.CreateObject("PartyMusic");
    AudioSource& source = o.AddComponent<AudioSource>();
    std::string error;
    source.clip = AudioClip::LoadWav(AssetPath("sound/party_loop.wav"), error);
    if (!source.clip) e.log().Write("party: no music: " + error);
    source.loop = true;
    source.volume = kMusicVolume;
    o.AddComponent<PartyMusic>().music = &source;
}

}  // namespace

void BuildWinScene(Engine& e) {
    e.physics().SetSolver(kPartySolver);
    BuildStage(e, BuildCamera(e));

    // The scene's own sound player and effects pool; WinControl's start step sets the one's
    // switch and builds the other's objects, after every creation step of the scene.
    BuildSoundPlayer(e);
    BuildPartyEffects(e);

    SceneObject& controlObject = e.CreateObject("WinControl");
    WinControl& control = controlObject.AddComponent<WinControl>();
    control.displaySpeed = kDisplaySpeed;
    BuildCast(e, control);
    controlObject.AddComponent<PartyBackKey>().control = &control;
    controlObject.AddComponent<PadFocus>();  // the back button, for a controller

    // After WinControl: its start step reads the switch that WinControl's start step sets.
    BuildMusic(e);

    Button& back = AddButton(e, "buttonBack", nullptr, kBackButton, "button_square_red", [&control] { control.BackToMain(); });
    AddIcon(e, back, "icon_back");
}

}  // namespace hh
