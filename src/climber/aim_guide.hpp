// The aim guide, for players learning the swing: while the climber hangs, a faint dotted arc
// from its hands along the flight a leap taken now would follow (LeapPrediction), for about a
// second or until the arc meets a side wall or a hold, and a soft highlight on the hold the
// arc reaches. Whether a leap reaches the next hold depends on the torso's angle at the tap,
// not on the swing's phase as it looks, so seeing the flight teaches the timing.
//
// A light that comes on when the moment is already there comes too late for a person, so the
// guide also looks ahead (the approach cue): it follows the swing as it will go without a tap
// (SwingForecast) about a second ahead, finds the next window of frames in which a leap would
// reach a hold above the one held, and shows it from then on: that hold lit, and a ring round
// it that shrinks at a steady speed to meet it exactly at the window's best frame, as a
// rhythm game shows a beat coming, so the player taps on the ring's close instead of reacting
// to a light. A window is shown only when it is first seen at least kMinLead ahead, and stays
// as shown until its last frame has passed or the climber leaves the hold.
//
// It only reads the game: no random draws, no bodies or colliders of the game's world (the
// look-ahead has a world of its own; the dots and ring are sprites), so a run is the same with
// the guide on or off. The pieces are made by the scene builder; a frame only moves them,
// shows or hides them, and computes in fixed buffers (no heap).
// Switched by UIControl from the "AimGuide" preference. One per "Main" scene, reached through
// `instance`. Units: metres, seconds.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "climber/swing_forecast.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class PlayerPhysicsControl;
class SceneObject;

// The approach cue's promise: the next stretch of frames in which a leap taken then reaches a
// hold above the one held (or the goal), and the frame of it that suits best. Frames are the
// engine's frame numbers; a leap "taken at frame F" is a tap that frame F's tick reads.
struct LeapWindow {
    long long shownFrame = 0;  // the frame the cue first showed it
    long long firstFrame = 0;  // the window's frames, first to last
    long long lastFrame = 0;
    long long bestFrame = 0;   // the ring closes on it: the middle (with the assist, near the start)
    Vec2 target;               // the hold (or the point of the goal) the leap reaches
    const SceneObject* hold = nullptr;  // that hold; nullptr for the goal
};

class AimGuide : public ComponentOf<AimGuide>, public StaticInstance<AimGuide> {
public:
    // The arc is looked at in physics steps (the steps at which the hand's trigger meets a
    // hold); this many at most.
    static constexpr int kMaxSteps = 120;
    // A window is shown only if first seen this long (s) before its best frame: a person needs
    // that to prepare a tap.
    static constexpr float kMinLead = 0.3f;

    std::string TypeName() const override { return "AimGuide"; }
    void OnCreate() override { SetInstance(this); }
    // Starts the routine that refreshes the guide once a frame.
    void OnStart() override;

    // Shows or hides the guide for the game's state now and, when shown, traces the arc and
    // places the dots and the glow.
    void Refresh();

    // Editor-set.
    PlayerPhysicsControl* climber = nullptr;
    std::vector<SceneObject*> holds;  // every hold of the grip ring (those shown are looked at)
    std::vector<SceneObject*> dots;   // placed along the arc, from the hands out (scene roots)
    SceneObject* targetLight = nullptr;  // the highlight on the hold the arc reaches
    float flightTime = 1.0f;   // s of flight drawn at most
    float stepTime = 1.0f / 60.0f;  // s between points of the arc
    float wallEdge = 3.0f;     // |x| of the side walls' faces: the arc stops there
    float reach = 0.54f;       // a hand this close to a hold's centre catches it (trigger radii)
    float firstDot = 0.2f;     // m along the arc to the first dot (clear of the hands)
    float dotSpacing = 0.3f;   // m along the arc between dots

    SceneObject* ring = nullptr;         // the approach ring round the target (a sprite)
    SceneObject* cueLight = nullptr;     // the light on the target of the window shown
    SceneObject* goal = nullptr;         // the level's goal (a leap may aim for it)
    SwingForecast::Settings lookAhead;   // frames looked ahead, reach, ...
    float minRise = 1.0f;       // m: a window's hold stands this much above the held one,
    float fallbackRise = 0.0f;  // or this much once a hang has lasted `fallbackAfter` (s)
    float fallbackAfter = 3.0f;
    int minWindow = 1;          // frames: shorter windows are not shown (too hard to hit),
                                // until the hang has lasted `fallbackAfter`
    float ringClosed = 0.45f;   // m: the ring's radius at the best frame (round the hold)
    float ringSpeed = 1.5f;     // m/s: how fast the ring's radius shrinks

    // Switched by UIControl; off hides the guide at once.
    void SetOn(bool on);
    bool on() const { return on_; }

    // The leap assist ("LeapAssist"), switched by UIControl: a tap shortly before a window the
    // cue shows waits for its best frame. Off, taps leap at once.
    void SetAssist(bool on) { assist_ = on; }
    bool assist() const { return assist_; }

    // The window the cue shows now, or nullptr when it promises none.
    const LeapWindow* next() const { return hasNext_ ? &next_ : nullptr; }

    // What the guide shows now (after this frame's refresh): whether it is up, and the hold the
    // arc reaches (nullptr when none, or while hidden).
    bool shown() const { return shown_; }
    const SceneObject* target() const { return target_; }
    // The points of the arc, one per step from the leap (valid while shown).
    int pointCount() const { return pointCount_; }
    Vec2 point(int i) const { return points_[static_cast<size_t>(i)]; }

    // The ring's radius now (m), while a window is shown.
    float ringRadius() const { return ringRadius_; }
    // The look-ahead behind the cue (nullptr before the start step).
    const SwingForecast* forecast() const { return forecast_.look.get(); }

private:
    Routine Follow();
    bool Hanging() const;
    void UpdateCue();
    void DropCue();
    void PlaceCue();
    void Trace();
    void PlaceDots();
    void Hide();

    bool on_ = false;
    bool assist_ = false;
    bool shown_ = false;
    bool hasNext_ = false;
    LeapWindow next_;
    const SceneObject* target_ = nullptr;
    std::array<Vec2, kMaxSteps + 1> points_{};
    int pointCount_ = 0;
    // This frame's shown holds near the arc and where they are; sized to `holds` at the start
    // step, so a frame never grows them.
    std::vector<const SceneObject*> shownHolds_;
    std::vector<Vec2> shownSpots_;
    // The look-ahead (made at the start step; a copy of the guide makes its own), and every
    // hold's centre as it last gave them (sized at the start step too).
    struct OwnForecast {
        std::unique_ptr<SwingForecast> look;
        OwnForecast() = default;
        OwnForecast(const OwnForecast&) {}
        OwnForecast& operator=(const OwnForecast&) { return *this; }
    };
    OwnForecast forecast_;
    std::vector<Vec2> cueSpots_;
    float ringRadius_ = 0.0f;
    long long hangFrame_ = 0;  // the frame the look-ahead of this hang began
};

}  // namespace hh
