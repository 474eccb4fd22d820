// Scene tests in one or two lines: an engine on a fresh data folder, quiet log, fixed seed.
//   SceneTest t;  t.engine.RegisterScene("S", ...);  t.engine.LoadSceneNow("S");  t.Run(10);
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/video/button.hpp"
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
    // A tap at the centre of the shown button named `name`, and the frame where it ends.
    void Press(const std::string& name) {
        const Vec2 screen = engine.input().screenSize();
        for (const auto& o : engine.objects()) {
            const Button* b = o->GetComponent<Button>();
            if (o->destroyed() || o->name() != name || b == nullptr || !b->shown()) continue;
            const Rect r = b->ScreenRect(screen.x, screen.y);
            TapAndStep({r.x + r.w / 2, r.y + r.h / 2});
            Run(1);
            return;
        }
        ADD_FAILURE() << "no shown button " << name;
    }
};

}  // namespace hh::test
