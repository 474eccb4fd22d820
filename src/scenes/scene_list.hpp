// Registers every scene of the game with the engine.
#pragma once

namespace hh {

class Engine;

void RegisterGameScenes(Engine& engine);

}  // namespace hh
