#include "climber/aim_guide.hpp"

#include <algorithm>
#include <cmath>

#include "climb/game_control.hpp"
#include "climber/leap_prediction.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/scene_object.hpp"

namespace hh {

namespace {

void Show(SceneObject* o, bool on) {
    if (o != nullptr && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void AimGuide::OnStart() {
    shownHolds_.reserve(holds.size());
    shownSpots_.reserve(holds.size());
    StartRoutine(Follow());
}

// The refresh runs in the routine phase, after every frame tick: a leap, a catch, a death, a
// win or a menu opened by any component during the frame (Escape's comes from the screens,
// which tick after the guide) is seen before the frame is drawn. The guide's object is never
// switched off, so the routine lives as long as the scene.
Routine AimGuide::Follow() {
    for (;;) {
        Refresh();
        co_await WaitFrame{};
    }
}

void AimGuide::SetOn(bool on) {
    on_ = on;
    if (!on_) Hide();
}

void AimGuide::Refresh() {
    if (!ShouldShow()) {
        Hide();
        return;
    }
    Trace();
    PlaceDots();
    if (targetLight != nullptr && target_ != nullptr) targetLight->SetPosition(target_->position());
    Show(targetLight, target_ != nullptr);
    shown_ = true;
}

// Up while the climber hangs and a leap can still win: alive, in view (the menu hides it),
// the level not won.
bool AimGuide::ShouldShow() const {
    if (!on_ || climber == nullptr || climber->playerBody == nullptr) return false;
    if (!climber->object().activeInHierarchy() || !climber->isAlive || !climber->isGripping) return false;
    return GameControl::instance == nullptr || !GameControl::instance->levelWon;
}

// The hands' path, one point per physics step, until the flight time runs out, the hands meet
// a side wall, or they come within reach of a shown hold. The hold just left is out of reach
// until the climber's grip pause is over, as in PlayerPhysicsControl.
void AimGuide::Trace() {
    const LeapPrediction leap = LeapPrediction::Now(*climber);
    const int steps = std::clamp(static_cast<int>(std::lround(flightTime / stepTime)), 1, kMaxSteps);
    target_ = nullptr;

    // The whole flight first, with the box around it.
    Vec2 last = leap.HandsAt(0.0f);
    Vec2 low = last;
    Vec2 high = last;
    int count = 0;
    points_[static_cast<size_t>(count++)] = last;
    for (int k = 1; k <= steps; ++k) {
        Vec2 p = leap.HandsAt(static_cast<float>(k) * stepTime);
        const bool wall = std::fabs(p.x) > wallEdge;
        if (wall) {
            // The arc ends on the wall's face, where the climber would meet it.
            const float edge = p.x > 0.0f ? wallEdge : -wallEdge;
            const float f = std::fabs(p.x - last.x) > 1e-6f ? (edge - last.x) / (p.x - last.x) : 0.0f;
            p = last + (p - last) * std::clamp(f, 0.0f, 1.0f);
        }
        points_[static_cast<size_t>(count++)] = p;
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        last = p;
        if (wall) break;
    }
    pointCount_ = count;

    // The holds the flight passes near enough to look at.
    shownHolds_.clear();
    shownSpots_.clear();
    for (const SceneObject* hold : holds) {
        if (hold == nullptr || !hold->activeInHierarchy()) continue;
        const Vec2 at = hold->position();
        if (at.x < low.x - reach || at.x > high.x + reach || at.y < low.y - reach || at.y > high.y + reach) continue;
        shownHolds_.push_back(hold);
        shownSpots_.push_back(at);
    }
    if (shownHolds_.empty()) return;

    // The first of them a hand would touch, in the order of the flight; the arc ends there.
    const SceneObject* held = climber->lastGrippedGrip();
    const float reachSquared = reach * reach;
    for (int k = 1; k < pointCount_; ++k) {
        const bool pauseOver = static_cast<float>(k) * stepTime >= PlayerPhysicsControl::kGripPause;
        const Vec2 p = points_[static_cast<size_t>(k)];
        for (size_t i = 0; i < shownHolds_.size(); ++i) {
            if (shownHolds_[i] == held && !pauseOver) continue;
            if ((shownSpots_[i] - p).LengthSquared() < reachSquared) {
                target_ = shownHolds_[i];
                pointCount_ = k + 1;
                return;
            }
        }
    }
}

// Dots at even steps along the arc, from `firstDot` out; those past its end are hidden.
void AimGuide::PlaceDots() {
    size_t next = 0;
    float walked = 0.0f;  // arc length up to point i - 1
    float wanted = firstDot;
    for (int i = 1; i < pointCount_ && next < dots.size(); ++i) {
        const Vec2 a = points_[static_cast<size_t>(i - 1)];
        const Vec2 b = points_[static_cast<size_t>(i)];
        const float length = (b - a).Length();
        while (next < dots.size() && wanted <= walked + length) {
            const float f = length > 0.0f ? (wanted - walked) / length : 0.0f;
            if (dots[next] != nullptr) {
                dots[next]->SetPosition(a + (b - a) * f);
                Show(dots[next], true);
            }
            ++next;
            wanted += dotSpacing;
        }
        walked += length;
    }
    for (; next < dots.size(); ++next) Show(dots[next], false);
}

void AimGuide::Hide() {
    if (!shown_) return;  // already hidden: the usual case with the guide off costs nothing
    for (SceneObject* dot : dots) Show(dot, false);
    Show(targetLight, false);
    target_ = nullptr;
    pointCount_ = 0;
    shown_ = false;
}

}  // namespace hh
