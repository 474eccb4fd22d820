#include "scenes/main_scene.hpp"

#include <string>
#include <vector>

#include "camera/camera_control.hpp"
#include "camera/player_shadow.hpp"
#include "climb/climb_recorder.hpp"
#include "climb/game_control.hpp"
#include "climber/floor_control.hpp"
#include "climber/wall_control.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "platform/video/text_label.hpp"
#include "scenes/aim_rig.hpp"
#include "scenes/camera_rig.hpp"
#include "scenes/character_rig.hpp"
#include "scenes/climber_rig.hpp"
#include "scenes/dev_rig.hpp"
#include "scenes/effects_rig.hpp"
#include "scenes/ghost_rig.hpp"
#include "scenes/save_notice.hpp"
#include "scenes/screens.hpp"
#include "scenes/sound_rig.hpp"
#include "ui/timer.hpp"

namespace hh {

namespace {

// --- Editor-set values of the main scene, all in one place (world units are metres) ---------

// Percentage chance that a pair of holds shows only one of them.
constexpr float kGripChance = 35.0f;
// The ring of grips, bottom to top: true is a pair (two holds at x +-2), false a single hold.
// Sixteen grips, exactly the window's slots; position 9 is the start grip.
constexpr bool kGripRing[16] = {true, false, true, false, false, true, false, true,
                                true, false, true, false, false, true, false, true};
// A hold: its drawn size and the radius of its trigger collider (generous, so that a hand that
// brushes the hold catches it).
constexpr float kHoldSize = 0.5f;
constexpr float kHoldRadius = 0.32f;
// The wall is 6 wide; side walls stand just outside it and reach far above the highest level.
constexpr float kSideWallX = 3.3f;
constexpr Vec2 kSideWallSize{0.6f, 10000.0f};  // from the floor (0) up
constexpr float kSideWallCentreY = 5000.0f;
// The floor's top is at height 0.
constexpr Vec2 kFloorSize{12.0f, 1.5f};
// The goal: a trigger band across the wall at the level's height.
constexpr Vec2 kGoalTrigger{6.0f, 1.2f};
constexpr Vec2 kGoalDrawn{6.0f, 1.5f};
// Backdrop drawn a little wider than the wall, as its frame.
constexpr Vec2 kBackdropUnit{1.12f, 1.0f};
// The shadow figure lies on the wall, down and to the right of the climber.
constexpr Vec3 kShadowOffset{0.18f, -0.18f, 0.0f};
// Where the camera aims relative to the climber: 2.5 units above it.
constexpr Vec3 kCamOffset{0.0f, -2.5f, 0.0f};
// The timer's label at the top of the screen (reference pixels, 1080x1920 canvas).
constexpr Rect kTimerRect{290.0f, 1700.0f, 500.0f, 150.0f};
constexpr float kTimerFontSize = 110.0f;
// Below the floor: solid ground, so the view under a low camera shows earth, not more wall.
constexpr Vec2 kGroundSize{14.0f, 30.0f};
constexpr unsigned kGroundColor = 0x4a3b2f;
constexpr float kArtPixelsPerUnit = 128.0f;
constexpr const char* kHoldArt[] = {"hold_1", "hold_2", "hold_3", "hold_4", "hold_5", "hold_6"};

std::string Art(const char* name) { return ArtPath(name); }

SpriteRenderer& Renderer(SceneObject& o) { return *o.GetComponent<SpriteRenderer>(); }

SceneObject& MakeHold(Engine& e, const std::string& name, int art, SceneObject* parent) {
    SceneObject& hold = e.CreateSpriteObject(name, e.assets().LoadSprite(Art(kHoldArt[art % 6])), parent);
    hold.SetTag("Grip");
    SpriteRenderer& sr = Renderer(hold);
    sr.SetSize({kHoldSize, kHoldSize});
    sr.sortingLayerName = "Grips";
    CircleCollider& c = hold.AddComponent<CircleCollider>();
    c.SetRadius(kHoldRadius);
    c.SetTrigger(true);
    return hold;
}

std::vector<SceneObject*> BuildGripRing(Engine& e) {
    std::vector<SceneObject*> ring;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "Grip " + std::to_string(i);
        if (kGripRing[i]) {
            SceneObject& pair = e.CreateObject(name);
            MakeHold(e, name + " Right", i * 2, &pair);
            MakeHold(e, name + " Left", i * 2 + 1, &pair);
            ring.push_back(&pair);
        } else {
            ring.push_back(&MakeHold(e, name, i, nullptr));
        }
    }
    return ring;
}

SceneObject& BuildSideWall(Engine& e, const char* name, float x) {
    SceneObject& wall = e.CreateSpriteObject(name, e.assets().LoadSprite(Art("side_wall")));
    wall.SetPosition({x, kSideWallCentreY});
    SpriteRenderer& sr = Renderer(wall);
    sr.drawMode = SpriteDrawMode::Tiled;
    sr.SetSize(kSideWallSize);
    sr.sortingLayerName = "Front";
    wall.AddComponent<BoxCollider>().SetSize(kSideWallSize);
    wall.AddComponent<WallControl>();
    return wall;
}

}  // namespace

