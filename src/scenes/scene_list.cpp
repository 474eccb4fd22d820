#include "scenes/scene_list.hpp"

#include "platform/engine.hpp"

namespace hh {

void RegisterGameScenes(Engine& engine) {
    // Until the boot and climb work lands these scenes hold nothing.
    for (const char* name : {"Boot", "Main", "WinScene", "StartUp", "Empty"}) engine.RegisterScene(name, [](Engine&) {});
}

}  // namespace hh
