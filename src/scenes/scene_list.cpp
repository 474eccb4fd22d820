#include "scenes/scene_list.hpp"

#include "platform/core/engine.hpp"
#include "scenes/boot_scene.hpp"
#include "scenes/main_scene.hpp"
#include "scenes/start_up_scene.hpp"
#include "scenes/win_scene.hpp"

namespace hh {

void RegisterGameScenes(Engine& engine, const GameSettings& settings) {
    const bool debugBoot = settings.debugBoot;
    engine.RegisterScene("Boot", [debugBoot](Engine& e) { BuildBootScene(e, debugBoot); });
    engine.RegisterScene("StartUp", [](Engine& e) { BuildStartUpScene(e); });
    engine.RegisterScene("Main", BuildMainScene);
    engine.RegisterScene("WinScene", BuildWinScene);
    engine.RegisterScene("Empty", [](Engine&) {});
}

}  // namespace hh
