// The game on a data folder of its own in the system's temp folder, removed with the object: an
// engine (log not echoed) with the game's scenes registered. Nothing is loaded until Boot, so a
// bench can set preferences first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/core/engine.hpp"
#include "scenes/scene_list.hpp"

namespace hh::bench {

class TempGame {
public:
    // `tag` names the folder ("handhold-TAG-PID"); a forked child has a pid, and so a folder, of
    // its own.
    explicit TempGame(const std::string& tag, std::uint64_t seed = EngineConfig{}.seed)
        : dir_(std::filesystem::temp_directory_path() / ("handhold-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        EngineConfig cfg;
        cfg.dataDir = dir_.string();
        cfg.seed = seed;
        cfg.echoLog = false;
        engine_ = std::make_unique<Engine>(cfg);
        RegisterGameScenes(*engine_, GameSettings{});
    }
    ~TempGame() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempGame(const TempGame&) = delete;
    TempGame& operator=(const TempGame&) = delete;

    Engine& engine() const { return *engine_; }
    // Loads "Boot", which sets up the saved data and opens "Main" at the end of the next frame.
    void Boot() const { engine_->LoadSceneNow("Boot"); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace hh::bench
