// The "aim" object of the --state dump: whether the aim guide is switched on, the hold its arc
// reaches now ([x, y], or null when it names none), whether the leap assist is on, and the
// window the approach cue shows ("next": the frame it was first shown, its best frame and the
// target [x, y]; null when none). Null when the scene has no guide.
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

nlohmann::json AimStateJson();

}  // namespace hh
