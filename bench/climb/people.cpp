// Simulated people: how often a person who plays in a given way wins a level, one climb per
// seed, with a 95 % interval on the rate.
//   bench_people [--seeds A-B] [--policy NAME] [--level N] [--noise MS] [--ring-noise MS]
//                [--beat MS] [--list] [-j N]
// Defaults: seeds 1 to 200, every policy, the levels 10, 20, 50, 100, 200 and 500 m of the first
// row and 10 m in 5 s and 30 m in 15 s of the second, timing noise SD 70 ms, as many climbs at
// once as the machine has cores. --level takes a level index (0 to 21) and may be given more
// than once; so may --policy. --list adds a line per climb. Prints a Markdown table of wins per policy and level, a second one on the losses,
// the command line and the elapsed time.
//
// A person sees only what is drawn: the climber's parts ("Climber", "ArmLeft", "ArmRight",
// "LegLeft", "LegRight", "Head": where they are and how they are turned), the holds shown (the
// active objects tagged "Grip"), the goal, and, with the aim guide on, its dots, the lit hold
// and the approach ring (shown or not, where, and its drawn radius). It never reads the
// climber's state: it knows that the climber hangs when a hand's end stays put on a hold. It
// taps only in the leap zone, at a spot of its own that no button covers, through the input
// path (Input::Tap), and it draws all its chances from its own generator seeded from the seed,
// so the game's own draws are those of the same seed without it.
//
// Timing. Drawn frame k is seen at k/60 s; a tap at time t is read by the first frame tick at
// or after t (frame ceil(60 t)). A person reacts to what it sees 150 to 250 ms later (uniform)
// plus normal timing noise (SD 70 ms, --noise), and never faster than 100 ms. The first leap of
// every climb comes 1 to 2 s (uniform) after the climber is first drawn. A hang is seen once a
// hand's end has stayed within 4 mm a frame for 5 frames; the hold it hangs from is the one
// within 0.6 m of that hand.
//
// The policies (--policy NAME; all by default):
//  - rhythm: a beat after each catch. The person has learnt how long it takes a caught climber
//    to swing into a leap that reaches the next hold: the beat (--beat, 1500 ms by default) is
//    the delay after a catch is seen that won most often over seeds 1001-1200 at 20 and 50 m
//    (beats from 0.3 to 2.8 s tried; the first half swing's 0.5 s came second). Each person's
//    own beat is drawn once, 8 % SD around it, and every tap adds the timing noise.
//  - upswing: watches the torso swing under the held hand and reacts to it passing the bottom
//    of its swing on the way to the side away from the next hold (the nearest hold at least 1 m
//    above): the torso then hangs out from the hand and leans toward that hold, and the leap
//    flies along the torso. With the hold straight above (within 0.4 m to either side) or the
//    goal within 2.5 m, any upswing will do; after 4 s on one hold, any upswing; after 7 s, the
//    swing is gone and the person leaps anyway.
//  - guide-reactive: the aim guide on; reacts to the lit hold coming on for a hold above the one
//    held, or the dotted arc reaching the goal. After 8 s of nothing it leaps anyway.
//  - ring-anticipating: the aim guide on; when the approach ring appears it watches it for three
//    frames, works out from its shrinking radius when it closes (it shrinks at a constant speed
//    to its smallest radius at the window's best frame) and taps at that moment, with normal
//    noise of SD 50 ms (--ring-noise) and no reaction delay. It only aims at a close shown at
//    least 250 ms ahead: a ring seen closer to its close than that is let go. After 8 s of
//    nothing it leaps anyway.
//  - ring-assist: the same with the leap assist on ("LeapAssist" 1).
//
// Every climb boots afresh in its own temporary data folder, selects the level and plays it
// from the first leap to a win, a death, a time-out or the frame cap (two minutes plus four
// seconds a metre). Each climb is a fork of this process: the game's components reach each
// other through static instances, so two climbs may not share a process.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "camera/camera_control.hpp"
#include "climb/game_control.hpp"
#include "climber/aim_guide.hpp"
#include "climber/player_physics_control.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/button.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "support/forked_runs.hpp"
#include "support/temp_game.hpp"
#include "ui/timer.hpp"

