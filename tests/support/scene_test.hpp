// Scene tests in one or two lines: an engine on a fresh data folder, quiet log, fixed seed.
//   SceneTest t;  t.engine.RegisterScene("S", ...);  t.engine.LoadSceneNow("S");  t.Run(10);
#pragma once

#include <memory>

#include "platform/core/engine.hpp"
#include "support/temp_dir.hpp"

namespace hh::test {

inline EngineConfig QuietConfig(const std::string& dataDir, std::uint64_t seed = 1) {
    EngineConfig cfg;
    cfg.dataDir = dataDir;
    cfg.seed = seed;
    cfg.echoLog = false;
    cfg.silent = true;
    return cfg;
}

struct SceneTest {
    TempDir dir;
    Engine engine{QuietConfig(dir.path())};

    // Steps `frames` frames; input is aged each frame as the app does.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.input().BeginFrame();
            engine.Step();
        }
    }
    // A tap at pixel (x, y) in the next frame, then that frame.
    void TapAndStep(Vec2 pixels) {
        engine.input().BeginFrame();
        engine.input().Tap(pixels);
        engine.Step();
    }
};

}  // namespace hh::test
