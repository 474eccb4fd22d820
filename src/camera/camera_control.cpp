/*
 * Follows the climber upwards and reuses a few markers, clouds and one wall to dress a tall level.
 * SetBackgroundCam chooses the colour and effect, and StartCam then starts that effect, resets the
 * trackers and turns following on. From there OnTick refits the view, steps the scenery, eases the
 * camera towards the player and reports a long drop to GameControl. The smoothed position is kept
 * in cameraTrack_, apart from the object's own position, which may include a shake.
 */
#include "camera/camera_control.hpp"

#include <algorithm>

#include "camera/counter_control.hpp"
#include "camera/smooth_damp.hpp"
#include "climb/game_control.hpp"
#include "effects/object_pooler.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/ui_element.hpp"

namespace hh {

namespace {

Vec3 PositionOf(const SceneObject& o) { return {o.position().x, o.position().y, o.depth()}; }

// A missing counter, or one without a CounterControl, is skipped without a message.
void ShowCounter(SceneObject* counter, int value) {
    if (counter == nullptr) return;
    if (auto* c = counter->GetComponent<CounterControl>()) c->SetCounter(value);
}

}  // namespace

Vec3 CameraControl::CameraPosition() const { return PositionOf(object()); }

void CameraControl::PlaceCamera(Vec3 p) {
    object().SetPosition({p.x, p.y});
    object().SetDepth(p.z);
}

// Begins a climb of height levH from wherever the camera object stands now. All effects are
// stopped first, so only the selected one is active afterwards.
void CameraControl::StartCam(float levH) {
    for (ParticleEffect* e : backgroundEffects) {
        if (e == nullptr) continue;
        e->Stop();
        e->object().SetActive(false);
    }
    if (selectedEffect_ >= 0 && selectedEffect_ < static_cast<int>(backgroundEffects.size()))
        if (ParticleEffect* e = backgroundEffects[static_cast<size_t>(selectedEffect_)]) e->object().SetActive(true);
    TriggerBackgrounEffects();
    levelHeight = levH;
    SetCamSize();
    // The follow starts from the present position, not from where an earlier climb left the track.
    cameraTrack_ = CameraPosition();
    const int starts[] = {-10, 0, 10};  // hidden, hidden, the 10 m marker
    for (size_t i = 0; i < 3 && i < counters.size(); ++i) ShowCounter(counters[i], starts[i]);
    // One before the first marker, so the first shift up advances to index 0 and reuses the lowest
    // marker.
    counterIndex_ = -1;
    camYTracker = 0.0f;
    followPlayer_ = true;
}

void CameraControl::SetBackgroundCam(int type) {
    if (cam != nullptr && type >= 0 && type < static_cast<int>(bgColor.size()))
        cam->backgroundColor = bgColor[static_cast<size_t>(type)];
    for (ParticleEffect* e : backgroundEffects) {
        if (e == nullptr) continue;
        e->Stop();
        e->object().SetActive(false);
    }
    // Another type leaves all effects off but keeps the earlier selection, which a later StartCam
    // turns on again.
    if (type < 0 || type > 3) return;
    selectedEffect_ = type;
    if (type < static_cast<int>(backgroundEffects.size()))
        if (ParticleEffect* e = backgroundEffects[static_cast<size_t>(type)]) e->object().SetActive(true);
}

// A null target is allowed: no effect is spawned, and OnTick then leaves the camera where it is.
void CameraControl::ChangeTarget(SceneObject* newTarget) {
    // OnTick subtracts the offset, so -2 aims the camera 2 units above the target.
    camOffset.y = -2.0f;
    if (newTarget != nullptr && ObjectPooler::Instance != nullptr) {
        const Vec2 at = newTarget->position();
        ObjectPooler::Instance->SpawnFromPool("WinEffect", {at.x, at.y, 0.0f});
    }
    player = newTarget;
}

// Shakes add up to a cap: a second shake of 1.0 on top of 1.0 left gives 1.5. One outside the view
// is ignored.
void CameraControl::CamShake(float shakeAmt, Vec3 position) {
    if (!IsVisible(position)) return;
    shaking_ = true;
    shakeDuration_ = std::clamp(shakeDuration_ + shakeAmt, 0.0f, 1.5f);
}

// The point must lie at least 5 percent inside each edge of the view; without a camera nothing
// counts as visible.
bool CameraControl::IsVisible(Vec3 position) const {
    if (cam == nullptr) return false;
    const Vec2 v = cam->WorldToViewportPoint({position.x, position.y});
    return v.x >= 0.05f && v.x <= 0.95f && v.y >= 0.05f && v.y <= 0.95f;
}

// Moves the lowest marker to the top, or the highest to the bottom, as a ring. With three markers
// at -10, 0 and 10, the first shift up sets the tracker to 10 and index 0 shows 20, provided
// levelHeight is above 10. Values outside the level are passed as 0.
void CameraControl::ShiftItems(float dir) {
    if (GameControl::instance != nullptr) GameControl::instance->PlaceGripsRand(static_cast<int>(dir));
    const int n = static_cast<int>(counters.size());
    auto counterAt = [&](int i) { return i >= 0 && i < n ? counters[static_cast<size_t>(i)] : nullptr; };
    if (dir > 0.0f) {
        counterIndex_ += 1;
        if (counterIndex_ >= n) counterIndex_ = 0;
        camYTracker += kShiftStep;
        if (SceneObject* c = counterAt(counterIndex_)) {
            c->SetActive(true);
            const bool shown = camYTracker >= 0.0f && camYTracker < levelHeight;
            ShowCounter(c, shown ? static_cast<int>(camYTracker + kShiftStep) : 0);
        }
    } else {
        // Mirrors the upward branch: the marker at the index is placed first and the index steps
        // back afterwards, so a shift down undoes the last shift up.
        camYTracker -= kShiftStep;
        if (SceneObject* c = counterAt(counterIndex_)) {
            c->SetActive(true);
            const bool shown = camYTracker > 0.0f && camYTracker < levelHeight + 2.0f * kShiftStep;
            ShowCounter(c, shown ? static_cast<int>(camYTracker - kShiftStep) : 0);
        }
        counterIndex_ -= 1;
        if (counterIndex_ < 0) counterIndex_ = n - 1;
    }
}

void CameraControl::MoveCamera(Vec3 /*ct*/) { followPlayer_ = false; }

void CameraControl::TriggerBackgrounEffects() {
    if (selectedEffect_ < 0 || selectedEffect_ > 2) return;  // snow loops by itself: no bursts
    if (selectedEffect_ < static_cast<int>(backgroundEffects.size()))
        if (ParticleEffect* e = backgroundEffects[static_cast<size_t>(selectedEffect_)]) e->Play();
    // Drawn from the same engine generator as the shake, so an added or skipped draw changes the
    // numbers that follow.
    particleBurstSpeed_ = engine().random().Range(8.0f, 15.0f);
    particleTimer_ = 0.0f;
}

void CameraControl::SetCamSize() {
    if (cam == nullptr) return;
    const Vec2 screen = engine().input().screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    // OnTick compares against this size. A zero-sized screen returns earlier and leaves it
    // unchanged, so the fit is tried again on later ticks.
    sizedFor_ = screen;
    // 10 units across, so the view's height is 10 x height / width. A screen wider than the
    // screens' canvas (a portrait phone's shape) shows the view as a centred column of the
    // canvas's shape, between bars: the climber stands where a portrait screen shows it, under
    // the same buttons, and no scenery is seen past the edges it was laid out for.
    cam->maxAspect = kWidestView;
    const float aspect = std::min(screen.x / screen.y, kWidestView);
    // This is half the view's height: with an aspect of 0.5 it is 0.5 x 10 / 0.5 = 10.
    cam->orthographicSize = 0.5f * kViewWidth / aspect;
}

void CameraControl::OnTick(float dt) {
    // The screen may change size at any time (a window resized): the view follows it.
    if (sizedFor_.x > 0.0f && engine().input().screenSize() != sizedFor_) SetCamSize();
    particleTimer_ += dt;
    if (particleTimer_ >= particleBurstSpeed_) TriggerBackgrounEffects();
    // After MoveCamera the scenery, the follow and the fall check all rest until StartCam;
    // resizing and effect bursts go on.
    if (!followPlayer_) return;

    // Scenery: at most one 10-unit shift a frame; a bigger jump catches up over later frames.
    if (CameraPosition().y >= camYTracker + kShiftStep) ShiftItems(1.0f);
    // After a shift up at height 10 the tracker is 10, so the shift back waits for height 0. That
    // gap keeps small movements from swapping markers to and fro.
    if (CameraPosition().y <= camYTracker - kShiftStep) ShiftItems(-1.0f);

    const float camY = CameraPosition().y;
    if (clouds != nullptr) {
        // The clouds step up once the camera is more than a full step above their tracker, and
        // down once it is below it, by one step a frame at most.
        if (camY > cloudPosition_ + kCloudStep) {
            clouds->Translate({0.0f, kCloudStep});
            cloudPosition_ += kCloudStep;
        }
        if (camY < cloudPosition_) {
            clouds->Translate({0.0f, -kCloudStep});
            cloudPosition_ -= kCloudStep;
        }
    }
    if (climbWall != nullptr) {
        // The wall stops rising when its tracker comes within two steps of levelHeight; stepping
        // down has no such limit.
        if (camY > wallPosition_ + kWallStep && wallPosition_ < levelHeight - 2.0f * kWallStep) {
            climbWall->Translate({0.0f, kWallStep});
            wallPosition_ += kWallStep;
        }
        if (camY < wallPosition_) {
            climbWall->Translate({0.0f, -kWallStep});
            wallPosition_ -= kWallStep;
        }
    }
    if (clouds != nullptr) {
        clouds->Translate(clouds->right() * (-kCloudDrift * dt));
        // Clouds that drift past the left limit reappear at the right one, at the same height.
        if (clouds->position().x < -kCloudWrap) clouds->SetPosition({kCloudWrap, clouds->position().y});
    }

    if (player == nullptr) return;
    const Vec3 target = PositionOf(*player);
    const Vec3 goal{0.0f, target.y - camOffset.y, target.z - camOffset.z};
    const Vec3 r = SmoothDamp(cameraTrack_, goal, velocity_, smoothTime_, dt);
    // The goal's x is 0, so the camera ignores sideways movement, and its height never follows
    // below 0.
    trackingPos_ = {r.x, std::max(r.y, 0.0f), r.z};

    if (!shaking_) {
        PlaceCamera(trackingPos_);
    } else if (shakeDuration_ > 0.0f) {
        const Vec2 p = engine().random().InsideUnitCircle();
        const float len = p.Length();
        // Scaled to length 1, so the shift is exactly the amount, which shrinks with the time
        // left; a draw near zero gives no shift.
        const Vec2 d = len <= 1e-5f ? Vec2{} : p / len;
        const float amount = shakeMagnitude_ * shakeDuration_;
        PlaceCamera({trackingPos_.x + d.x * amount, trackingPos_.y + d.y * amount, trackingPos_.z});
        shakeDuration_ -= dt * dampingSpeed_;
    } else {
        shaking_ = false;  // the camera stays where the last shaken frame put it
    }
    cameraTrack_ = trackingPos_;  // the shake never feeds back into the follow

    // A target that drops faster than the damped camera follows opens this gap. Nothing here
    // remembers an earlier hit, so a lasting gap calls DieFromFall again on the next tick.
    if (CameraPosition().y - target.y > kFallLimit) {
        ++fallsDetected_;
        if (GameControl::instance != nullptr) GameControl::instance->DieFromFall();
    }
}

}  // namespace hh
