// The real game scenes with the developer tools, booted in-process: "Boot" runs its data stage
// and opens its game scene ("Main" unless another is named), which sets itself up in frame 2.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/screen_capture.hpp"
#include "scenes/scene_list.hpp"
#include "support/scene_test.hpp"

namespace hh::test {

struct DevScene : SceneTest {
    std::shared_ptr<ScreenCapture> capture = std::make_shared<ScreenCapture>();

    explicit DevScene(bool dev = true, const std::string& scene = "") {
        GameSettings settings;
        settings.dev = dev;
        settings.devScene = scene;
        settings.screenCapture = capture;
        RegisterGameScenes(engine, settings);
        engine.LoadSceneNow("Boot");
        Run(2);
    }
    // One frame in which `keys` go down, in that order.
    void Keys(std::initializer_list<const char*> keys) {
        engine.input().BeginFrame();
        for (const char* k : keys) engine.input().PressKey(k);
        engine.Step();
    }
    // Live components of type T, in every object.
    template <class T>
    int Count() const {
        int n = 0;
        for (const auto& o : engine.objects())
            if (!o->destroyed() && o->GetComponent<T>() != nullptr) ++n;
        return n;
    }
    int LogCount(const std::string& line) {
        int n = 0;
        for (const std::string& l : engine.log().Lines()) n += l == line ? 1 : 0;
        return n;
    }
};

}  // namespace hh::test
