#include "app/autoplay.hpp"

#include <algorithm>

#include "climb/game_control.hpp"
#include "climber/leap_prediction.hpp"
#include "climber/player_physics_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/video/button.hpp"

namespace hh {
namespace {

// How the player judges a leap. It knows what a person learns by playing (LeapPrediction, the
// model the aim guide draws): the climber flies on a parabola from its centre of mass, the
// hands a little ahead of it.
constexpr float kGravity = LeapPrediction::kGravity;
constexpr float kReach = 0.3f;            // a hand this close to a hold catches it (m)
constexpr float kHorizon = 0.6f;          // seconds of flight looked at
constexpr float kLookStep = 1.0f / 60.0f;
constexpr float kMinRise = 1.0f;          // a target hold stands this much above the held one
constexpr float kHangDepth = 0.5f;        // the torso hangs at least this far below the hold
constexpr float kTorsoAboveCentre = 0.3f; // the torso's centre above the climber's centre of mass
constexpr float kGoalDepth = 0.0f;        // aim for the goal's middle, not the edge of its band
constexpr float kGoalRange = 2.5f;        // only leap for the goal from the last holds below it
// Patience: settle a little after a catch, then wait for a good moment, but not forever
// (the swing fades; a leap that lands on a lower hold is still better than hanging).
constexpr long long kSettleFrames = 20;
constexpr long long kStartFrames = 30;    // before the first leap
constexpr long long kEasyFrames = 90;     // after this, a looser reach will do
constexpr float kEasyReach = 0.4f;
constexpr long long kPatienceFrames = 60 * 3;
constexpr float kNearBest = 0.05f;        // m: as good as the best moment seen
constexpr long long kGiveUpFrames = 60 * 7;
constexpr long long kTapGapFrames = 10;
constexpr float kFallingSpeed = -3.0f;    // m/s: the torso falls this fast, the leap has missed
// Where the player taps: the bottom centre of the screen, inside the leap zone.
constexpr Vec2 kTapAt{0.5f, 0.2f};

// How far below the goal's band the torso's highest point would stay (m, 0 when it gets there).
// The band spans the wall, so only height counts.
float GoalMiss(const LeapPrediction& f, Vec2 goal) {
    const float vy = f.velocity.y;
    const float rise = vy > 0.0f ? vy * vy / (-2.0f * kGravity) : 0.0f;
    const float top = f.centre.y + rise + kTorsoAboveCentre;
    return std::max(0.0f, goal.y - kGoalDepth - top);
}

// The best a leap taken now offers: how close it brings the hands to a hold above the one held
// (m; a large number when none is in sight), which hold, and when.
struct Aim {
    float miss = 1e9f;
    Vec2 target;
    float time = 0.0f;  // s of flight
    bool goal = false;
};

// Calls `fn` with every object a leap may aim for: the holds (tagged "Grip") and the goal
// ("Finish"). In a climb they are the grip ring and the goal the climb's manager keeps, read
// straight from it; in any other scene (a developer's test scene) every object is looked at.
template <class F>
void ForEachTarget(const Engine& engine, F&& fn) {
    const auto visit = [&](const SceneObject* o) {
        if (o != nullptr && !o->destroyed() && o->activeInHierarchy() && (o->CompareTag("Grip") || o->CompareTag("Finish")))
            fn(*o);
    };
    if (const GameControl* gc = GameControl::instance) {
        for (const SceneObject* grip : gc->gripList) {
            if (grip == nullptr) continue;
            visit(grip);
            for (int i = 0; i < grip->childCount(); ++i) visit(&grip->child(i));
        }
        visit(gc->goal);
        return;
    }
    for (const auto& o : engine.objects()) visit(o.get());
}

Aim LeapMiss(const Engine& engine, const PlayerPhysicsControl& pc, float heldY) {
    Aim aim;
    // Only from a proper hang: the torso below the hand, not flung up beside it.
    if (pc.playerBody->object().position().y > heldY - kHangDepth) return aim;
    const LeapPrediction f = LeapPrediction::Now(pc);
    ForEachTarget(engine, [&](const SceneObject& o) {
        if (o.CompareTag("Finish")) {
            if (o.position().y - heldY > kGoalRange) return;
            const float miss = GoalMiss(f, o.position());
            if (miss < aim.miss) aim = {miss, o.position(), 0.0f, true};
            return;
        }
        const Vec2 hold = o.position();
        if (hold.y < heldY + kMinRise) return;
        for (float t = kLookStep; t < kHorizon; t += kLookStep) {
            const float miss = (f.HandsAt(t) - hold).Length();
            if (miss < aim.miss) aim = {miss, hold, t, false};
        }
    });
    return aim;
}

// The climber: the climb manager's own in a climb (no search of the scene), else the first
// one in the scene.
const PlayerPhysicsControl* FindClimber(const Engine& engine) {
    if (const GameControl* gc = GameControl::instance)
        return gc->playerActive != nullptr ? gc->playerActive->GetComponent<PlayerPhysicsControl>() : nullptr;
    return engine.FindComponent<PlayerPhysicsControl>();
}

void TapLeapZone(Input& input) {
    const Vec2 screen = input.screenSize();
    input.Tap({screen.x * kTapAt.x, screen.y * kTapAt.y});
}

// Whether the tap spot is free: the player never presses a button (menus and panels are the
// replay's business).
bool TapSpotFree(const Engine& engine, const Input& input) {
    const Vec2 screen = input.screenSize();
    return ButtonAt(engine, {screen.x * kTapAt.x, screen.y * kTapAt.y}) == nullptr;
}

}  // namespace

void AutoPlayer::Feed(Engine& engine, Input& input) {
    // Only while the climb can be won: the climber alive and in the scene, the level not won.
    // After a win nothing is looked at.
    const bool won = GameControl::instance != nullptr && GameControl::instance->levelWon;
    const PlayerPhysicsControl* pc = won ? nullptr : FindClimber(engine);
    if (pc == nullptr || !pc->isAlive || !pc->object().activeInHierarchy() || pc->playerBody == nullptr) {
        wasGripping_ = false;
        return;
    }
    const long long now = engine.frame();
    if (pc->isGripping && !wasGripping_) gripFrame_ = now;
    wasGripping_ = pc->isGripping;
    if (now - lastTapFrame_ < kTapGapFrames) return;
    if (!pc->isGripping) {
        // Falling after a leap that caught nothing: a tap in the air flings the arms out to
        // the sides, so on the way down the hands sweep a wide strip of wall and catch holds
        // that arms held together above the head pass by. Never while the climber rises: the
        // spread would throw a leap on its way to a hold off course.
        if (!pc->isStarted || pc->playerBody->velocity().y > kFallingSpeed || !TapSpotFree(engine, input)) return;
        TapLeapZone(input);
        lastTapFrame_ = now;
        choice_ = {"spread", {}, 0.0f, 0, 0.0f};
        return;
    }

    const long long held = now - gripFrame_;
    if (held == 0) bestMiss_ = 1e9f;
    bool tap = false;
    Choice choice{"start", {}, 0.0f, held, 0.0f};
    if (!pc->isStarted) {
        tap = held >= kStartFrames;
    } else if (held >= kSettleFrames) {
        // Leap when a hold is in reach; once the swing has shown what it offers, take the
        // best chance it gives.
        const Aim aim = LeapMiss(engine, *pc, pc->gripPointNow().y);
        const float miss = aim.miss;
        tap = miss < kReach || (held >= kEasyFrames && miss < kEasyReach) ||
              (held >= kPatienceFrames && miss <= bestMiss_ + kNearBest) || held >= kGiveUpFrames;
        bestMiss_ = std::min(bestMiss_, miss);
        const char* what = aim.goal ? "goal" : held >= kGiveUpFrames && miss >= kEasyReach ? "give-up" : "hold";
        choice = {what, aim.target, miss, held, aim.time};
    }
    if (!tap || !TapSpotFree(engine, input)) return;
    TapLeapZone(input);
    lastTapFrame_ = now;
    choice_ = choice;
}

}  // namespace hh
