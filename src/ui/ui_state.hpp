// The `ui` section of the --state dump; null when the scene has no screens. `focus` is the object
// name of the button a game controller's focus is shown on, or null; a scene with that focus but
// no climb (the dance party) has a section of `focus` alone.
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

class Engine;

// Not const: the screen size that the button rectangles are measured against lives in the
// engine's input.
nlohmann::json UiStateJson(Engine& engine);

}  // namespace hh
