#include "scenes/climber_rig.hpp"

#include <cstdio>
#include <memory>

#include "climber/grip_control.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {
namespace {

// ---- Geometry (metres, torso frame: origin at the torso centre, y up), from the art. ----
constexpr Vec2 kNeck{0.0f, 0.344f};
constexpr Vec2 kShoulderLeft{-0.195f, 0.281f};
constexpr Vec2 kShoulderRight{0.195f, 0.281f};
constexpr Vec2 kHipLeft{-0.109f, -0.328f};
constexpr Vec2 kHipRight{0.109f, -0.328f};
constexpr Vec2 kHand{0.0f, 0.5f};              // in the arm's frame (up runs shoulder to hand)
constexpr Vec2 kTorsoBox{0.5f, 0.8f};
constexpr Vec2 kHeadCentre{0.0f, 0.273f};      // in the head's frame (origin at the chin)
constexpr float kHeadRadius = 0.27f;
constexpr Vec2 kArmBox{0.16f, 0.42f};          // shoulder to wrist; the hand is the trigger
constexpr Vec2 kArmBoxOffset{0.0f, 0.23f};
constexpr Vec2 kLegBox{0.15f, 0.62f};
constexpr Vec2 kLegBoxOffset{0.0f, -0.31f};

// ---- Tuning. ----
// Masses (kg, 15 in all). The rocking pushes are fixed forces (5.5 N on the torso, 9.5 N on
// each leg), so the weight sets how far they swing the climber: this much swings it about
// half a metre each way without flinging it. The leap sets velocities, so it does not care.
constexpr float kTorsoMass = 7.2f;
constexpr float kArmMass = 1.5f;
constexpr float kLegMass = 2.1f;
// The torso's centre of mass sits low, toward the hips (m, torso frame): hanging from one hand
// the climber then leans less to the side away from that hand, so it can leap either way.
constexpr Vec2 kTorsoCentreOfMass{0.0f, -0.3f};
// Drag (Box2D damping, 1/s). The arms' drag holds the start pose with their gravity scale
// of -1 (the climber's first leap sets it to 0); the torso's angular drag stops spinning.
constexpr float kTorsoDrag = 0.05f;
constexpr float kTorsoAngularDrag = 4.0f;
constexpr float kArmStartDrag = 6.0f;
constexpr float kArmAngularDrag = 1.0f;
constexpr float kLegDrag = 0.05f;
constexpr float kLegAngularDrag = 1.5f;
// Limb hinge limits (degrees, limb rotation relative to the torso, 0 as built: arms raised,
// legs hanging). Positive is counter-clockwise: the left arm swings out to the left.
constexpr float kArmOut = 175.0f;
constexpr float kArmIn = 50.0f;
constexpr float kLegOut = 55.0f;
constexpr float kLegIn = 15.0f;
// Friction in the limb joints (N·m): it takes the flop out of the swing, so a rocking climber
// swings as one piece about its hand instead of folding at the shoulder.
constexpr float kShoulderFriction = 40.0f;
constexpr float kHipFriction = 20.0f;
// Friction of the climber's parts against walls and floor.
constexpr float kPartFriction = 0.6f;
// The hand's trigger (m): how close a hold must come to the mitt to be caught.
constexpr float kHandRadius = 0.22f;
// Leap speed along the torso's up direction (m/s).
constexpr float kUpForceAmount = 17.0f;
// Drawing order within the "Player" layer, back to front: legs, torso, head, arms.
constexpr int kOrderLeg = 1;
constexpr int kOrderTorso = 2;
constexpr int kOrderHead = 3;
constexpr int kOrderArm = 4;
// The shadow figure lies on the wall, behind grips and climber.
constexpr const char* kShadowLayer = "Wall";
constexpr int kShadowOrderBase = 50;
// The highlight glows in front of the held grip.
constexpr const char* kHighlightLayer = "Front";
// Figures without physics stand with their arms raised this far out (degrees).
constexpr float kFigureArmSpread = 25.0f;

// Sprite pivots as fractions from the bottom-left (the art gives pixels from the top-left).
constexpr Vec2 PivotFrom(float px, float py, float w, float h) { return {px / w, 1.0f - py / h}; }
constexpr Vec2 kTorsoPivot = PivotFrom(40, 56, 80, 112);
constexpr Vec2 kHeadPivot = PivotFrom(60, 111, 120, 128);
constexpr Vec2 kArmPivot = PivotFrom(20, 18, 40, 104);
constexpr Vec2 kLegPivot = PivotFrom(24, 20, 48, 112);

enum class Part { Head, Torso, Arm, Leg };

std::shared_ptr<Sprite> PartSprite(Engine& engine, int character, Part part, bool shadow) {
    static constexpr const char* kNames[] = {"head", "torso", "arm", "leg"};
    static constexpr Vec2 kPivots[] = {kHeadPivot, kTorsoPivot, kArmPivot, kLegPivot};
    char file[64];
    std::snprintf(file, sizeof file, "art/png/%s_%02d_%s.png", shadow ? "shadow" : "char", character,
                  kNames[static_cast<int>(part)]);
    return engine.assets().LoadSprite(AssetPath(file), Sprite::kDefaultPixelsPerUnit,
                                      kPivots[static_cast<int>(part)]);
}

SpriteRenderer& Draw(SceneObject& o, std::shared_ptr<Sprite> sprite, const char* layer, int order) {
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.SetSprite(std::move(sprite));
    sr.sortingLayerName = layer;
    sr.sortingOrder = order;
    return sr;
}

// An arm's art hangs from the shoulder; the arm's frame has the hand above it, so the art is
// drawn on a child turned half a turn.
void DrawArm(Engine& engine, SceneObject& arm, int character, bool shadow, const char* layer, int order) {
    SceneObject& art = engine.CreateObject(arm.name() + "Art", &arm);
    art.SetLocalRotation(180.0f);
    Draw(art, PartSprite(engine, character, Part::Arm, shadow), layer, order);
}

void AddLimbJoint(SceneObject& limb, RigidBody& torso, float lower, float upper, float friction) {
    auto joint = std::make_unique<HingeJoint>();
    // A motor that aims at standing still and may push only this hard is joint friction.
    joint->SetMotor(0.0f, friction);
    joint->SetUseMotor(true);
    joint->SetConnectedBody(&torso);
    joint->SetAnchor({0.0f, 0.0f});
    joint->SetLimits(lower, upper);
    joint->SetUseLimits(true);
    limb.Attach(std::move(joint));
}

template <class C>
C& Solid(SceneObject& o, C& collider) {
    collider.SetFriction(kPartFriction);
    o.SetTag("Player");
    return collider;
}

// A limb's body: its mass and drag, and a solid box along the limb.
RigidBody& LimbBody(SceneObject& limb, float mass, float drag, float angularDrag, Vec2 box, Vec2 boxOffset) {
    auto& body = limb.AddComponent<RigidBody>();
    body.SetMass(mass);
    body.SetLinearDrag(drag);
    body.SetAngularDrag(angularDrag);
    Solid(limb, limb.AddComponent<BoxCollider>(box)).SetOffset(boxOffset);
    return body;
}

RigidBody& Arm(Engine& engine, SceneObject& torso, RigidBody& torsoBody, const char* name, Vec2 shoulder, bool left,
               int character) {
    SceneObject& arm = engine.CreateObject(name, &torso);
    arm.SetLocalPosition(shoulder);
    DrawArm(engine, arm, character, false, "Player", kOrderArm);
    RigidBody& body = LimbBody(arm, kArmMass, kArmStartDrag, kArmAngularDrag, kArmBox, kArmBoxOffset);
    if (left)
        AddLimbJoint(arm, torsoBody, -kArmIn, kArmOut, kShoulderFriction);
    else
        AddLimbJoint(arm, torsoBody, -kArmOut, kArmIn, kShoulderFriction);

    SceneObject& hand = engine.CreateObject(left ? "HandLeft" : "HandRight", &arm);
    hand.SetLocalPosition(kHand);
    hand.AddComponent<CircleCollider>(kHandRadius).SetTrigger(true);
    auto& grip = hand.AddComponent<GripControl>();
    grip.HandName = left ? "Left" : "Right";
    grip.player = &torso;
    return body;
}

RigidBody& Leg(Engine& engine, SceneObject& torso, RigidBody& torsoBody, const char* name, Vec2 hip, bool left,
               int character) {
    SceneObject& leg = engine.CreateObject(name, &torso);
    leg.SetLocalPosition(hip);
    Draw(leg, PartSprite(engine, character, Part::Leg, false), "Player", kOrderLeg);
    RigidBody& body = LimbBody(leg, kLegMass, kLegDrag, kLegAngularDrag, kLegBox, kLegBoxOffset);
    // A left leg turning clockwise (negative) swings its foot out to the left.
    if (left)
        AddLimbJoint(leg, torsoBody, -kLegOut, kLegIn, kHipFriction);
    else
        AddLimbJoint(leg, torsoBody, -kLegIn, kLegOut, kHipFriction);
    return body;
}

}  // namespace

