// The `carousel` and `dress` sections of the --state dump; null when the scene has no carousel
// or no climb controller.
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

nlohmann::json CarouselStateJson();
// {"climber", "win", "shadow", "unlocked"}: the character each figure wears (-1 for none).
nlohmann::json DressStateJson();

}  // namespace hh
