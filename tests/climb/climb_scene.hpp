// The real game scenes booted in-process: "Boot" runs its data stage and opens "Main", which
// sets itself up from the saved data. Two frames after construction the climb is ready.
#pragma once

#include "climb/game_control.hpp"
#include "climber/player_physics_control.hpp"
#include "data/data_manager.hpp"
#include "platform/storage/preference_store.hpp"
#include "scenes/scene_list.hpp"
#include "support/scene_test.hpp"

namespace hh::test {

struct ClimbScene : SceneTest {
    ClimbScene() {
        RegisterGameScenes(engine, GameSettings{});
        engine.LoadSceneNow("Boot");
        Run(2);  // boot -> "Main" loads and starts (set-up) at the end of frame 1 -> its first tick in frame 2
    }
    GameControl& gc() { return *GameControl::instance; }
    PlayerPhysicsControl& climber() { return *gc().playerActive->GetComponent<PlayerPhysicsControl>(); }
    DataManager& data() { return *DataManager::instance; }
    // Selects `level` in the saved data and restarts the scene on it.
    void PlayLevel(int level) {
        data().ChangeLevel(level);
        gc().ResetScene();
        Run(2);
    }
    // A tap in the middle of the leap zone.
    void Leap() { TapAndStep({engine.input().screenSize().x * 0.5f, engine.input().screenSize().y * 0.2f}); }
};

}  // namespace hh::test
