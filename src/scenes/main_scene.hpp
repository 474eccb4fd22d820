// The "Main" scene: the wall, the grips, the climber, the camera and the timer of a climb.
#pragma once

namespace hh {

class Engine;

void BuildMainScene(Engine& engine);

}  // namespace hh
