/*
 * Fills a scene with one object carrying its start-up behaviour.
 */
#include "scenes/start_up_scene.hpp"

#include "boot/start_up.hpp"
#include "platform/core/engine.hpp"

namespace hh {

// StartUp gets no settings here.
void BuildStartUpScene(Engine& engine) { engine.CreateObject("StartUp").AddComponent<StartUp>(); }

}  // namespace hh
