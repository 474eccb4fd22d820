// The "aim" object of the --state dump: whether the aim guide is switched on and the hold its
// arc reaches now ([x, y], or null when it names none). Null when the scene has no guide.
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

nlohmann::json AimStateJson();

}  // namespace hh
