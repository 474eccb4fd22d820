#include "scenes/scene_list.hpp"

#include "platform/engine.hpp"

namespace hh {

void RegisterGameScenes(Engine& engine, const GameSettings& settings) {
    (void)settings;
    // Until the boot and climb work lands these scenes hold nothing.
    engine.RegisterScene("Boot", [](Engine&) {});
    engine.RegisterScene("StartUp", [](Engine&) {});
    engine.RegisterScene("Main", [](Engine&) {});
    engine.RegisterScene("WinScene", [](Engine&) {});
    engine.RegisterScene("Empty", [](Engine&) {});
}

}  // namespace hh
