#include <cstdio>
#include <exception>

#include "app/game_app.hpp"
#include "app/options.hpp"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = hh::ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    // Caught here so that the stack unwinds: the session's end waits for the saves' writer, and
    // an uncaught exception might end the process without running it.
    try {
        return hh::RunGame(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "handhold: %s\n", e.what());
        return 1;
    }
}