ClimberRig BuildClimberRig(Engine& engine, Vec2 position, int character) {
    ClimberRig rig;
    SceneObject& torso = engine.CreateObject("Climber");
    torso.SetPosition(position);
    Draw(torso, PartSprite(engine, character, Part::Torso, false), "Player", kOrderTorso);
    auto& torsoBody = torso.AddComponent<RigidBody>();
    torsoBody.SetMass(kTorsoMass);
    torsoBody.SetCenterOfMass(kTorsoCentreOfMass);
    torsoBody.SetLinearDrag(kTorsoDrag);
    torsoBody.SetAngularDrag(kTorsoAngularDrag);
    Solid(torso, torso.AddComponent<BoxCollider>(kTorsoBox));

    SceneObject& head = engine.CreateObject("Head", &torso);
    head.SetLocalPosition(kNeck);
    Draw(head, PartSprite(engine, character, Part::Head, false), "Player", kOrderHead);
    Solid(head, head.AddComponent<CircleCollider>(kHeadRadius)).SetOffset(kHeadCentre);

    auto& control = torso.AddComponent<PlayerPhysicsControl>();
    control.playerBody = &torsoBody;
    control.playerArmLeft = &Arm(engine, torso, torsoBody, "ArmLeft", kShoulderLeft, true, character);
    control.playerArmRight = &Arm(engine, torso, torsoBody, "ArmRight", kShoulderRight, false, character);
    control.playerLegLeft = &Leg(engine, torso, torsoBody, "LegLeft", kHipLeft, true, character);
    control.playerLegRight = &Leg(engine, torso, torsoBody, "LegRight", kHipRight, false, character);
    control.upForceAmount = kUpForceAmount;

    // The grip marker: a kinematic body with no collider, so it never pushes the climber.
    SceneObject& marker = engine.CreateObject("GripMarker");
    marker.SetPosition(PlayerPhysicsControl::kParkedLight);
    control.gripRB = &marker.AddComponent<RigidBody>(BodyType::Kinematic);

    SceneObject& light = engine.CreateSpriteObject(
        "Highlight", engine.assets().LoadSprite(AssetPath("art/png/highlight.png")));
    light.GetComponent<SpriteRenderer>()->sortingLayerName = kHighlightLayer;
    light.SetPosition(PlayerPhysicsControl::kParkedLight);
    control.lightBright = &light;

    rig.climber = &torso;
    rig.body = &torso;
    rig.armLeft = &control.playerArmLeft->object();
    rig.armRight = &control.playerArmRight->object();
    rig.legLeft = &control.playerLegLeft->object();
    rig.legRight = &control.playerLegRight->object();
    rig.head = &head;
    rig.gripMarker = &marker;
    rig.highlight = &light;
    rig.control = &control;
    return rig;
}

