#include "app/game_app.hpp"


#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/autoplay.hpp"
#include "app/input_script.hpp"
#include "app/state_dump.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/backend.hpp"
#include "scenes/scene_list.hpp"

namespace hh {

namespace {

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return static_cast<bool>(in) || in.eof();
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

int RunGame(const Options& options) {
    // Everything that can refuse the run is checked before anything starts.
    std::unique_ptr<ReplayPlayer> replay;
    if (!options.replayPath.empty()) {
        std::string text;
        if (!ReadTextFile(options.replayPath, text)) {
            std::fprintf(stderr, "handhold: cannot read replay %s\n", options.replayPath.c_str());
            return 2;
        }
        std::string error;
        auto events = ParseInputScript(text, error);
        if (!events) {
            std::fprintf(stderr, "handhold: replay %s:%s\n", options.replayPath.c_str(), error.c_str());
            return 2;
        }
        replay = std::make_unique<ReplayPlayer>(std::move(*events));
    }

    std::unique_ptr<Backend> backend;
    Log bootLog;  // the backend logs before the engine exists; its lines are copied over below
    bootLog.SetEchoToStderr(false);
    if (options.headless) {
        backend = Backend::CreateHeadless(options.width, options.height, bootLog);
    } else {
        std::string error;
        backend = Backend::CreateWindowed(options.width, options.height, bootLog, &error);
        if (!backend) {
            std::fprintf(stderr, "handhold: cannot open a window: %s\n", error.c_str());
            return 1;
        }
    }

    std::unique_ptr<InputRecorder> recorder;
    if (!options.recordPath.empty()) {
        std::string error;
        recorder = InputRecorder::Open(options.recordPath, error);
        if (!recorder) {
            std::fprintf(stderr, "handhold: cannot write the recording: %s\n", error.c_str());
            return 2;
        }
    }

    EngineConfig config;
    config.dataDir = options.dataDir;
    config.seed = options.seed.value_or(ClockSeed());
    config.silent = options.headless || options.mute;
    const Vec2 size = backend->screenSize();
    config.width = static_cast<int>(size.x);
    config.height = static_cast<int>(size.y);
    Engine engine(config);
    for (const std::string& line : bootLog.Lines()) engine.log().Write(line);

    GameSettings settings;
    settings.debugBoot = options.debugBoot;
    RegisterGameScenes(engine, settings);
    engine.LoadSceneNow("Boot");

    std::unique_ptr<AutoPlayer> autoplayer;
    if (options.autoplay) autoplayer = std::make_unique<AutoPlayer>();

    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Engine::kFixedStep));
    auto nextFrame = Clock::now();
    int exitCode = 0;
    for (;;) {
        Input& input = engine.input();
        input.BeginFrame();
        if (!backend->PollEvents(input)) break;  // the window was closed
        const long long frame = engine.frame() + 1;
        if (replay) replay->Feed(frame, engine);
        if (autoplayer) autoplayer->Feed(engine, input);
        if (recorder) recorder->Record(frame, input);
        engine.Step();

        bool shotDue = false;
        for (const ScreenshotRequest& s : options.screenshots) shotDue = shotDue || s.frame == frame;
        if (!backend->headless() || shotDue) {
            backend->Draw(engine);
            for (const ScreenshotRequest& s : options.screenshots) {
                if (s.frame != frame) continue;
                std::string error;
                if (!backend->SaveScreenshot(s.path, &error)) {
                    engine.log().Write("app: screenshot failed: " + error);
                    exitCode = 1;
                }
            }
            backend->Present();
        }
        if (options.frames && frame >= *options.frames) break;
        if (!backend->headless()) {
            // At most 60 frames a second on average; a late frame does not try to catch up.
            // A millisecond of slack keeps the sleep from pushing a vsynced present past the
            // next vertical blank (which would halve the frame rate).
            nextFrame += frameTime;
            const auto now = Clock::now();
            if (nextFrame - now > std::chrono::milliseconds(1))
                std::this_thread::sleep_until(nextFrame - std::chrono::milliseconds(1));
            else if (nextFrame < now)
                nextFrame = now;
        }
    }

    if (!options.statePath.empty()) {
        std::string error;
        if (!WriteStateFile(options.statePath, BuildState(engine), error)) {
            std::fprintf(stderr, "handhold: cannot write the state file: %s\n", error.c_str());
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace hh

