// Registers every scene of the game with the engine.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/climb_record.hpp"
#include <string_view>

namespace hh {

class Engine;
class ScreenCapture;

// Choices made on the command line that scene content depends on.
struct GameSettings {
    bool debugBoot = false;  // the boot panel shows and waits for its button
    // --dev: the developer tools exist (scene keys, screenshot key, data panel, "GripTest").
    bool dev = false;
    std::string devScene;  // with dev: the scene the boot opens; empty: "Main"
    // With dev: where the screenshot key's captures go; the app saves them after drawing.
    std::shared_ptr<ScreenCapture> screenCapture;
    // A best climb to play again once the boot has finished (--replay of a record).
    std::optional<ClimbRecord> watch;
};

// The scenes --scene may name (with --dev): every scene but "Boot", which always runs first.
inline constexpr std::string_view kDevSceneChoices[] = {"Main", "StartUp", "WinScene", "Empty", "GripTest"};

void RegisterGameScenes(Engine& engine, const GameSettings& settings);

}  // namespace hh
