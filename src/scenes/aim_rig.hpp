// The aim guide of the "Main" scene: the AimGuide object with its dots and the target glow,
// all sprites on the "Aim" sorting layer (over the holds, under the climber), made once here
// so that a frame of play creates nothing. Build it after the climber and the grip ring: it
// reads both.
#pragma once

#include <vector>

namespace hh {

class AimGuide;
class Engine;
class SceneObject;
struct ClimberRig;

// `gripRing` is the ring of grips (a single hold, or a pair holding two); `wallEdge` the |x|
// of the side walls' inner faces (m).
AimGuide& BuildAimGuide(Engine& engine, const ClimberRig& rig, const std::vector<SceneObject*>& gripRing, SceneObject* goal,
                         float wallEdge);

}  // namespace hh
