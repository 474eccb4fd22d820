// The app: builds the backend and the engine from the options and runs the frame loop (the
// game-loop pattern with a fixed step): gather input -> engine step -> draw -> pace.
#pragma once

#include "app/options.hpp"

namespace hh {

// Runs the game; returns the process exit code.
int RunGame(const Options& options);

}  // namespace hh
