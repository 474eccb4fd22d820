// The "climb" object of the --state dump: the controller's level state, the climber, the
// camera, the timer's text and the grip ring. Null when the main scene is not open.
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

nlohmann::json ClimbStateJson();

}  // namespace hh