namespace hh {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// --- What a person sees ------------------------------------------------------------------

struct View {
    bool climber = false;  // the climber is drawn
    Vec2 torso;
    Vec2 hands[2];         // the ends of the drawn arms, left and right
    std::vector<Vec2> holds;
    bool goal = false;
    Vec2 goalAt;
    std::vector<Vec2> dots;
    bool light = false;    // the lit hold
    Vec2 lightAt;
    bool ringBuilt = false;  // the game has an approach ring at all
    bool ring = false;
    Vec2 ringAt;
    float ringRadius = 0.0f;
    float cueRadius = 0.0f;  // the drawn radius of the ring's lit hold (0 when not lit)
};

// The drawn width of an object's sprite: its size times the scales down the hierarchy.
float DrawnWidth(const SceneObject& o) {
    const SpriteRenderer* sr = o.GetComponent<SpriteRenderer>();
    if (sr == nullptr) return 0.0f;
    float w = sr->size().x;
    for (const SceneObject* p = &o; p != nullptr; p = p->parent()) w *= p->localScale().x;
    return std::fabs(w);
}

void Look(const Engine& engine, View& v) {
    v = View{};
    const SceneObject* climber = engine.Find("Climber");
    if (climber != nullptr && climber->activeInHierarchy()) {
        const SceneObject* arms[2] = {climber->FindChild("ArmLeft"), climber->FindChild("ArmRight")};
        v.climber = arms[0] != nullptr && arms[1] != nullptr;
        v.torso = climber->position();
        // A hand is the end of its arm, half a metre from the shoulder along the arm.
        for (int i = 0; i < 2 && v.climber; ++i) v.hands[i] = arms[i]->position() + arms[i]->up() * 0.5f;
    }
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (o->CompareTag("Grip")) v.holds.push_back(o->position());
        if (o->CompareTag("Finish")) {
            v.goal = true;
            v.goalAt = o->position();
        }
    }
    const AimGuide* guide = AimGuide::instance;
    if (guide == nullptr) return;
    for (const SceneObject* d : guide->dots)
        if (d != nullptr && d->activeInHierarchy()) v.dots.push_back(d->position());
    if (guide->targetLight != nullptr && guide->targetLight->activeInHierarchy()) {
        v.light = true;
        v.lightAt = guide->targetLight->position();
    }
    v.ringBuilt = guide->ring != nullptr;
    if (v.ringBuilt && guide->ring->activeInHierarchy()) {
        v.ring = true;
        v.ringAt = guide->ring->position();
        v.ringRadius = 0.5f * DrawnWidth(*guide->ring);
    }
    if (guide->cueLight != nullptr && guide->cueLight->activeInHierarchy()) v.cueRadius = 0.5f * DrawnWidth(*guide->cueLight);
}

// --- The people ---------------------------------------------------------------------------

enum class Policy { Rhythm, Upswing, Guide, Ring, RingAssist };

struct PolicyInfo {
    Policy policy;
    const char* name;
    bool guide;   // "AimGuide" 1
    bool assist;  // "LeapAssist" 1
    bool ring;    // plays by the approach ring
};
constexpr PolicyInfo kPolicies[] = {
    {Policy::Rhythm, "rhythm", false, false, false},
    {Policy::Upswing, "upswing", false, false, false},
    {Policy::Guide, "guide-reactive", true, false, false},
    {Policy::Ring, "ring-anticipating", true, false, true},
    {Policy::RingAssist, "ring-assist", true, true, true},
};

struct Options {
    std::uint64_t firstSeed = 1;
    std::uint64_t lastSeed = 200;
    std::vector<int> policies;  // indices into kPolicies
    std::vector<int> levels;    // level indices
    double noiseMs = 70.0;
    double ringNoiseMs = 50.0;
    double beatMs = 1500.0;
    int jobs = 1;
    bool list = false;  // a line per climb as well
};

// Person's timing and judgement.
constexpr double kReactMinMs = 150.0;
constexpr double kReactMaxMs = 250.0;
constexpr double kFastestMs = 100.0;
constexpr double kFirstLeapMinMs = 1000.0;
constexpr double kFirstLeapMaxMs = 2000.0;
constexpr double kBeatSpread = 0.08;     // SD of a person's learnt beat, as a share of it
constexpr int kStillFrames = 5;          // a hand seen still this long hangs
constexpr float kStillStep = 0.004f;     // m a frame
constexpr float kOnHold = 0.6f;          // m from a hold's centre (a hand catches within 0.54 m)
constexpr float kLeftHold = 0.08f;       // m: the held hand moved off, the hang is over
constexpr float kAbove = 0.5f;           // m: a hold this much higher is above the held one
constexpr float kNextRise = 1.0f;        // m: the next hold stands at least this much higher
constexpr float kGoalNear = 2.5f;        // m: the goal this close above is the next aim
constexpr float kStraightAbove = 0.4f;   // m to either side
constexpr double kSettleMs = 250.0;      // after a catch, before the swing is watched
constexpr float kBottomSpeed = 0.005f;   // m a frame: the torso passes the bottom this fast at least
constexpr double kAnySideMs = 4000.0;
constexpr double kGiveUpSwingMs = 7000.0;
constexpr double kGiveUpMs = 8000.0;
constexpr int kRingSamples = 3;
constexpr double kRingNoticeMs = 250.0;

