// The --state file: a JSON object describing the run at exit (frame, scene, log, prefs, and the
// game's own sections once their scenes exist).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace hh {

class Engine;

nlohmann::json BuildState(Engine& engine);

// Writes `state` to `path` (temporary file + rename). Returns false with `error` on failure.
bool WriteStateFile(const std::string& path, const nlohmann::json& state, std::string& error);

}  // namespace hh
