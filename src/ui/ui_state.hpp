// The `ui` section of the --state dump; null when the scene has no screens.
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

class Engine;

// Not const: the screen size that the button rectangles are measured against lives in the
// engine's input.
nlohmann::json UiStateJson(Engine& engine);

}  // namespace hh