SceneObject& BuildFigure(Engine& engine, std::string name, int character, bool shadow) {
    const char* layer = shadow ? kShadowLayer : "Player";
    const int base = shadow ? kShadowOrderBase : 0;
    SceneObject& root = engine.CreateObject(std::move(name));
    SceneObject& torso = engine.CreateObject("Torso", &root);
    Draw(torso, PartSprite(engine, character, Part::Torso, shadow), layer, base + kOrderTorso);
    SceneObject& head = engine.CreateObject("Head", &torso);
    head.SetLocalPosition(kNeck);
    Draw(head, PartSprite(engine, character, Part::Head, shadow), layer, base + kOrderHead);
    SceneObject& armLeft = engine.CreateObject("ArmLeft", &torso);
    armLeft.SetLocalPosition(kShoulderLeft);
    armLeft.SetLocalRotation(kFigureArmSpread);
    DrawArm(engine, armLeft, character, shadow, layer, base + kOrderArm);
    SceneObject& armRight = engine.CreateObject("ArmRight", &torso);
    armRight.SetLocalPosition(kShoulderRight);
    armRight.SetLocalRotation(-kFigureArmSpread);
    DrawArm(engine, armRight, character, shadow, layer, base + kOrderArm);
    SceneObject& legLeft = engine.CreateObject("LegLeft", &torso);
    legLeft.SetLocalPosition(kHipLeft);
    Draw(legLeft, PartSprite(engine, character, Part::Leg, shadow), layer, base + kOrderLeg);
    SceneObject& legRight = engine.CreateObject("LegRight", &torso);
    legRight.SetLocalPosition(kHipRight);
    Draw(legRight, PartSprite(engine, character, Part::Leg, shadow), layer, base + kOrderLeg);
    return root;
}

std::shared_ptr<Sprite> CharacterPartSprite(Engine& engine, int character, int part, bool shadow) {
    static constexpr Part kFlatOrder[6] = {Part::Head, Part::Torso, Part::Arm, Part::Arm, Part::Leg, Part::Leg};
    return PartSprite(engine, character, kFlatOrder[part], shadow);
}

FigureParts PartsOf(const ClimberRig& rig) {
    return {{rig.head, rig.body, rig.armLeft, rig.armRight, rig.legLeft, rig.legRight}};
}

FigureParts PartsOf(SceneObject& figure) {
    SceneObject* torso = figure.FindChild("Torso");
    if (torso == nullptr) return {};
    return {{torso->FindChild("Head"), torso, torso->FindChild("ArmLeft"), torso->FindChild("ArmRight"),
             torso->FindChild("LegLeft"), torso->FindChild("LegRight")}};
}

}  // namespace hh
