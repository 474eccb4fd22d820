/*
 * Turns the command line into a checked Options value, or refuses it with one line on stderr. The
 * number, size and screenshot options are first collected as plain text, then converted by small
 * strict parsers that report failure by returning false and leave the wording of the refusal to
 * the caller. Checks that span two options run after the whole line has been parsed, so the order
 * in which the user typed them does not matter. The caller learns the outcome from two things
 * together: an empty result means stop, and exitCode says with which status.
 */
#include "app/options.hpp"

#include "platform/core/input_script.hpp"
#include "scenes/scene_list.hpp"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include <CLI/CLI.hpp>

namespace hh {

namespace {

// Digits only (no sign, no spaces, at least one digit), at most `max`.
bool ParseWhole(std::string_view text, std::uint64_t max, std::uint64_t& out) {
    if (text.empty()) return false;
    std::uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so v * 10 + d can neither pass max nor wrap, even when max is
        // the largest 64-bit value. With max 63, "64" reaches v = 6, d = 4, and 6 > (63 - 4) / 10
        // = 5 refuses it; "63" gives 6 > 6, which is false, and passes. max must be at least 9, or
        // max - d would wrap for a larger digit.
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    // Written only on success, so a refused text leaves the caller's value as it was. Leading
    // zeros are accepted: "007" gives 7.
    out = v;
    return true;
}

// Splits at the first lowercase 'x'. A second one lands in the height text and fails the digit
// check, so "540x960x2" is refused, as are "540x" and "x960" with their empty halves. w and h
// change only when both numbers are good.
bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t wv = 0;
    std::uint64_t hv = 0;
    if (!ParseWhole(std::string_view(text).substr(0, x), 8192, wv) || !ParseWhole(std::string_view(text).substr(x + 1), 8192, hv))
        return false;
    if (wv < 16 || hv < 16) return false;
    w = static_cast<int>(wv);
    h = static_cast<int>(hv);
    return true;
}

// Splits at the first colon, so the file name may hold colons itself: "60:a:b.png" means frame 60
// and the file "a:b.png". An empty file name is refused here, an empty frame by ParseWhole.
bool ParseScreenshot(const std::string& text, ScreenshotRequest& out) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    std::uint64_t f = 0;
    if (!ParseWhole(std::string_view(text).substr(0, colon), kMaxFrames, f) || f < 1) return false;
    out.frame = static_cast<long long>(f);
    out.path = text.substr(colon + 1);
    return true;
}

// Prints the one line of a refused command line; the caller returns exit status 2.
void Refuse(const std::string& line) { std::fprintf(stderr, "handhold: %s\n", line.c_str()); }

}  // namespace