void BuildMainScene(Engine& e, bool devPanel) {
    SceneObject& controlObject = e.CreateObject("GameControl");
    GameControl& gc = controlObject.AddComponent<GameControl>();
    gc.gripChance = kGripChance;

    CameraRig camera = BuildCameraRig(e);
    camera.control->camOffset = kCamOffset;
    gc.cam = camera.camera;

    // Backdrop and wall: the set-up gives them the level's height.
    SceneObject& backdrop = e.CreateSpriteObject("Backdrop", e.assets().LoadSprite(Art("backdrop")));
    Renderer(backdrop).SetSize(kBackdropUnit);
    Renderer(backdrop).sortingLayerName = "Back";
    gc.backSprite = &backdrop;
    // The wall stands on the floor: its pivot is its bottom edge.
    const auto wallTile = e.assets().LoadSprite(Art("wall_tile"), kArtPixelsPerUnit, {0.5f, 0.0f});
    SceneObject& wall = e.CreateSpriteObject("ClimbwallBG", wallTile);
    Renderer(wall).drawMode = SpriteDrawMode::Tiled;
    Renderer(wall).sortingLayerName = "Wall";
    gc.ClimbwallBG = &wall;
    gc.wallSprites = {wallTile};

    BuildSideWall(e, "SideWallLeft", -kSideWallX);
    BuildSideWall(e, "SideWallRight", kSideWallX);

    const auto floorArt = e.assets().LoadSprite(Art("floor"));
    SceneObject& floor = e.CreateSpriteObject("Floor", floorArt);
    floor.SetPosition({0, -kFloorSize.y / 2});
    Renderer(floor).drawMode = SpriteDrawMode::Tiled;
    Renderer(floor).SetSize(kFloorSize);
    Renderer(floor).sortingLayerName = "Front";
    floor.AddComponent<BoxCollider>().SetSize(kFloorSize);
    floor.AddComponent<FloorControl>();
    SceneObject& ground = e.CreateSpriteObject("Ground", Sprite::Solid(Color::Hex(kGroundColor)));
    ground.SetPosition({0, -kFloorSize.y - kGroundSize.y / 2});
    Renderer(ground).SetSize(kGroundSize);
    Renderer(ground).sortingLayerName = "Front";
    Renderer(ground).sortingOrder = -1;
    gc.floor = &floor;
    gc.floorSprites = {floorArt};

    SceneObject& goal = e.CreateSpriteObject("Goal", e.assets().LoadSprite(Art("goal")));
    goal.SetTag("Finish");
    Renderer(goal).SetSize(kGoalDrawn);
    Renderer(goal).sortingLayerName = "Markers";
    BoxCollider& finish = goal.AddComponent<BoxCollider>();
    finish.SetSize(kGoalTrigger);
    finish.SetTrigger(true);
    gc.goal = &goal;

    gc.gripList = BuildGripRing(e);

    // Figures: the shadow under the climber, the climber, then the win and unlock figures.
    SceneObject& shadow = BuildFigure(e, "PlayerShadow", 0, true);
    ClimberRig rig = BuildClimberRig(e, {0, 1}, 0);
    SceneObject& winFigure = BuildFigure(e, "PlayerWin", 0, false);
    SceneObject& unlockFigure = BuildFigure(e, "PlayerUnlocked", 0, false);
    winFigure.SetActive(false);
    unlockFigure.SetActive(false);
    PlayerShadow& ps = shadow.AddComponent<PlayerShadow>();
    const FigureParts climberParts = PartsOf(rig);
    const FigureParts winParts = PartsOf(winFigure);
    const FigureParts shadowParts = PartsOf(shadow);
    for (int i = 0; i < 6; ++i) {
        ps.targetParts.push_back(climberParts.parts[i]);
        ps.winTarget.push_back(winParts.parts[i]);
        ps.shadowParts.push_back(shadowParts.parts[i]);
    }
    ps.shadowOffset = kShadowOffset;
    gc.playerActive = rig.climber;
    gc.playerShadow = &shadow;
    gc.playerWin = &winFigure;
    gc.playerUnlocked = &unlockFigure;
    camera.control->player = rig.climber;

    // The cast: the carousel and the dressers of the four figures.
    const CharacterArt cast = LoadCharacterArt(e);
    BuildCarousel(e, cast);
    AttachCharacterDress(e, gc, cast, rig, shadow, winFigure, unlockFigure);

    // The countdown, inactive until a timed level shows it.
    SceneObject& timerObject = e.CreateObject("Timer");
    TextLabel& label = timerObject.AddComponent<TextLabel>();
    label.SetRect(kTimerRect);
    label.anchor = UiAnchor::Top;  // in the top strip, with the menu button
    label.fontSize = kTimerFontSize;
    label.effect = TextEffect::Outline;
    Timer& timer = timerObject.AddComponent<Timer>();
    timer.timerText = &label;
    timerObject.SetActive(false);
    gc.timer = &timerObject;

    // The sound player and the effects pool (GameControl's set-up builds the pool's objects).
    BuildSoundPlayer(e);
    BuildMainEffects(e);

    // The aim guide, over the climber and the grip ring; the screens switch it from the
    // player's preference. Its arc stops at the side walls' inner faces.
    BuildAimGuide(e, rig, gc.gripList, &goal, kSideWallX - kSideWallSize.x / 2);

    // The best climb's keeper, after the climber so that it samples the frame's own height.
    SceneObject& recorderObject = e.CreateObject("ClimbRecorder");
    recorderObject.AddComponent<ClimbRecorder>().climber = rig.control;
    // The best climb's ghost, after the recorder (it reads the frame's splits) and before the
    // screens (the menu covers its split label).
    BuildGhost(e, cast.figures, camera.camera->GetComponent<Camera>());

    if (devPanel) BuildDevPanel(e);  // under the screens, so an open menu covers it

    // The screens go last: the UI draws in creation order, over the timer.
    BuildScreens(e);
    BuildSaveNotice(e);  // over the screens: progress that cannot be saved is said at once
}

}  // namespace hh
