// Registers every scene of the game with the engine.
#pragma once

namespace hh {

class Engine;

// Choices made on the command line that scene content depends on.
struct GameSettings {
    bool debugBoot = false;  // the boot panel shows and waits for its button
};

void RegisterGameScenes(Engine& engine, const GameSettings& settings);

}  // namespace hh