// Returns nothing both for a refusal (exitCode 2) and after printing the help or version text,
// where exitCode is what CLI11 returns for it. On success exitCode is 0.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    // CLI11 keeps references to these fields and to the local strings below and fills them during
    // parse, so they all have to stay in place until parse has returned.
    Options o;
    CLI::App app{"Handhold: a tap-to-climb ragdoll game", "handhold"};
    app.set_version_flag("--version", std::string("handhold ") + HANDHOLD_VERSION);
    // Every value is taken as text and checked here, so that each refusal is one short line
    // with the bounds, and an empty value is never mistaken for "not given".
    std::string size;
    std::vector<std::string> shots;
    std::string frames;
    std::string seed;
    auto* dataDir = app.add_option("--data-dir", o.dataDir,
                                   "Folder for saves, preferences and the log (default: the XDG data folder)")
                       ->type_name("DIR");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the shared random generator, 0 to 2^64-1 (default: the clock)")
                        ->type_name("N");
    app.add_flag("--headless", o.headless, "No window and no audio device; frames run as fast as possible");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after N frames, 1 to " + std::to_string(kMaxFrames))
                          ->type_name("N");
    auto* sizeOpt = app.add_option("--size", size, "Screen size in pixels, WxH (default: a window fits the display; headless 540x960)")->type_name("WxH");
    app.add_flag("--mute", o.mute, "Run without sound");
    auto* replay = app.add_option("--replay", o.replayPath, "Play the input events of FILE")->type_name("FILE");
    std::string level;
    auto* levelOpt = app.add_option("--level", level,
                                    "With --replay of a best climbs file (ghosts.json): the level (0 to 21) whose "
                                    "best climb plays; needless when the file holds one")
                         ->type_name("N");
    auto* record = app.add_option("--record", o.recordPath, "Write the input events of this run to FILE")->type_name("FILE");
    app.add_flag("--autoplay", o.autoplay, "A built-in player climbs by itself");
    auto* state =
        app.add_option("--state", o.statePath, "At exit, write a JSON description of the run to FILE")->type_name("FILE");
    app.add_option("--screenshot", shots, "After drawing frame FRAME save it as a PNG: FRAME:FILE (repeatable)")
        ->type_name("FRAME:FILE");
    auto* audioOut = app.add_option("--audio-out", o.audioOutPath,
                                    "Write everything the game plays, mixed, to the WAV file FILE (works headless; "
                                    "frame N is heard at N/60 s; the speakers stay quiet)")
                         ->type_name("FILE");
    app.add_flag("--debug-boot", o.debugBoot, "Show the boot panel and wait for its button");
    app.add_flag("--dev", o.dev,
                 "Developer tools: L reloads the game, E opens an empty scene, C saves a screenshot to the data "
                 "folder, a data panel in the climb unlocks everything");
    std::string sceneChoices;
    // The same list feeds the help text, the check of --scene and its refusal, so the three cannot
    // disagree.
    for (const std::string_view name : kDevSceneChoices) sceneChoices += (sceneChoices.empty() ? "" : ", ") + std::string(name);
    auto* sceneOpt = app.add_option("--scene", o.devScene,
                                    "With --dev: open scene NAME once the boot has finished, instead of Main (" +
                                        sceneChoices + ")")
                         ->type_name("NAME");
    // The help and version exceptions derive from ParseError, so their handlers must come first;
    // otherwise --help would be reported as a bad command line.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::CallForVersion& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // CLI11 quotes the offending argument whole; keep the line short.
        constexpr size_t kMaxMessage = 100;
        std::string message = e.what();
        if (message.size() > kMaxMessage) message = message.substr(0, kMaxMessage) + "...";
        Refuse(message + " (see --help)");
        exitCode = 2;
        return std::nullopt;
    }
    // Set once for all the checks below: each early return from here on reports 2, and only the
    // end of the function resets it to 0.
    exitCode = 2;
    struct Named {
        const CLI::Option* option;
        const std::string& value;
        const char* refusal;
    };
    const Named named[] = {
        {dataDir, o.dataDir, "--data-dir needs a folder name"}, {replay, o.replayPath, "--replay needs a file name"},
        {record, o.recordPath, "--record needs a file name"},   {state, o.statePath, "--state needs a file name"},
        {audioOut, o.audioOutPath, "--audio-out needs a file name"},
    };
    for (const Named& n : named) {
        // An Option converts to true when it appeared on the command line, which tells an option
        // given with an empty value from one left out.
        if (*n.option && n.value.empty()) {
            Refuse(n.refusal);
            return std::nullopt;
        }
    }
    if (*seedOpt) {
        std::uint64_t v = 0;
        if (!ParseWhole(seed, UINT64_MAX, v)) {
            Refuse("--seed: a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not \"" + Excerpt(seed) + "\"");
            return std::nullopt;
        }
        o.seed = v;
    }
    if (*levelOpt) {
        std::uint64_t v = 0;
        if (!ParseWhole(level, 63, v)) {
            Refuse("--level: a level index from 0 to 63, not \"" + Excerpt(level) + "\"");
            return std::nullopt;
        }
        // An empty path can only mean that --replay was left out, since one given with an empty
        // name was already refused above.
        if (o.replayPath.empty()) {
            Refuse("--level needs --replay with a best climbs file");
            return std::nullopt;
        }
        o.replayLevel = static_cast<int>(v);
    }
    if (*framesOpt) {
        std::uint64_t v = 0;
        if (!ParseWhole(frames, kMaxFrames, v) || v < 1) {
            Refuse("--frames: a whole number from 1 to " + std::to_string(kMaxFrames) + ", not \"" + Excerpt(frames) + "\"");
            return std::nullopt;
        }
        o.frames = static_cast<long long>(v);
    }
    // Without --size the width and height keep the defaults from Options.
    if (*sizeOpt && !ParseSize(size, o.width, o.height)) {
        Refuse("--size: WxH with 16 to 8192 pixels each, not \"" + Excerpt(size) + "\"");
        return std::nullopt;
    }
    // Kept apart from the numbers because a default size and the same size typed by the user look
    // alike in width and height.
    o.sizeGiven = static_cast<bool>(*sizeOpt);
    if (*sceneOpt) {
        if (!o.dev) {
            Refuse("--scene needs --dev");
            return std::nullopt;
        }
        bool known = false;
        for (const std::string_view name : kDevSceneChoices) known = known || o.devScene == name;
        if (!known) {
            Refuse("--scene: no scene named \"" + Excerpt(o.devScene) + "\" (" + sceneChoices + ")");
            return std::nullopt;
        }
    }
    for (const std::string& s : shots) {
        ScreenshotRequest r;
        if (!ParseScreenshot(s, r)) {
            Refuse("--screenshot: FRAME:FILE with FRAME from 1 to " + std::to_string(kMaxFrames) + ", not \"" + Excerpt(s) +
                   "\"");
            return std::nullopt;
        }
        // Relies on --frames having been converted above. With --frames 100, a screenshot of frame
        // 100 is accepted and one of frame 101 refused, as that frame would never be drawn.
        // Without --frames only the general limit applies.
        if (o.frames && r.frame > *o.frames) {
            Refuse("--screenshot " + Excerpt(s) + ": frame " + std::to_string(r.frame) + " comes after the last frame (--frames " +
                   std::to_string(*o.frames) + ")");
            return std::nullopt;
        }
        o.screenshots.push_back(r);
    }
    exitCode = 0;
    return o;
}

}  // namespace hh