double Normal(Random& r) {
    // Box-Muller on the generator's own fractions, so a seed gives the same person everywhere.
    const double u = std::max(1e-12, static_cast<double>(r.Value()));
    const double v = static_cast<double>(r.Value());
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * v);
}

class Person {
public:
    struct Counts {
        int ringsSeen = 0;
        int ringsLetGo = 0;    // shown less than the notice ahead of their close
        int ringTaps = 0;      // taps aimed at a ring's close
        int patientTaps = 0;   // taps after waiting in vain
        int lightsAbove = 0;   // times the lit hold came on for a hold above the one held
        int lightAboveFrames = 0;  // frames it stayed on so, in all
    };

    Person(const PolicyInfo& policy, std::uint64_t seed, const Options& o)
        : policy_(policy.policy), rng_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull), noiseMs_(o.noiseMs),
          ringNoiseMs_(o.ringNoiseMs) {
        beatMs_ = std::max(kFastestMs, o.beatMs * (1.0 + kBeatSpread * Normal(rng_)));
    }

    const Counts& counts() const { return counts_; }
    // Whether the latest tap came from waiting in vain rather than from what the person saw.
    bool lastTapPatient() const { return lastTapPatient_; }

    // Whether the person's tap falls in the input read by frame `frame`'s tick.
    bool TapDue(long long frame) {
        if (!planned_ || frame < planFrame_) return false;
        planned_ = false;
        lastTapPatient_ = planPatient_;
        started_ = true;
        tapped_ = true;
        return true;
    }

    // Where the finger lands: somewhere in the middle of the leap zone, never on a button.
    Vec2 TapSpot(const Engine& engine) {
        const Vec2 screen = engine.input().screenSize();
        Vec2 at{screen.x * 0.5f, screen.y * 0.25f};
        for (int tries = 0; tries < 20; ++tries) {
            const Vec2 p{screen.x * rng_.Range(0.25f, 0.75f), screen.y * rng_.Range(0.15f, 0.35f)};
            if (ButtonAt(engine, p) == nullptr) return p;
        }
        return at;
    }

    // Drawn frame `frame` as seen.
    void See(const View& v, long long frame) {
        seenFrame_ = frame;
        const double t = static_cast<double>(frame) * kFrameMs;
        if (!v.climber) {
            hanging_ = false;
            return;
        }
        if (!ready_) {
            ready_ = true;
            Plan(t + rng_.Range(static_cast<float>(kFirstLeapMinMs), static_cast<float>(kFirstLeapMaxMs)));
            return;
        }
        Track(v);
        if (!started_) return;
        if (hanging_ && (v.hands[hand_] - pinned_).Length() > kLeftHold) hanging_ = false;
        if (!hanging_) {
            if (!FindHang(v)) return;
            hanging_ = true;
            tapped_ = false;
            seenAbove_ = false;
            caughtMs_ = t;
            OnCatch(v, t);
        }
        const bool above = v.light && v.lightAt.y > held_.y + kAbove;
        if (above && !seenAbove_) ++counts_.lightsAbove;
        if (above) ++counts_.lightAboveFrames;
        seenAbove_ = above;
        if (tapped_ || planned_) return;
        Watch(v, t);
    }

