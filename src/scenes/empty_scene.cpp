/*
 * Creates a single camera object through the given engine, keeping no reference to it.
 */
#include "scenes/empty_scene.hpp"

#include "platform/core/engine.hpp"
#include "platform/video/camera.hpp"

namespace hh {

void BuildEmptyScene(Engine& engine) { engine.CreateObject("Main Camera").AddComponent<Camera>(); }

}  // namespace hh
