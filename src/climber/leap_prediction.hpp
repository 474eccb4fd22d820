// Where a leap taken now would carry the climber: the model that the built-in player plays by,
// that the aim guide draws and that the approach cue looks ahead with. A leap sets the torso,
// legs and arms moving (LeapVelocities: the climber's own leap uses the same rule), so the
// climber as a whole flies on a parabola from its centre of mass, and the hands ride together
// a little ahead of that centre, along the up direction the torso had at the leap.
// It reads the climber (or a pose of it) and changes nothing. Units: metres, seconds, m/s.
#pragma once

#include <array>

#include "platform/core/math.hpp"

namespace hh {

class PlayerPhysicsControl;

// What a leap reads of the climber at the tap.
struct LeapPose {
    enum Part { kTorso, kLegLeft, kLegRight, kArmLeft, kArmRight, kParts };
    std::array<Vec2, kParts> centre{};  // each part's centre of mass in the world
    std::array<float, kParts> mass{};   // kg
    Vec2 torsoUp;                       // the torso's up and right directions
    Vec2 torsoRight;
    Vec2 freeArmUp;      // up of the arm that does not hold (the left one when the right holds)
    bool started = false;  // the climb's first leap has happened

    static LeapPose Of(const PlayerPhysicsControl& climber);
};

// The velocity a leap gives each part (m/s, in LeapPose's part order) for a leap speed of
// `upForce` m/s. After the first leap the torso gets the full leap speed along its up
// direction, the legs a quarter, and the arms 5 r along it (r from 1 to 3: more the further
// the free arm points away from the torso's up) with 10 m/s sideways: the left arm toward the
// torso's right and the right arm toward its left (each across the torso) when the free arm
// points the torso's way, each outward otherwise; the first leap gives the torso half, the legs
// a quarter and the arms 20 m/s up with 2.5 m/s inward.
std::array<Vec2, LeapPose::kParts> LeapVelocities(const LeapPose& pose, float upForce);

struct LeapPrediction {
    static constexpr float kGravity = -9.81f;   // m/s², the world's
    static constexpr float kHandsAhead = 0.7f;  // hands ahead of the centre of mass in flight (m)

    Vec2 centre;    // centre of mass at the leap
    Vec2 velocity;  // of the centre of mass just after it
    Vec2 hands;     // hands relative to the centre

    // The flight of a leap from the climber's present pose, the first leap of a climb or any
    // later one, as PlayerPhysicsControl::JumpPlayer sets it going.
    static LeapPrediction Now(const PlayerPhysicsControl& climber);
    // The same from a pose (of the climber now, or as a look-ahead expects it).
    static LeapPrediction From(const LeapPose& pose, float upForce);

    // Where the centre of mass and the hands are `t` seconds after the leap (drag is left out:
    // the torso's and legs' is 0.05/s, the arms' none once the climb has started).
    Vec2 CentreAt(float t) const { return centre + velocity * t + Vec2{0.0f, 0.5f * kGravity * t * t}; }
    Vec2 HandsAt(float t) const { return centre + velocity * t + Vec2{0.0f, 0.5f * kGravity * t * t} + hands; }
};

}  // namespace hh