private:
    void Plan(double ms, bool patient = false) {
        planned_ = true;
        planPatient_ = patient;
        if (patient) ++counts_.patientTaps;
        planFrame_ = std::max(static_cast<long long>(std::ceil(ms / kFrameMs - 1e-9)), seenFrame_ + 1);
    }
    double Reaction() {
        const double d = rng_.Range(static_cast<float>(kReactMinMs), static_cast<float>(kReactMaxMs)) + noiseMs_ * Normal(rng_);
        return std::max(kFastestMs, d);
    }

    // Keeps the hands' latest steps.
    void Track(const View& v) {
        for (int i = 0; i < 2; ++i) {
            const float step = (v.hands[i] - lastHands_[i]).Length();
            still_[i] = step < kStillStep ? still_[i] + 1 : 0;
            lastHands_[i] = v.hands[i];
        }
    }

    // A hand that has stayed put on a hold: the climber hangs from it.
    bool FindHang(const View& v) {
        for (int i = 0; i < 2; ++i) {
            if (still_[i] < kStillFrames) continue;
            // A hand in flight is never this still for so long (gravity alone changes its speed
            // by 0.16 m/s a frame), so stillness is enough: a hold that has gone out of the grip
            // window can still hold the hand that caught it.
            hand_ = i;
            pinned_ = v.hands[i];
            const Vec2* near = Nearest(v.holds, v.hands[i]);
            held_ = near != nullptr && (*near - v.hands[i]).Length() <= kOnHold ? *near : v.hands[i];
            return true;
        }
        return false;
    }

    static const Vec2* Nearest(const std::vector<Vec2>& points, Vec2 to) {
        const Vec2* best = nullptr;
        for (const Vec2& p : points)
            if (best == nullptr || (p - to).LengthSquared() < (*best - to).LengthSquared()) best = &p;
        return best;
    }

    void OnCatch(const View& v, double t) {
        lightAbove_ = false;
        ringShown_ = false;
        lastDx_ = v.torso.x - pinned_.x;
        switch (policy_) {
            case Policy::Rhythm:
                Plan(t + std::max(kFastestMs, beatMs_ + noiseMs_ * Normal(rng_)));
                break;
            case Policy::Upswing: {
                // The side of the upswing to leap from: away from the next hold.
                wantSide_ = 0;
                if (v.goal && v.goalAt.y - held_.y < kGoalNear) break;
                const Vec2* next = nullptr;
                for (const Vec2& h : v.holds) {
                    if (h.y < held_.y + kNextRise) continue;
                    if (next == nullptr || (h - held_).LengthSquared() < (*next - held_).LengthSquared()) next = &h;
                }
                if (next == nullptr) break;
                const float dx = next->x - held_.x;
                wantSide_ = dx > kStraightAbove ? -1 : dx < -kStraightAbove ? 1 : 0;
                break;
            }
            default:
                break;
        }
    }

    void Watch(const View& v, double t) {
        const double held = t - caughtMs_;
        switch (policy_) {
            case Policy::Rhythm:
                return;  // the beat was planned at the catch
            case Policy::Upswing: {
                const float dx = v.torso.x - pinned_.x;
                const float speed = dx - lastDx_;
                const bool bottom = (lastDx_ < 0.0f) != (dx < 0.0f) && std::fabs(speed) > kBottomSpeed;
                lastDx_ = dx;
                const int side = speed > 0.0f ? 1 : -1;
                if (held >= kSettleMs && bottom && (wantSide_ == 0 || side == wantSide_ || held >= kAnySideMs)) {
                    Plan(t + Reaction());
                } else if (held >= kGiveUpSwingMs) {
                    Plan(t + Reaction(), true);
                }
                return;
            }
            case Policy::Guide: {
                const bool above = v.light && v.lightAt.y > held_.y + kAbove;
                bool goal = false;
                if (v.goal)
                    for (const Vec2& d : v.dots) goal = goal || d.y >= v.goalAt.y;
                if ((above && !lightAbove_) || goal) {
                    Plan(t + Reaction());
                } else if (held >= kGiveUpMs) {
                    Plan(t + Reaction(), true);
                }
                lightAbove_ = above;
                return;
            }
            case Policy::Ring:
            case Policy::RingAssist:
                WatchRing(v, t, held);
                return;
        }
    }

    void WatchRing(const View& v, double t, double held) {
        if (!v.ring) {
            ringShown_ = false;
            ringLastR_ = 0.0;
        } else {
            if (!ringShown_) {
                ringShown_ = true;
                ringDecided_ = false;
                ringFirstMs_ = t;
                ringSamples_ = 0;
                ++counts_.ringsSeen;
            }
            // A ring that has stopped shrinking has closed: from then on the person knows the
            // size rings close at. Before, it takes the ring to close on the lit hold's glow.
            if (ringLastR_ > 0.0 && std::fabs(v.ringRadius - ringLastR_) < 1e-4) ringClosedRadius_ = v.ringRadius;
            ringLastR_ = v.ringRadius;
            if (!ringDecided_ && ringSamples_ < kRingSamples) {
                ringT_[ringSamples_] = t;
                ringR_[ringSamples_] = v.ringRadius;
                ++ringSamples_;
            }
            if (!ringDecided_ && ringSamples_ == kRingSamples) {
                ringDecided_ = true;
                // The ring shrinks at a constant speed to the smallest radius rings close at.
                const double speed = (ringR_[kRingSamples - 1] - ringR_[0]) / (ringT_[kRingSamples - 1] - ringT_[0]);
                const double closed = ringClosedRadius_ > 0.0 ? ringClosedRadius_ : v.cueRadius;
                if (speed < 0.0) {
                    const double close = ringT_[kRingSamples - 1] + (closed - ringR_[kRingSamples - 1]) / speed;
                    if (close - ringFirstMs_ >= kRingNoticeMs) {
                        ++counts_.ringTaps;
                        Plan(close + ringNoiseMs_ * Normal(rng_));
                        return;
                    }
                }
                ++counts_.ringsLetGo;
            }
        }
        if (held >= kGiveUpMs) {
            Plan(t + Reaction(), true);
        }
    }

    Policy policy_;
    Random rng_;
    double noiseMs_;
    double ringNoiseMs_;
    double beatMs_ = 0.0;
    Counts counts_;

    long long seenFrame_ = 0;
    bool planned_ = false;
    bool planPatient_ = false;
    bool lastTapPatient_ = false;
    long long planFrame_ = 0;
    bool ready_ = false;     // the climber has been seen
    bool started_ = false;   // the first leap has been tapped
    bool hanging_ = false;
    bool tapped_ = false;    // tapped during this hang
    int hand_ = 0;           // the hand it hangs from
    Vec2 pinned_;            // where that hand stays
    Vec2 held_;              // the hold it hangs from
    double caughtMs_ = 0.0;  // when the hang was seen
    Vec2 lastHands_[2];
    int still_[2] = {};
    // upswing
    int wantSide_ = 0;
    float lastDx_ = 0.0f;
    // guide
    bool lightAbove_ = false;
    bool seenAbove_ = false;  // for the counts, whatever the policy
    // ring
    bool ringShown_ = false;
    bool ringDecided_ = false;
    double ringFirstMs_ = 0.0;
    int ringSamples_ = 0;
    double ringT_[kRingSamples] = {};
    double ringR_[kRingSamples] = {};
    double ringClosedRadius_ = 0.0;  // learnt from the rings seen to close; 0 before
    double ringLastR_ = 0.0;         // the ring's radius a frame ago (0 when none)
};

