// The "WinScene" scene: the dance party's stage, 42 dancers (a body and two arms each, as
// physics bodies) and their places, the back button, its own sound player and effects pool.
#pragma once

namespace hh {

class Engine;

void BuildWinScene(Engine& engine);

}  // namespace hh
