#include "climber/player_physics_control.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "climb/game_control.hpp"
#include "climber/aim_guide.hpp"
#include "climber/leap_prediction.hpp"
#include "climber/rocking.hpp"
#include "effects/object_pooler.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/contact.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

namespace {

// Keys that leap (SDL's names): A, as always, and the keys a desktop player reaches for first.
constexpr const char* kLeapKeys[] = {"A", "Space", "Return", "Keypad Enter", "Up", "W"};

}  // namespace
namespace {

// The hand, in an arm's own frame: the grip hinge's anchor and the arm's centre of mass.
constexpr Vec2 kHand{0.0f, 0.5f};
// The fall scream comes when the timer, running at 0.75 a second, reaches 1 (4/3 s).
constexpr float kFallRate = 0.75f;

// The limb joint the scene placed on a limb to hold it to the torso (not a grip hinge).
HingeJoint* LimbJoint(RigidBody* limb, const RigidBody* torso) {
    if (limb == nullptr) return nullptr;
    SceneObject& o = limb->object();
    for (int i = 0; i < o.componentCount(); ++i)
        if (auto* h = dynamic_cast<HingeJoint*>(&o.component(i)))
            if (h->connectedBody() == torso) return h;
    return nullptr;
}

HingeJoint* AddGripHinge(RigidBody* arm) {
    auto hinge = std::make_unique<HingeJoint>();
    hinge->SetJointEnabled(false);
    hinge->SetAnchor(kHand);
    HingeJoint* ref = hinge.get();
    arm->object().Attach(std::move(hinge));
    return ref;
}

}  // namespace

void PlayerPhysicsControl::ParkLight() {
    if (lightBright != nullptr) lightBright->SetPosition(kParkedLight);
}

void PlayerPhysicsControl::InitializePlayer() {
    isGripping = true;
    joinHingeRight = AddGripHinge(playerArmRight);
    joinHingeLeft = AddGripHinge(playerArmLeft);
    playerArmRight->SetCenterOfMass(kHand);
    playerArmLeft->SetCenterOfMass(kHand);
    playerArmLeft->SetGravityScale(-1.0f);
    playerArmRight->SetGravityScale(-1.0f);
    appliedForce = 1.0f;
    isAlive = true;
    ParkLight();
}

Vec3 PlayerPhysicsControl::getTouchPosition(Vec2 screenTouchPos) const {
    const Vec2 screen = engine().input().screenSize();
    return {screenTouchPos.x / screen.x, screenTouchPos.y / screen.y, 0.0f};
}

bool PlayerPhysicsControl::InLeapZone(Vec3 p) {
    if (p.y < kLeapZoneTop && (p.y > kCornerTop || (p.x > kCornerLeft && p.x < kCornerRight))) return true;
    // The exact bottom-left corner also leaps (a touch that reports no position).
    return p.x * p.x + p.y * p.y + p.z * p.z < 9.9999994e-11f;
}

void PlayerPhysicsControl::OnTick(float dt) {
    if (!isAlive) return;
    Input& input = engine().input();
    // The keyboard's leap keys and a controller's A, each press one leap as a tap in the leap
    // zone would make.
    if (std::any_of(std::begin(kLeapKeys), std::end(kLeapKeys), [&](const char* k) { return input.GetKeyDown(k); }) ||
        input.GetPadDown("A"))
        Leap();

    if (falling) {
        fallTimer += kFallRate * dt;
        if (fallTimer >= 1.0f) {
            if (SoundManager* sound = SoundManager::instance) sound->PlayScream();
            falling = false;
        }
    }

    if (isRocking) Rock(dt);

    if (object().position().y < 0.0f)
        if (GameControl::instance != nullptr) GameControl::instance->Die();

    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.phase != TouchPhase::Began || touch.overButton) continue;
        if (InLeapZone(getTouchPosition(touch.position))) Leap();
    }
    // A tap the assist held leaps here, where a tap of this frame would.
    if (assistedLeapFrame_ >= 0 && isAlive) {
        const AimGuide* guide = AimGuide::instance;
        const LeapWindow* window = guide != nullptr && guide->assist() ? guide->next() : nullptr;
        const bool kept = window != nullptr && window->bestFrame == assistedLeapFrame_;
        if (!isGripping) {
            assistedLeapFrame_ = -1;
        } else if (!kept || engine().frame() >= assistedLeapFrame_) {
            assistedLeapFrame_ = -1;  // its moment, or the cue withdrew it: the tap leaps now
            JumpPlayer();
        }
    }
}

// A leap input: with the assist on, a tap from kAssistLead before a window the cue shows up to
// its best frame waits for that frame; any other leaps at once.
void PlayerPhysicsControl::Leap() {
    if (assistedLeapFrame_ >= 0) return;  // already waiting for its moment
    const AimGuide* guide = AimGuide::instance;
    if (isAlive && isGripping && isStarted && guide != nullptr && guide->assist()) {
        if (const LeapWindow* window = guide->next()) {
            const long long now = engine().frame();
            const long long lead = std::lround(kAssistLead / Engine::kFixedStep);
            if (now >= window->firstFrame - lead && now < window->bestFrame) {
                assistedLeapFrame_ = window->bestFrame;
                return;
            }
        }
    }
    JumpPlayer();
}

