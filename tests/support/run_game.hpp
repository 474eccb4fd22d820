// Runs the built game executable as a separate process (as a player or CI would).
#pragma once

#include <string>
#include <vector>

namespace hh::test {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs HANDHOLD_BINARY with `args` (each passed as one argument) and `env` entries
// ("NAME=value") added to the environment.
GameRun RunGameBinary(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

std::string ReadFile(const std::string& path);

}  // namespace hh::test