// --- One climb ------------------------------------------------------------------------------

// What a climb came to, passed from the climb's process to the parent as it is.
struct Outcome {
    bool ringMissing = false;  // a ring policy in a game without the ring
    bool won = false;
    char cause[20] = {};       // "won", "floor", "out-of-view", "time-out", "frames", "no-scene"
    float height = 0.0f;       // the highest hold caught
    float fatalFrom = 0.0f;    // the height of the hold of the last leap
    long long frames = 0;
    int leaps = 0;
    int catchesUp = 0;         // catches of a higher hold than the one left
    int catchesBack = 0;       // catches of the same or a lower one
    // Taps read while the cue showed a window: in it, and how far from its best frame.
    int tapsWithWindow = 0;
    int tapsInWindow = 0;
    long long offsetSum = 0;   // frames, tap minus best, over taps in a window
    long long offsetAbsSum = 0;
    // The last leap's tap: 'e' before the window shown, 'i' in it, 'n' with none shown; and
    // whether the person tapped it after waiting in vain.
    char lastTap = 'n';
    bool lastTapPatient = false;
    Person::Counts person;
};

long long FrameCap(float metres) { return 60LL * (120 + 4 * static_cast<long long>(metres)); }

Outcome Climb(const Options& o, const PolicyInfo& policy, int level, std::uint64_t seed) {
    Outcome out;
    auto cause = [&](const char* c) { std::snprintf(out.cause, sizeof out.cause, "%s", c); };
    {
        bench::TempGame game("people", seed);
        Engine& engine = game.engine();
        game.Boot();
        auto step = [&] {
            engine.input().BeginFrame();
            engine.Step();
        };
        step();
        step();
        cause("no-scene");
        if (DataManager::instance == nullptr || GameControl::instance == nullptr) return out;
        if (policy.guide) engine.prefs().SetInt("AimGuide", 1);
        if (policy.assist) engine.prefs().SetInt("LeapAssist", 1);
        DataManager::instance->ChangeLevel(level);
        GameControl::instance->ResetScene();
        step();
        step();
        GameControl* gc = GameControl::instance;
        if (gc == nullptr) return out;
        const AimGuide* guide = AimGuide::instance;
        if (policy.ring && (guide == nullptr || guide->ring == nullptr)) {
            out.ringMissing = true;
            return out;
        }
        const Timer* timer = gc->timer != nullptr ? gc->timer->GetComponent<Timer>() : nullptr;
        const bool timed = DataManager::instance->levelTime(level) > 0.0f;
        const long long cap = FrameCap(gc->LevelHeight());
        Person person(policy, seed, o);
        View view;
        Look(engine, view);
        person.See(view, engine.frame());
        bool wasGripping = true;
        float leftFrom = 0.0f;
        const long long startFrame = engine.frame();
        for (;;) {
            if (GameControl::instance != gc) break;
            const auto* pc = gc->playerActive->GetComponent<PlayerPhysicsControl>();
            out.height = pc->heightRecord;
            if (gc->levelWon) {
                out.won = true;
                cause("won");
                break;
            }
            if (pc->isStarted && !pc->isAlive) {
                const bool timeUp = timed && timer != nullptr && timer->startTime < 0.0f;
                const float camY = gc->cam->position().y;
                cause(timeUp ? "time-out" : camY - pc->object().position().y > CameraControl::kFallLimit ? "out-of-view" : "floor");
                break;
            }
            if (engine.frame() - startFrame >= cap) {
                cause("frames");
                break;
            }
            engine.input().BeginFrame();
            const long long tick = engine.frame() + 1;
            if (person.TapDue(tick)) {
                engine.input().Tap(person.TapSpot(engine));
                if (pc->isGripping && pc->isStarted) {
                    const LeapWindow* w = guide != nullptr ? guide->next() : nullptr;
                    out.lastTap = 'n';
                    out.lastTapPatient = person.lastTapPatient();
                    if (w != nullptr) {
                        ++out.tapsWithWindow;
                        const long long off = tick - w->bestFrame;
                        out.lastTap = tick < w->firstFrame ? 'e' : tick <= w->lastFrame ? 'i' : 'n';
                        if (out.lastTap == 'i') {
                            ++out.tapsInWindow;
                            out.offsetSum += off;
                            out.offsetAbsSum += off < 0 ? -off : off;
                        }
                    }
                }
            }
            engine.Step();
            if (GameControl::instance != gc) break;
            if (pc->isStarted && wasGripping && !pc->isGripping) {
                ++out.leaps;
                leftFrom = pc->lastGrippedGrip() != nullptr ? pc->lastGrippedGrip()->position().y : pc->gripPointNow().y;
                out.fatalFrom = leftFrom;
            }
            if (pc->isStarted && !wasGripping && pc->isGripping && pc->lastGrippedGrip() != nullptr) {
                if (pc->lastGrippedGrip()->position().y > leftFrom + kAbove)
                    ++out.catchesUp;
                else
                    ++out.catchesBack;
            }
            wasGripping = pc->isGripping;
            Look(engine, view);
            person.See(view, engine.frame());
        }
        out.frames = engine.frame() - startFrame;
        out.person = person.counts();
    }
    return out;
}

