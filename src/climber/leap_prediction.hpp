// Where a leap taken now would carry the climber: the model that the built-in player plays by
// and that the aim guide draws. A leap sets the torso, legs and arms moving along the torso's
// up direction (the arms' sideways swings cancel: the two arms weigh the same), so the climber
// as a whole flies on a parabola from its centre of mass, and the hands ride together a little
// ahead of that centre, along the up direction the torso had at the leap.
// It reads the climber and changes nothing. Units: metres, seconds, m/s.
#pragma once

#include "platform/core/math.hpp"

namespace hh {

class PlayerPhysicsControl;

struct LeapPrediction {
    static constexpr float kGravity = -9.81f;   // m/s², the world's
    static constexpr float kHandsAhead = 0.7f;  // hands ahead of the centre of mass in flight (m)

    Vec2 centre;    // centre of mass at the leap
    Vec2 velocity;  // of the centre of mass just after it
    Vec2 hands;     // hands relative to the centre

    // The flight of a leap from the climber's present pose, the first leap of a climb or any
    // later one, as PlayerPhysicsControl::JumpPlayer would set it going.
    static LeapPrediction Now(const PlayerPhysicsControl& climber);

    // Where the centre of mass and the hands are `t` seconds after the leap (drag is left out:
    // the torso's and legs' is 0.05/s, the arms' none once the climb has started).
    Vec2 CentreAt(float t) const { return centre + velocity * t + Vec2{0.0f, 0.5f * kGravity * t * t}; }
    Vec2 HandsAt(float t) const { return centre + velocity * t + Vec2{0.0f, 0.5f * kGravity * t * t} + hands; }
};

}  // namespace hh
