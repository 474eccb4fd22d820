// The climber: the component on the climber object that drives the ragdoll's five bodies
// (torso, two arms, two legs). It turns taps in the leap zone (and the "A" key) into leaps,
// pins a hand to a grip when the hand's trigger meets one, swings the hanging climber by
// itself ("rocking"), keeps the climb's height record, times the fall scream and carries out
// the two deaths that GameControl decides (the death fling and the time-out burst).
// Units: metres, seconds; velocities in m/s; angular speeds in degrees per second.
#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class HingeJoint;
class RigidBody;
class SceneObject;

class PlayerPhysicsControl : public ComponentOf<PlayerPhysicsControl> {
public:
    // The leap zone, as fractions of the screen from the bottom-left corner: the lower 40 %
    // less the two bottom corners. All bounds are strict.
    static constexpr float kLeapZoneTop = 0.4f;
    static constexpr float kCornerTop = 0.135f;
    static constexpr float kCornerLeft = 0.17f;
    static constexpr float kCornerRight = 0.83f;
    // Seconds after a leap during which the grip just left cannot be caught again.
    static constexpr float kGripPause = 0.25f;
    // With the leap assist on, a tap this long (s) before a window of the approach cue waits
    // for the window's best frame.
    static constexpr float kAssistLead = 0.15f;
    // Where the highlight waits while no grip is held (outside the view).
    static constexpr Vec2 kParkedLight{20.0f, 0.0f};

    // Editor-set.
    RigidBody* playerBody = nullptr;      // the torso; its up direction aims the leap
    RigidBody* playerArmLeft = nullptr;   // hand at (0, 0.5) in the arm's frame
    RigidBody* playerArmRight = nullptr;
    RigidBody* playerLegLeft = nullptr;
    RigidBody* playerLegRight = nullptr;
    RigidBody* gripRB = nullptr;          // position marker moved onto the catching hand
    float upForceAmount = 0.0f;           // leap speed along the torso's up direction, m/s
    SceneObject* lightBright = nullptr;   // highlight on the held grip

    // State, read by the climb controller, the state dump and the built-in player.
    bool isRocking = false;
    bool isGripping = false;   // also true in the start pose until the first leap
    bool isStarted = false;    // the first leap of the climb has happened
    bool falling = false;      // the fall-scream timer runs
    bool isAlive = false;
    int dir = 1;               // rocking direction, +1 or -1
    float distanceFromGripCenter = 0.0f;  // climber x minus the grip point's x
    float appliedForce = 0.0f;            // rocking strength: 1 at a catch, fading to 0 in 10 s
    float heightRecord = 0.0f;            // highest grip (y) caught during this climb

    std::string TypeName() const override { return "PlayerPhysicsControl"; }

    void InitializePlayer();
    void JumpPlayer();
    void ConnectToGrip(const std::string& _handName, SceneObject* _newGrip);
    void KillPlayer();
    void ExplodePlayer();
    // (x / screen width, y / screen height, 0) of a pixel position from the bottom-left.
    Vec3 getTouchPosition(Vec2 screenTouchPos) const;
    // True when a touch at screen fraction p starts a leap.
    static bool InLeapZone(Vec3 p);

    // Read-only views of private state for tests and tools.
    SceneObject* lastGrippedGrip() const { return lastGripped; }
    float fallTime() const { return fallTimer; }
    float rockTime() const { return rockingCatch; }
    // The frame at which a tap that the assist holds will leap, or -1.
    long long assistedLeapFrame() const { return assistedLeapFrame_; }
    Vec3 gripPointNow() const { return gripPoint; }
    bool rightHandHolds() const { return isRight; }
    HingeJoint* gripHinge(bool right) const { return right ? joinHingeRight : joinHingeLeft; }

    void OnTick(float dt) override;
    void OnTriggerContact(const Contact& contact) override;

private:
    // A leap input (a tap in the leap zone, the "A" key), through the assist when it is on.
    void Leap();
    Routine gripPause();
    void Rock(float dt);
    void ParkLight();

    HingeJoint* joinHingeRight = nullptr;
    HingeJoint* joinHingeLeft = nullptr;
    Vec3 gripPoint;
    SceneObject* lastGripped = nullptr;
    float rockingCatch = 0.0f;
    bool isRight = false;
    float fallTimer = 0.0f;
    long long assistedLeapFrame_ = -1;
};

}  // namespace hh
