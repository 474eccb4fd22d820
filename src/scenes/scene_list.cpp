#include "scenes/scene_list.hpp"

#include <utility>

#include "boot/app_manager.hpp"
#include "platform/core/engine.hpp"
#include "scenes/boot_scene.hpp"
#include "scenes/dev_rig.hpp"
#include "scenes/empty_scene.hpp"
#include "scenes/grip_test_scene.hpp"
#include "scenes/main_scene.hpp"
#include "scenes/start_up_scene.hpp"
#include "scenes/win_scene.hpp"

namespace hh {

void RegisterGameScenes(Engine& engine, const GameSettings& settings) {
    const bool debugBoot = settings.debugBoot;
    const std::string devScene = settings.dev ? settings.devScene : std::string();
    const std::optional<ClimbRecord> watch = settings.watch;
    engine.RegisterScene("Boot", [debugBoot, devScene, watch](Engine& e) {
        BuildBootScene(e, debugBoot);
        AppManager* app = e.FindComponent<AppManager>();
        if (app != nullptr && !devScene.empty()) app->gameScene = devScene;
        if (app != nullptr) app->watchFirst = watch;
    });
    // With --dev every scene after the boot carries the developer keys. The boot has none: they
    // would leave it before the saved data is loaded.
    const bool dev = settings.dev;
    // The builders share the capture, so it outlives every scene that refers to it.
    const std::shared_ptr<ScreenCapture> capture = settings.screenCapture;
    const auto add = [&engine, dev, capture](const char* name, SceneBuilder build) {
        if (dev) build = [build, capture](Engine& e) { build(e); AddDevKeys(e, capture.get()); };
        engine.RegisterScene(name, std::move(build));
    };
    add("StartUp", BuildStartUpScene);
    add("Main", [dev](Engine& e) { BuildMainScene(e, dev); });
    add("WinScene", BuildWinScene);
    add("Empty", BuildEmptyScene);
    if (dev) add("GripTest", BuildGripTestScene);
}

}  // namespace hh
