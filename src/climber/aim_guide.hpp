// The aim guide, for players learning the swing: while the climber hangs, a faint dotted arc
// from its hands along the flight a leap taken now would follow (LeapPrediction), for about a
// second or until the arc meets a side wall or a hold, and a soft highlight on the hold the
// arc reaches. Whether a leap reaches the next hold depends on the torso's angle at the tap,
// not on the swing's phase as it looks, so seeing the flight teaches the timing.
//
// It only reads the game: no random draws, no bodies or colliders (the dots are sprites), so
// a run is the same with the guide on or off. The dots are made by the scene builder; a frame
// only moves them, shows or hides them, and computes the arc in a fixed buffer (no heap).
// Switched by UIControl from the "AimGuide" preference. One per "Main" scene, reached through
// `instance`. Units: metres, seconds.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class PlayerPhysicsControl;
class SceneObject;

class AimGuide : public ComponentOf<AimGuide>, public StaticInstance<AimGuide> {
public:
    // The arc is looked at in physics steps (the steps at which the hand's trigger meets a
    // hold); this many at most.
    static constexpr int kMaxSteps = 120;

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

    // Switched by UIControl; off hides the guide at once.
    void SetOn(bool on);
    bool on() const { return on_; }

    // What the guide shows now (after this frame's refresh): whether it is up, and the hold the
    // arc reaches (nullptr when none, or while hidden).
    bool shown() const { return shown_; }
    const SceneObject* target() const { return target_; }
    // The points of the arc, one per step from the leap (valid while shown).
    int pointCount() const { return pointCount_; }
    Vec2 point(int i) const { return points_[static_cast<size_t>(i)]; }

private:
    Routine Follow();
    bool ShouldShow() const;
    void Trace();
    void PlaceDots();
    void Hide();

    bool on_ = false;
    bool shown_ = false;
    const SceneObject* target_ = nullptr;
    std::array<Vec2, kMaxSteps + 1> points_{};
    int pointCount_ = 0;
    // This frame's shown holds near the arc and where they are; sized to `holds` at the start
    // step, so a frame never grows them.
    std::vector<const SceneObject*> shownHolds_;
    std::vector<Vec2> shownSpots_;
};

}  // namespace hh
