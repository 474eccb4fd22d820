// The main camera's behaviour: a critically damped vertical follow of its target with x held on
// the wall's centre line and the centre never below height 0; a decaying shake after a death;
// the fall check that ends a climb 15 units below the view; and the scenery that travels with
// the view (height counters and grips every 10 units, clouds every 20, the wall section every
// 25, a slow cloud drift) plus the timed bursts of the chosen weather's particle effect. The
// view is 10 units wide and follows every change of the screen's size.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/video/ui_element.hpp"

namespace hh {

class Camera;
class ParticleEffect;
class SceneObject;

class CameraControl : public ComponentOf<CameraControl> {
public:
    std::string TypeName() const override { return "CameraControl"; }

    // Editor-set fields.
    Vec3 camOffset;                       // subtracted from the target's position for the goal
    SceneObject* player = nullptr;        // the follow target (the goal after a win)
    Camera* cam = nullptr;                // the orthographic camera this sizes and colours
    std::vector<SceneObject*> counters;   // height counters (CounterControl), used as a ring
    float camYTracker = 0.0f;             // height of the last scenery shift, a multiple of 10
    float levelHeight = 0.0f;             // set by StartCam
    SceneObject* clouds = nullptr;        // the cloud layer
    SceneObject* climbWall = nullptr;     // the wall section that travels with the view
    std::vector<ParticleEffect*> backgroundEffects;  // one per background type 0 to 3
    std::vector<Color> bgColor;           // camera background colour per background type

    // Prepares a climb of height `levH` (units): weather effect, view size, counters, follow.
    void StartCam(float levH);
    // Applies background type 0 to 3: colour and particle effect.
    void SetBackgroundCam(int type);
    // Follows `newTarget` from now on, settling 2 units above it (the win).
    void ChangeTarget(SceneObject* newTarget);
    // Starts or lengthens a shake when `position` is in view; the total is kept in [0, 1.5].
    void CamShake(float shakeAmt, Vec3 position);
    // Whether `position` lies in the inner 90 % of the view along both axes.
    bool IsVisible(Vec3 position) const;
    // One scenery step up (dir > 0) or down: grips, camYTracker and the counter ring.
    void ShiftItems(float dir);
    // Stops the follow; the camera then stays put and only weather bursts go on.
    void MoveCamera(Vec3 ct);

    void OnTick(float dt) override;

    // Read-only views of the private state, for the state dump and tests.
    bool followPlayer() const { return followPlayer_; }
    bool shaking() const { return shaking_; }
    float shakeDuration() const { return shakeDuration_; }
    Vec3 trackingPos() const { return trackingPos_; }
    int counterIndex() const { return counterIndex_; }
    float cloudPosition() const { return cloudPosition_; }
    float wallPosition() const { return wallPosition_; }
    float particleTimer() const { return particleTimer_; }
    float particleBurstSpeed() const { return particleBurstSpeed_; }
    int selectedEffect() const { return selectedEffect_; }
    // Frames in which the climber was found more than 15 units below the camera (each one
    // asked GameControl::DieFromFall).
    int fallsDetected() const { return fallsDetected_; }

    static constexpr float kFallLimit = 15.0f;       // units below the camera that end a climb
    static constexpr float kShiftStep = 10.0f;       // units between counter/grip shifts
    static constexpr float kCloudStep = 20.0f;
    static constexpr float kWallStep = 25.0f;
    static constexpr float kCloudDrift = 0.05f;      // units a second, to the left
    static constexpr float kCloudWrap = 11.0f;       // |x| at which the clouds wrap around
    static constexpr float kViewWidth = 10.0f;       // world units across, on every screen
    // Widest shape of the view (width / height): that of the screens' canvas. A wider screen
    // shows the view as a centred column of this shape.
    static constexpr float kWidestView = UiElement::kReferenceWidth / UiElement::kReferenceHeight;

private:
    void TriggerBackgrounEffects();
    void SetCamSize();
    Vec3 CameraPosition() const;
    void PlaceCamera(Vec3 p);

    bool followPlayer_ = false;
    bool shaking_ = false;
    float shakeDuration_ = 0.0f;      // remaining shake and its amplitude factor, at most 1.5
    float shakeMagnitude_ = 0.25f;    // units of offset per unit of shakeDuration
    float dampingSpeed_ = 9.0f;       // shake units lost per second
    float smoothTime_ = 0.4f;         // seconds
    Vec3 velocity_;                   // smoothing state, units a second
    Vec3 trackingPos_;                // smoothed position before the shake, y >= 0
    Vec3 cameraTrack_;                // the smoothing step's current position
    int counterIndex_ = 0;            // ring slot of the counter placed last; -1 after StartCam
    float cloudPosition_ = 0.0f;      // the clouds' shift so far, a multiple of 20
    float wallPosition_ = 0.0f;       // the wall section's shift so far, a multiple of 25
    float particleTimer_ = 0.0f;      // seconds since the last weather burst
    float particleBurstSpeed_ = 0.0f; // seconds until the next one
    int selectedEffect_ = 0;          // background type whose effect is active
    int fallsDetected_ = 0;
    Vec2 sizedFor_;                   // screen size (pixels) the view was last sized for; 0 before StartCam
};

}  // namespace hh
