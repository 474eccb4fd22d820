#include "climber/aim_guide.hpp"

#include <algorithm>
#include <cmath>

#include "climb/game_control.hpp"
#include "climber/leap_prediction.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {

namespace {

void Show(SceneObject* o, bool on) {
    if (o != nullptr && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void AimGuide::OnStart() {
    shownHolds_.reserve(holds.size());
    shownSpots_.reserve(holds.size());
    cueSpots_.reserve(holds.size());
    forecast_.look = std::make_unique<SwingForecast>();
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

// The look-ahead runs while the guide or the assist is on and the climber hangs after its
// first leap; what it finds is drawn only with the guide on.
void AimGuide::Refresh() {
    const bool hanging = Hanging();
    if ((on_ || assist_) && hanging && climber->isStarted)
        UpdateCue();
    else
        DropCue();
    if (!on_ || !hanging) {
        Hide();
        return;
    }
    Trace();
    PlaceDots();
    if (targetLight != nullptr && target_ != nullptr) targetLight->SetPosition(target_->position());
    Show(targetLight, target_ != nullptr);
    PlaceCue();
    shown_ = true;
}

namespace {

// A run of frames catching the same hold that reaches the look-ahead's end is taken once it is
// this long: its best frame then has half of it on either side.
constexpr int kLongRun = 24;
// A window's best frame keeps at least this many of its frames after it.
constexpr int kTail = 2;
// With the leap assist on, a tap early by up to its lead waits for the best frame and a late
// one leaps when it comes: the best frame then sits this many frames into the window (or at its
// middle, if that comes sooner), leaving the rest of the window for late taps.
constexpr long long kAssistBest = 4;
// m from the held hold: holds further away are out of any leap the look-ahead flies.
constexpr float kInRange = 9.0f;

}  // namespace

// The look-ahead runs from each catch; each frame it judges a frame or two more, and the cue
// shows the first window it finds whole: a run of frames whose leaps catch the same hold above
// the one held (or reach the goal), its best frame the run's middle, where a tap early or late
// by the most frames still catches (with the assist on, a few frames into it: kAssistBest).
// What the look-ahead has judged never changes, so a window once shown keeps its frames.
void AimGuide::UpdateCue() {
    const long long now = engine().frame();
    SwingForecast& f = *forecast_.look;
    // Every hold's centre, in the ring's order (a hidden one far off), and the held one.
    constexpr Vec2 kAway{1e6f, 1e6f};
    const SceneObject* held = climber->lastGrippedGrip();
    const Vec2 grip{climber->gripPointNow().x, climber->gripPointNow().y};
    const long long minLead = std::lround(kMinLead / lookAhead.step);
    int heldIndex = -1;
    bool moved = cueSpots_.size() != holds.size();
    cueSpots_.resize(holds.size(), kAway);
    for (size_t i = 0; i < holds.size(); ++i) {
        const SceneObject* hold = holds[i];
        const Vec2 at = hold != nullptr && hold->activeInHierarchy() ? hold->position() : kAway;
        if (hold != nullptr && hold == held) heldIndex = static_cast<int>(i);
        // The grip ring moves holds from far below to far above as the view climbs: only a
        // hold that leaves or comes within a leap's range changes what the look-ahead found.
        const float nearest = std::min((cueSpots_[i] - grip).LengthSquared(), (at - grip).LengthSquared());
        if (!(cueSpots_[i] == at) && nearest < kInRange * kInRange) moved = true;
        cueSpots_[i] = at;
    }
    // A new hang, or a hold in range came, went or moved: look again from now.
    if (!f.started() || moved) {
        hasNext_ = false;
        if (!f.started()) hangFrame_ = now;
        // A best frame is never shown less than kMinLead ahead: the frames before that are
        // swung through unjudged, so the look-ahead gets ahead of the swing sooner.
        SwingForecast::Settings settings = lookAhead;
        settings.skip = static_cast<int>(minLead) - 1;
        if (!f.Start(engine().physics(), *climber, now, settings)) {
            DropCue();
            return;
        }
    }
    Vec2 goalLine;
    const bool goalShown = goal != nullptr && goal->activeInHierarchy();
    if (goalShown) goalLine = goal->position();
    // Windows lead to a hold well above; a hang that has offered none for a while (a hold by
    // a side wall, say) takes one to any hold not below, as a way out.
    const float heldY = grip.y;
    f.Extend(now, cueSpots_, heldIndex, goalShown ? &goalLine : nullptr, heldY + std::min(minRise, fallbackRise));

    const bool longHang = static_cast<float>(now - hangFrame_) * lookAhead.step >= fallbackAfter;
    const float rise = longHang ? fallbackRise : minRise;
    auto aim = [&](long long frame) {
        const int hold = f.at(frame).hold;
        if (hold == SwingForecast::kGoal) return hold;
        if (hold < 0 || hold == heldIndex || cueSpots_[static_cast<size_t>(hold)].y < heldY + rise)
            return static_cast<int>(SwingForecast::kNone);
        return hold;
    };

    if (hasNext_ && now > next_.lastFrame) hasNext_ = false;  // its moment went by untaken
    const long long horizon = f.horizon();
    for (long long first = now + 1; !hasNext_ && first <= horizon; ++first) {
        const int hold = aim(first);
        if (hold == SwingForecast::kNone) continue;
        long long last = first;
        while (last + 1 <= horizon && aim(last + 1) == hold) ++last;
        const long long length = last - first + 1;
        if (last == horizon && length < kLongRun) break;  // it may go on: wait to see it whole
        long long aimed = first + (std::min<long long>(length, kLongRun) - 1) / 2;
        if (assist_) aimed = std::min(aimed, first + kAssistBest);
        const long long best = std::max(aimed, now + minLead);
        if (best > last - kTail || (!longHang && length < minWindow)) {
            first = last;  // too near to prepare for, or too short to hit
            continue;
        }
        const SceneObject* target = hold >= 0 ? holds[static_cast<size_t>(hold)] : nullptr;
        next_ = {now, first, last, best, target != nullptr ? target->position() : f.at(best).point, target};
        hasNext_ = true;
    }
    if (hasNext_) {
        const float left = static_cast<float>(std::max(0LL, next_.bestFrame - now)) * lookAhead.step;
        ringRadius_ = ringClosed + ringSpeed * left;
    }
}

void AimGuide::DropCue() {
    hasNext_ = false;
    if (forecast_.look != nullptr) forecast_.look->Stop();
    Show(ring, false);
    Show(cueLight, false);
}

// The ring round the window's target at its radius now, and the target lit.
void AimGuide::PlaceCue() {
    Show(ring, hasNext_);
    Show(cueLight, hasNext_);
    if (!hasNext_) return;
    if (ring != nullptr) {
        ring->SetPosition(next_.target);
        if (SpriteRenderer* sr = ring->GetComponent<SpriteRenderer>()) sr->SetSize({2.0f * ringRadius_, 2.0f * ringRadius_});
    }
    if (cueLight != nullptr) cueLight->SetPosition(next_.target);
}

// Up while the climber hangs and a leap can still win: alive, in view (the menu hides it),
// the level not won.
bool AimGuide::Hanging() const {
    if (climber == nullptr || climber->playerBody == nullptr) return false;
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
    Show(ring, false);
    Show(cueLight, false);
    target_ = nullptr;
    pointCount_ = 0;
    shown_ = false;
}

}  // namespace hh