// --- Many climbs, in parallel ------------------------------------------------------------------

struct Task {
    int policy;  // index into kPolicies
    int level;
    std::uint64_t seed;
    Outcome outcome;
    bool crashed = false;
};

bool RunAll(const Options& o, std::vector<Task>& tasks) {
    return bench::RunForked(
        tasks.size(), o.jobs,
        [&](size_t i) {
            const Task& t = tasks[i];
            const Outcome out = Climb(o, kPolicies[t.policy], t.level, t.seed);
            return std::string(reinterpret_cast<const char*>(&out), sizeof out);
        },
        [&](size_t i, const std::string& answer, bool ok) {
            Task& t = tasks[i];
            if (ok && answer.size() == sizeof(Outcome))
                std::memcpy(&t.outcome, answer.data(), sizeof(Outcome));
            else
                t.crashed = true;
        });
}

// --- The tables --------------------------------------------------------------------------------

// The Wilson score interval for w wins of n at 95 %.
void Wilson(int w, int n, double& low, double& high) {
    if (n == 0) {
        low = 0.0;
        high = 1.0;
        return;
    }
    const double z = 1.959963984540054;
    const double p = static_cast<double>(w) / n;
    const double z2n = z * z / n;
    const double centre = (p + z2n / 2.0) / (1.0 + z2n);
    const double half = z * std::sqrt(p * (1.0 - p) / n + z2n / (4.0 * n)) / (1.0 + z2n);
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

std::string LevelName(int level) {
    const int row = level / 11;
    static constexpr int kHeights[11] = {10, 20, 30, 40, 50, 100, 200, 500, 1000, 2000, 5000};
    static constexpr int kTimes[11] = {5, 10, 15, 20, 25, 60, 120, 300, 600, 1200, 3000};
    const int i = level % 11;
    std::string name = std::to_string(kHeights[i]) + " m";
    if (row == 1) name += " in " + std::to_string(kTimes[i]) + " s";
    return name;
}

double Median(std::vector<float> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void Print(const Options& o, const std::vector<Task>& tasks) {
    if (o.list) {
        for (const Task& t : tasks) {
            const Outcome& u = t.outcome;
            std::printf("%s %s seed %llu: %s, highest hold %.2f m, last leap from %.2f m, %lld frames, %d leaps (%d up, %d back)\n",
                        kPolicies[t.policy].name, LevelName(t.level).c_str(), static_cast<unsigned long long>(t.seed),
                        t.crashed ? "crashed" : u.ringMissing ? "ring missing" : u.cause, u.height, u.fatalFrom, u.frames, u.leaps,
                        u.catchesUp, u.catchesBack);
        }
        std::printf("\n");
    }
    std::printf("| policy | level | wins / attempts | rate | 95 %% CI |\n|---|---|---|---|---|\n");
    for (int p : o.policies)
        for (int l : o.levels) {
            int wins = 0, n = 0, missing = 0, crashed = 0;
            for (const Task& t : tasks) {
                if (t.policy != p || t.level != l) continue;
                if (t.crashed) {
                    ++crashed;
                    continue;
                }
                if (t.outcome.ringMissing) {
                    ++missing;
                    continue;
                }
                ++n;
                wins += t.outcome.won ? 1 : 0;
            }
            if (missing > 0 && n == 0) {
                std::printf("| %s | %s | ring missing: this build has no approach ring | - | - |\n", kPolicies[p].name,
                            LevelName(l).c_str());
                continue;
            }
            double lo = 0, hi = 0;
            Wilson(wins, n, lo, hi);
            std::printf("| %s | %s | %d / %d%s | %.1f %% | %.1f-%.1f %% |\n", kPolicies[p].name, LevelName(l).c_str(), wins, n,
                        crashed > 0 ? (" (" + std::to_string(crashed) + " crashed)").c_str() : "",
                        n > 0 ? 100.0 * wins / n : 0.0, 100.0 * lo, 100.0 * hi);
        }

    std::printf("\nLosses: how they ended (floor: fell to the floor or below 0 m; view: fell out of the camera's view;\n"
                "time: the countdown ran out; cap: the frame cap), the median highest hold of a loss, the median hold\n"
                "the fatal leap left from, leaps per climb, catches of a higher hold per leap, catches of the same or\n"
                "a lower one per leap; with the guide: taps read while the cue showed a window, the share of them in\n"
                "it and their mean offset from its best frame (frames); the ring policies: rings seen, let go (shown\n"
                "too late), taps aimed at a close, and taps after waiting in vain; the fatal leaps of the losses: tapped\n"
                "before the window the cue showed, in it, with none shown, and how many of them came from waiting in vain;\n"
                "with the guide, how often a hold above the one held was lit and for how long on the average (ms).\n\n");
    std::printf("| policy | level | floor / view / time / cap | loss height | fatal leap from | leaps | up | back | taps with window "
                "| in window | offset | rings seen / let go / aimed | gave up "
                "| fatal: early / in / none (gave up) | lit above |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int p : o.policies)
        for (int l : o.levels) {
            int floor = 0, view = 0, time = 0, cap = 0, n = 0, leaps = 0, up = 0, back = 0, withWindow = 0, inWindow = 0;
            long long offset = 0;
            int seen = 0, letGo = 0, aimed = 0, patient = 0, early = 0, in = 0, none = 0, fatalPatient = 0, lights = 0,
                lightFrames = 0;
            std::vector<float> lossHeights, fatalFrom;
            for (const Task& t : tasks) {
                if (t.policy != p || t.level != l || t.crashed || t.outcome.ringMissing) continue;
                const Outcome& u = t.outcome;
                ++n;
                leaps += u.leaps;
                up += u.catchesUp;
                back += u.catchesBack;
                withWindow += u.tapsWithWindow;
                inWindow += u.tapsInWindow;
                offset += u.offsetSum;
                seen += u.person.ringsSeen;
                letGo += u.person.ringsLetGo;
                aimed += u.person.ringTaps;
                patient += u.person.patientTaps;
                lights += u.person.lightsAbove;
                lightFrames += u.person.lightAboveFrames;
                if (u.won) continue;
                const std::string c = u.cause;
                floor += c == "floor";
                view += c == "out-of-view";
                time += c == "time-out";
                cap += c == "frames";
                early += u.lastTap == 'e';
                in += u.lastTap == 'i';
                none += u.lastTap == 'n';
                fatalPatient += u.lastTapPatient;
                lossHeights.push_back(u.height);
                fatalFrom.push_back(u.fatalFrom);
            }
            if (n == 0) continue;
            std::printf("| %s | %s | %d / %d / %d / %d | %.1f m | %.1f m | %.1f | %.2f | %.2f | %d | %.0f %% | %+.1f | %d / %d / %d | %d | %d / %d / %d (%d) | %d, %.0f |\n",
                        kPolicies[p].name, LevelName(l).c_str(), floor, view, time, cap, Median(lossHeights), Median(fatalFrom),
                        static_cast<double>(leaps) / n, leaps > 0 ? static_cast<double>(up) / leaps : 0.0,
                        leaps > 0 ? static_cast<double>(back) / leaps : 0.0, withWindow,
                        withWindow > 0 ? 100.0 * inWindow / withWindow : 0.0,
                        inWindow > 0 ? static_cast<double>(offset) / inWindow : 0.0, seen, letGo, aimed, patient,
                        early, in, none, fatalPatient, lights, lights > 0 ? kFrameMs * lightFrames / lights : 0.0);
        }
}

int PolicyIndex(const std::string& name) {
    for (size_t i = 0; i < std::size(kPolicies); ++i)
        if (name == kPolicies[i].name) return static_cast<int>(i);
    return -1;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seeds" && hasValue) {
            unsigned long long first = 0, last = 0;
            if (std::sscanf(argv[++i], "%llu-%llu", &first, &last) != 2 || first > last) return false;
            o.firstSeed = first;
            o.lastSeed = last;
        } else if (a == "--policy" && hasValue) {
            const int p = PolicyIndex(argv[++i]);
            if (p < 0) return false;
            o.policies.push_back(p);
        } else if (a == "--level" && hasValue) {
            char* end = nullptr;
            const long l = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || l < 0 || l > 21) return false;
            o.levels.push_back(static_cast<int>(l));
        } else if ((a == "--noise" || a == "--ring-noise" || a == "--beat") && hasValue) {
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            if (*end != '\0' || v < 0.0) return false;
            (a == "--noise" ? o.noiseMs : a == "--ring-noise" ? o.ringNoiseMs : o.beatMs) = v;
        } else if (a == "--list") {
            o.list = true;
        } else if ((a == "-j" || a == "--jobs") && hasValue) {
            o.jobs = std::atoi(argv[++i]);
            if (o.jobs < 1) return false;
        } else {
            return false;
        }
    }
    if (o.policies.empty())
        for (size_t i = 0; i < std::size(kPolicies); ++i) o.policies.push_back(static_cast<int>(i));
    if (o.levels.empty()) o.levels = {0, 1, 4, 5, 6, 7, 11, 13};
    return true;
}

}  // namespace
}  // namespace hh

