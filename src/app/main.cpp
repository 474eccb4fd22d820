#include "app/game_app.hpp"
#include "app/options.hpp"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = hh::ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    return hh::RunGame(*options);
}
