// The "ghost" section of the state dump: the switch, the level raced, its record's time and
// height (null while it has none) and the split of the latest marker (null before one).
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

// Null outside a scene with a GhostControl.
nlohmann::json GhostStateJson();

}  // namespace hh