int main(int argc, char** argv) {
    hh::Options o;
    o.jobs = std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
    if (!hh::Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--seeds A-B] [--policy rhythm|upswing|guide-reactive|ring-anticipating|ring-assist]...\n"
                     "          [--level N (0 to 21)]... [--noise MS] [--ring-noise MS] [--beat MS] [--list] [-j N]\n",
                     argv[0]);
        return 2;
    }
    const auto begin = std::chrono::steady_clock::now();
    std::vector<hh::Task> tasks;
    // The longest climbs first, so the last few running are short ones.
    std::vector<int> levels = o.levels;
    std::sort(levels.begin(), levels.end(), [](int a, int b) { return a % 11 > b % 11; });
    for (int l : levels)
        for (int p : o.policies)
            for (std::uint64_t s = o.firstSeed; s <= o.lastSeed; ++s) tasks.push_back({p, l, s, {}, false});
    if (!hh::RunAll(o, tasks)) return 2;
    hh::Print(o, tasks);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::string command;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) command += ' ';
        command += argv[i];
    }
    std::printf("\ncommand: %s\nseeds %llu-%llu, timing noise SD %.0f ms, ring noise SD %.0f ms, rhythm beat %.0f ms, %d jobs; "
                "elapsed %.1f s\n",
                command.c_str(), static_cast<unsigned long long>(o.firstSeed), static_cast<unsigned long long>(o.lastSeed),
                o.noiseMs, o.ringNoiseMs, o.beatMs, o.jobs, seconds);
    return 0;
}
