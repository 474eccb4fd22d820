#include "scenes/win_scene_dancer.hpp"

#include <memory>
#include <utility>

#include "characters/win_sprite_assign.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "winparty/win_player.hpp"

namespace hh {

namespace {

// ---- Editor-set values of a dancer. Geometry in the figure's own frame (metres at scale 1,
// origin at the torso centre, y up), from the art; the dancer is drawn and simulated at
// kDancerScale of that, so 42 of them fit on a 10-unit-wide view. ----
constexpr float kDancerScale = 0.6f;
constexpr Vec2 kNeck{0.0f, 0.344f};
constexpr Vec2 kShoulderLeft{-0.195f, 0.281f};
constexpr Vec2 kShoulderRight{0.195f, 0.281f};
constexpr Vec2 kHipLeft{-0.109f, -0.328f};
constexpr Vec2 kHipRight{0.109f, -0.328f};
// Hip to the shoe's sole: 92 of the leg image's pixels at 128 a metre.
constexpr float kLegLength = 0.719f;
constexpr float kFeetBelowCentre = -kHipLeft.y + kLegLength;

// The body rolls on a round base from the soles to the waist; the head and legs are art only.
constexpr float kBaseRadius = 0.5f;
constexpr Vec2 kBaseCentre{0.0f, -kFeetBelowCentre + kBaseRadius};
// The weight sits low, a little under the soles: with the arms' weight at the shoulders the
// whole dancer's centre of mass is still well under the base's centre, so gravity turns a
// tilted dancer back upright (a tumbler toy) before its next move.
constexpr Vec2 kBodyCentreOfMass{0.0f, -1.17f};
// An arm from the shoulder (its origin) to the mitt; its frame's up runs shoulder to hand.
constexpr Vec2 kArmBox{0.18f, 0.6f};
constexpr Vec2 kArmBoxOffset{0.0f, 0.3f};

// ---- Tuning. The dance sets fixed velocities (a hop of 15 m/s, spins of 1000 and 2000
// deg/s) fit for bigger figures; weight, gravity and drag scale them to this stage: a hop of
// about half a metre that stays under the next tier, a spin that rocks the dancer up to about
// 45 degrees and back, and every dancer upright again (within 20 degrees) before its next move. ----
constexpr float kBodyMass = 2.0f;       // kg
constexpr float kArmMass = 0.3f;        // kg
constexpr float kGravityScale = 5.0f;   // a quick, springy fall back to the floor
constexpr float kBodyDrag = 8.0f;       // Box2D linear damping, 1/s
constexpr float kBodyAngularDrag = 4.0f;
constexpr float kArmDrag = 2.0f;
constexpr float kArmAngularDrag = 2.0f;
// The base slides rather than grips: a spinning dancer turns on the spot instead of rolling
// off along its tier.
constexpr float kBaseFriction = 0.05f;
constexpr float kArmFriction = 0.2f;
// Shoulder limits (degrees, arm rotation relative to the body, 0 as built: the arm straight
// up). Positive is counter-clockwise: the left arm swings out to the left and down.
constexpr float kArmOut = 165.0f;
constexpr float kArmIn = 5.0f;
// Friction in the shoulders (N·m): the arms swing, not flop.
constexpr float kShoulderFriction = 0.4f;
// Every dancer's base and arms share one collision group: the parts of a dancer never touch
// each other, nor those of the neighbours, only the stage. So the contacts Box2D tracks grow
// with the dancers, not with the dancers that happen to be near each other, and a spin that
// swings an arm past the booth's divider never shoves the next dancer.
constexpr int kDancerCollisionGroup = 1;
// Drawing order within a dancer, back to front: legs, torso, head, arms.
constexpr int kOrderLeg = 1;
constexpr int kOrderTorso = 2;
constexpr int kOrderHead = 3;
constexpr int kOrderArm = 4;

SpriteRenderer& Draw(SceneObject& o, int order) {
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sortingLayerName = kDancerLayer;
    sr.sortingOrder = order;
    return sr;
}

RigidBody& Arm(Engine& engine, SceneObject& dancer, RigidBody& body, const char* name, Vec2 shoulder, bool left,
               int order, SpriteRenderer*& art) {
    SceneObject& arm = engine.CreateObject(name, &dancer);
    arm.SetLocalPosition(shoulder);
    // The arm's art hangs from the shoulder; the arm's frame has the hand above it.
    SceneObject& artObject = engine.CreateObject(std::string(name) + "Art", &arm);
    artObject.SetLocalRotation(180.0f);
    art = &Draw(artObject, order);

    auto& armBody = arm.AddComponent<RigidBody>();
    armBody.SetMass(kArmMass);
    armBody.SetGravityScale(kGravityScale);
    armBody.SetLinearDrag(kArmDrag);
    armBody.SetAngularDrag(kArmAngularDrag);
    auto& box = arm.AddComponent<BoxCollider>(kArmBox);
    box.SetOffset(kArmBoxOffset);
    box.SetFriction(kArmFriction);
    box.SetCollisionGroup(kDancerCollisionGroup);

    auto joint = std::make_unique<HingeJoint>();
    // A motor that aims at standing still and may push only this hard is joint friction.
    joint->SetMotor(0.0f, kShoulderFriction);
    joint->SetUseMotor(true);
    joint->SetConnectedBody(&body);
    joint->SetAnchor({0.0f, 0.0f});
    if (left)
        joint->SetLimits(-kArmIn, kArmOut);
    else
        joint->SetLimits(-kArmOut, kArmIn);
    joint->SetUseLimits(true);
    arm.Attach(std::move(joint));
    return armBody;
}

}  // namespace

float DancerStandHeight() { return kFeetBelowCentre * kDancerScale; }

SceneObject& BuildDancer(Engine& engine, const std::string& name, Vec2 at, int danceType, const SpriteArray& parts,
                         int drawOrder) {
    SceneObject& dancer = engine.CreateObject(name);
    dancer.SetPosition(at);
    dancer.SetLocalScale({kDancerScale, kDancerScale});
    SpriteRenderer& torso = Draw(dancer, drawOrder + kOrderTorso);

    auto& body = dancer.AddComponent<RigidBody>();
    body.SetMass(kBodyMass);
    // The body's frame is in metres, unscaled.
    body.SetCenterOfMass(kBodyCentreOfMass * kDancerScale);
    body.SetGravityScale(kGravityScale);
    body.SetLinearDrag(kBodyDrag);
    body.SetAngularDrag(kBodyAngularDrag);
    auto& base = dancer.AddComponent<CircleCollider>(kBaseRadius);
    base.SetOffset(kBaseCentre);
    base.SetFriction(kBaseFriction);
    base.SetCollisionGroup(kDancerCollisionGroup);

    SceneObject& head = engine.CreateObject("Head", &dancer);
    head.SetLocalPosition(kNeck);
    SpriteRenderer& headArt = Draw(head, drawOrder + kOrderHead);
    SceneObject& legLeft = engine.CreateObject("LegLeft", &dancer);
    legLeft.SetLocalPosition(kHipLeft);
    SpriteRenderer& legLeftArt = Draw(legLeft, drawOrder + kOrderLeg);
    SceneObject& legRight = engine.CreateObject("LegRight", &dancer);
    legRight.SetLocalPosition(kHipRight);
    SpriteRenderer& legRightArt = Draw(legRight, drawOrder + kOrderLeg);

    auto& player = dancer.AddComponent<WinPlayer>();
    player.body = &body;
    player.danceType = danceType;
    SpriteRenderer* armLeftArt = nullptr;
    SpriteRenderer* armRightArt = nullptr;
    player.armL = &Arm(engine, dancer, body, "ArmLeft", kShoulderLeft, true, drawOrder + kOrderArm, armLeftArt);
    player.armR = &Arm(engine, dancer, body, "ArmRight", kShoulderRight, false, drawOrder + kOrderArm, armRightArt);

    auto& dress = dancer.AddComponent<WinSpriteAssign>();
    dress.partSprites = parts;
    dress.bodyParts = {&headArt, &torso, armLeftArt, armRightArt, &legLeftArt, &legRightArt};

    dancer.SetActive(false);
    return dancer;
}

}  // namespace hh