void PlayerPhysicsControl::Rock(float dt) {
    Rocking swing{rockingCatch, dir, appliedForce};
    distanceFromGripCenter = object().position().x - gripPoint.x;
    const RockPush push = RockFrame(swing, dt, distanceFromGripCenter);
    rockingCatch = swing.time;
    dir = swing.dir;
    appliedForce = swing.force;
    playerBody->AddImpulse(push.body);
    playerLegLeft->AddImpulse(push.leg);
    playerLegRight->AddImpulse(push.leg);
}

void PlayerPhysicsControl::JumpPlayer() {
    if (!isAlive) return;
    if (!isGripping) {
        const Vec2 r = object().right();
        playerArmRight->SetVelocity(r * 10.0f);
        playerArmLeft->SetVelocity(r * -10.0f);
        return;
    }
    fallTimer = 0.0f;
    falling = true;
    ParkLight();
    isRocking = false;
    const std::array<Vec2, LeapPose::kParts> v = LeapVelocities(LeapPose::Of(*this), upForceAmount);
    if (SoundManager* sound = SoundManager::instance) sound->PlayGrunt();
    joinHingeRight->SetJointEnabled(false);
    joinHingeLeft->SetJointEnabled(false);
    if (isStarted) {
        StartRoutine(gripPause());
    } else {
        playerArmLeft->SetLinearDrag(0.0f);
        playerArmRight->SetLinearDrag(0.0f);
        playerArmLeft->SetGravityScale(1.0f);
        playerArmRight->SetGravityScale(1.0f);
        if (GameControl::instance != nullptr) GameControl::instance->EnableDeath();
        isStarted = true;
    }
    playerBody->SetVelocity(v[LeapPose::kTorso]);
    playerLegRight->SetVelocity(v[LeapPose::kLegRight]);
    playerLegLeft->SetVelocity(v[LeapPose::kLegLeft]);
    playerArmLeft->SetVelocity(v[LeapPose::kArmLeft]);
    playerArmRight->SetVelocity(v[LeapPose::kArmRight]);
    isGripping = false;
}

Routine PlayerPhysicsControl::gripPause() {
    co_await WaitSeconds{kGripPause};
    if (!isGripping) lastGripped = nullptr;
}

void PlayerPhysicsControl::ConnectToGrip(const std::string& _handName, SceneObject* _newGrip) {
    if (!isAlive || _newGrip == lastGripped || isGripping) return;
    if (_handName == "Left") {
        gripRB->object().SetPosition(playerArmLeft->object().position() + playerArmLeft->object().up() * 0.5f);
        joinHingeLeft->SetJointEnabled(true);
        isRight = false;
    } else if (_handName == "Right") {
        gripRB->object().SetPosition(playerArmRight->object().position() + playerArmRight->object().up() * 0.5f);
        joinHingeRight->SetJointEnabled(true);
        isRight = true;
    }
    falling = false;
    if (SoundManager* sound = SoundManager::instance) sound->PlayGrab();
    appliedForce = 1.0f;
    const Vec2 marker = gripRB->object().position();
    gripPoint = {marker.x, marker.y, 0.0f};
    isGripping = true;
    lastGripped = _newGrip;
    const Vec2 grip = _newGrip->position();
    if (grip.y > heightRecord) heightRecord = grip.y;
    isRocking = true;
    if (ObjectPooler* pool = ObjectPooler::Instance) pool->SpawnFromPool("EffectWallDirt", {grip.x, grip.y + 0.25f, 0});
    if (lightBright != nullptr) lightBright->SetPosition(grip);
}

void PlayerPhysicsControl::KillPlayer() {
    if (!isAlive) return;
    playerBody->SetVelocity({0.0f, 0.5f * upForceAmount});
    playerBody->SetAngularVelocity(500.0f);
    isAlive = false;
    if (SoundManager* sound = SoundManager::instance) sound->PlayDie();
}

void PlayerPhysicsControl::ExplodePlayer() {
    if (!isAlive) return;
    if (GameControl::instance != nullptr)
        GameControl::instance->Die();
    else
        KillPlayer();  // no climb controller (a bare rig): the death itself still happens
    RigidBody* const limbs[] = {playerArmLeft, playerArmRight, playerLegLeft, playerLegRight};
    for (RigidBody* limb : limbs) limb->SetAngularDrag(2.0f);
    for (RigidBody* limb : limbs)
        if (HingeJoint* joint = LimbJoint(limb, playerBody)) joint->SetJointEnabled(false);
}

void PlayerPhysicsControl::OnTriggerContact(const Contact& contact) {
    if (contact.otherObject != nullptr && contact.otherObject->CompareTag("Finish") && isAlive)
        if (GameControl::instance != nullptr) GameControl::instance->WinLevel();
}

}  // namespace hh
