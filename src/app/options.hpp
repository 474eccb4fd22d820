// The command line of the game (see README): parsed into Options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hh {

// The largest --frames (and screenshot frame): 2^31 - 1 frames, over a year at 60 frames a
// second, so every frame number fits an int.
inline constexpr long long kMaxFrames = 2147483647;

struct ScreenshotRequest {
    long long frame = 0;
    std::string path;
};

struct Options {
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    bool headless = false;
    std::optional<long long> frames;
    int width = 540;
    int height = 960;
    // --size was given: the window takes exactly that size. Otherwise a window fits the display
    // (and remembers its size), and a headless run draws at width x height.
    bool sizeGiven = false;
    bool mute = false;
    std::string replayPath;
    // --level: with a book of best climbs for --replay, whose climb plays.
    std::optional<int> replayLevel;
    std::string recordPath;
    bool autoplay = false;
    std::string statePath;
    std::vector<ScreenshotRequest> screenshots;
    std::string audioOutPath;  // WAV file that receives the mix of every sound played; empty: none
    bool debugBoot = false;
    bool dev = false;      // the developer tools exist
    std::string devScene;  // with dev: the scene opened after the boot; empty: "Main"
};

// Parses argv. On --help / --version prints and returns exit code 0 through `exitCode`; on a
// bad option or value prints one clear line to standard error and sets a non-zero exit code.
// Returns the options when the game should run.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

}  // namespace hh
