// The hanging climber's swing ("rocking"): each frame after a catch it pushes the torso and
// legs sideways and down, turning back when the torso has swung far enough past the grip point
// or a half swing's time has passed, with a push that fades over ten seconds. The climber runs
// it on its bodies; the approach cue runs the same on a look-ahead copy.
// Units: seconds; pushes are impulses in N·s.
#pragma once

#include "platform/core/math.hpp"

namespace hh {

struct Rocking {
    float time = 0.0f;   // s since the last turn
    int dir = 1;         // +1 pushing right, -1 left
    float force = 1.0f;  // 1 at a catch, fading to 0
};

struct RockPush {
    Vec2 body;
    Vec2 leg;  // on each leg
};

// One frame of `dt` seconds with the torso `offset` metres right of the grip point: advances
// the swing and returns the frame's pushes.
RockPush RockFrame(Rocking& swing, float dt, float offset);

}  // namespace hh
