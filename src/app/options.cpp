#include "app/options.hpp"

#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

namespace hh {

namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        const int wv = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        const std::string hs = text.substr(x + 1);
        const int hv = std::stoi(hs, &used);
        if (used != hs.size()) return false;
        if (wv < 16 || hv < 16 || wv > 8192 || hv > 8192) return false;
        w = wv;
        h = hv;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ParseScreenshot(const std::string& text, ScreenshotRequest& out) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    try {
        size_t used = 0;
        const long long f = std::stoll(text.substr(0, colon), &used);
        if (used != colon || f < 1) return false;
        out.frame = f;
        out.path = text.substr(colon + 1);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App app{"Handhold: a tap-to-climb ragdoll game", "handhold"};
    app.set_version_flag("--version", std::string("handhold ") + HANDHOLD_VERSION);
    std::string size;
    std::vector<std::string> shots;
    long long frames = 0;
    std::uint64_t seed = 0;
    app.add_option("--data-dir", o.dataDir, "Folder for saves, preferences and the log (default: the XDG data folder)");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the shared random generator (default: the clock)");
    app.add_flag("--headless", o.headless, "No window and no audio device; frames run as fast as possible");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    app.add_option("--size", size, "Screen size in pixels, WxH (default 540x960)");
    app.add_flag("--mute", o.mute, "Run without sound");
    app.add_option("--replay", o.replayPath, "Play the input events of FILE");
    app.add_option("--record", o.recordPath, "Write the input events of this run to FILE");
    app.add_flag("--autoplay", o.autoplay, "A built-in player climbs by itself");
    app.add_option("--state", o.statePath, "At exit, write a JSON description of the run to FILE");
    app.add_option("--screenshot", shots, "After drawing frame FRAME save it as a PNG: FRAME:FILE (repeatable)");
    app.add_flag("--debug-boot", o.debugBoot, "Show the boot panel and wait for its button");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::CallForVersion& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "handhold: %s (see --help)\n", e.what());
        exitCode = 2;
        return std::nullopt;
    }
    if (*seedOpt) o.seed = seed;
    if (*framesOpt) o.frames = frames;
    if (!size.empty() && !ParseSize(size, o.width, o.height)) {
        std::fprintf(stderr, "handhold: --size must be WxH with 16 to 8192 pixels each, not \"%s\"\n", size.c_str());
        exitCode = 2;
        return std::nullopt;
    }
    for (const std::string& s : shots) {
        ScreenshotRequest r;
        if (!ParseScreenshot(s, r)) {
            std::fprintf(stderr, "handhold: --screenshot must be FRAME:FILE with FRAME >= 1, not \"%s\"\n", s.c_str());
            exitCode = 2;
            return std::nullopt;
        }
        o.screenshots.push_back(r);
    }
    exitCode = 0;
    return o;
}

}  // namespace hh
