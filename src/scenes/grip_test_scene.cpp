#include "scenes/grip_test_scene.hpp"

#include <string>

#include "devtools/camera_nudge.hpp"
#include "devtools/grip_pool.hpp"
#include "devtools/swing_test.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "scenes/screen_parts.hpp"

namespace hh {

namespace {

// World units are metres. The view shows the whole window (p - 14 to p + 14) and a little more.
constexpr float kViewHalfHeight = 16.0f;
constexpr Color kSky = Color::Hex(0x31'4D'79);
// Main grips are drawn large, intermediate ones small and tinted, so the two rings read apart.
constexpr float kMainGripSize = 1.0f;
constexpr float kIntermediateGripSize = 0.6f;
constexpr Color kIntermediateTint = Color::Hex(0xffd27a);
// A fixed ruler beside the grips, a mark every 2.5 units (longer every 10), so a camera move
// shows on screen.
constexpr float kRulerX = -3.0f;
constexpr float kRulerFrom = -60.0f;
constexpr float kRulerTo = 160.0f;
constexpr Vec2 kMinorMark{0.4f, 0.06f};
constexpr Vec2 kMajorMark{1.0f, 0.1f};
constexpr Color kRulerColor = Color::Hex(0xc8d2e6);
// The swing body: a kinematic block right of the centre line, so it hangs where it is put.
constexpr Vec2 kSwingAt{3.0f, 0.0f};
constexpr Vec2 kSwingSize{0.5f, 2.0f};
constexpr Color kSwingColor = Color::Hex(0x8fd18a);
// Labels, in reference pixels (1080x1920 canvas).
constexpr Rect kTitle{40, 1780, 1000, 100};
constexpr Rect kHelp{40, 1700, 1000, 80};
constexpr Rect kCameraText{40, 40, 600, 80};
constexpr float kCameraStep = 2.5f;  // one intermediate spacing per press

std::string Art(const char* name) { return AssetPath(std::string("art/png/") + name + ".png"); }

SceneObject& MakeGrip(Engine& e, const std::string& name, const char* art, float size, Color tint) {
    SceneObject& grip = e.CreateSpriteObject(name, e.assets().LoadSprite(Art(art)));
    grip.SetTag("Grip");
    SpriteRenderer& sr = *grip.GetComponent<SpriteRenderer>();
    sr.SetSize({size, size});
    sr.color = tint;
    sr.sortingOrder = 1;
    return grip;
}

void BuildRuler(Engine& e) {
    const auto mark = Sprite::Solid(kRulerColor);
    int i = 0;
    for (float y = kRulerFrom; y <= kRulerTo; y += kCameraStep, ++i) {
        SceneObject& o = e.CreateSpriteObject("Ruler", mark);
        const bool major = i % 4 == 0;
        const Vec2 size = major ? kMajorMark : kMinorMark;
        o.SetPosition({kRulerX + size.x / 2, y});
        o.GetComponent<SpriteRenderer>()->SetSize(size);
    }
}

}  // namespace

void BuildGripTestScene(Engine& e) {
    SceneObject& cameraObject = e.CreateObject("Main Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = kViewHalfHeight;
    camera.backgroundColor = kSky;
    CameraNudge& nudge = cameraObject.AddComponent<CameraNudge>();
    nudge.step = kCameraStep;

    BuildRuler(e);

    GripPool& pool = e.CreateObject("GripPool").AddComponent<GripPool>();
    pool.camTrans = &cameraObject;
    for (int i = 0; i < GripPool::kMainGrips; ++i)
        pool.grips.push_back(&MakeGrip(e, "Grip " + std::to_string(i), "hold_1", kMainGripSize, Color::White()));
    for (int i = 0; i < GripPool::kIntermediateGrips; ++i)
        pool.gripListB.push_back(&MakeGrip(e, "GripB " + std::to_string(i), "hold_4", kIntermediateGripSize, kIntermediateTint));

    SceneObject& swing = e.CreateSpriteObject("Swing", Sprite::Solid(kSwingColor));
    swing.SetPosition(kSwingAt);
    swing.GetComponent<SpriteRenderer>()->SetSize(kSwingSize);
    RigidBody& body = swing.AddComponent<RigidBody>(BodyType::Kinematic);
    swing.AddComponent<BoxCollider>().SetSize(kSwingSize);
    swing.AddComponent<SwingTest>().rb = &body;

    AddLabel(e, "title", nullptr, kTitle, "GRIP TEST", OnArt(64)).anchor = UiAnchor::Top;
    AddLabel(e, "help", nullptr, kHelp, "PgUp/PgDn or wheel: camera   Up/Down: grips   L: game", OnArt(36)).anchor =
        UiAnchor::Top;
    nudge.readout = &AddLabel(e, "cameraHeight", nullptr, kCameraText, "", OnArt(44, TextAlignX::Left));
    nudge.readout->anchor = UiAnchor::Bottom;
}

}  // namespace hh
