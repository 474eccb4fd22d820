// The "Main" scene: the wall, the grips, the climber, the camera and the timer of a climb.
#pragma once

namespace hh {

class Engine;

// `devPanel` (with --dev) adds the developer data panel.
void BuildMainScene(Engine& engine, bool devPanel = false);

}  // namespace hh
