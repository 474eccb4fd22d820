// A section of the --state dump; null when the scene has no such component.
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

class Engine;

nlohmann::json PartyStateJson(const Engine& engine);

}  // namespace hh
