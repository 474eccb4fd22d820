// The app: builds the backend and the engine from the options and runs the frame loop (the
// game-loop pattern with a fixed step): gather input -> engine step -> draw -> pace.
//
// A run is a GameSession: Start checks and builds everything, Frame plays one frame, Finish
// writes the outputs. The native loop (RunGame) calls Frame and paces itself with a sleep; in
// the browser the page's animation frames call the same Frame, so both play the same game.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/options.hpp"
#include "data/climb_record.hpp"
#include "platform/core/log.hpp"
#include "platform/video/backend.hpp"

namespace hh {

class AutoPlayer;
class DataFolderLock;
class Engine;
class InputRecorder;
class ReplayPlayer;
class WavWriter;
struct GameSettings;

// The climb of a best climbs file's `text` that `level` names; without it, the only one, or of
// several the one of `prefer` (else the first) when a preference is given. Nothing, with
// `error` set to why, otherwise.
std::optional<ClimbRecord> ChooseClimb(std::string_view text, std::optional<int> level, std::optional<int> prefer,
                                       std::string& error);

class GameSession {
public:
    // Everything that can refuse the run is checked before anything starts. nullptr, with the
    // reason printed in one line and `exitCode` set, when the run cannot start.
    static std::unique_ptr<GameSession> Start(const Options& options, int& exitCode);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // One frame: input -> engine step -> draw (and the screenshots due). False once the run is
    // over: the window was closed or --frames reached. Not called again after false.
    bool Frame();
    // Closes --audio-out and writes --state; returns the process exit code. Called once, after
    // the last frame; the engine stays alive, so its state can still be read.
    int Finish();

    Engine& engine() { return *engine_; }
    // Plays a best climb handed to the running game (a file dropped on the page, a link): `text`
    // is a best climbs file; of several, the climb of the level now played, else the first.
    // False, with `error` set to why, when there is none to play.
    bool Watch(std::string_view text, std::string& error);
    // True when frames are shown to a person and so paced to at most 60 a second.
    bool paced() const;

private:
    explicit GameSession(const Options& options);

    Options options_;
    std::unique_ptr<ReplayPlayer> replay_;
    std::optional<ClimbRecord> watch_;  // --replay of a best climb
    std::unique_ptr<WavWriter> audioOut_;
    Log bootLog_;  // the backend logs before the engine exists; its lines are copied over
    // The data folder, held from Start until the session ends: declared before the engine, so it
    // outlives the engine's last write at exit.
    std::shared_ptr<const DataFolderLock> folderLock_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::int16_t> mixBlock_;
    std::unique_ptr<GameSettings> settings_;
    std::unique_ptr<AutoPlayer> autoplayer_;
    std::optional<WindowPlacement> placement_;  // as last remembered
    bool wasAway_ = false;                      // the last frame found the player away
    bool firstFrameOut_ = false;                // a frame has been stepped (and drawn, in a window)
    int exitCode_ = 0;
};

// Runs the game natively (Start, Frame paced to the display, Finish); returns the exit code.
int RunGame(const Options& options);

}  // namespace hh
