// Where frames are drawn and input comes from. Two backends share one code path:
//  - windowed: a resizable portrait window titled "Handhold" with a hardware renderer where
//    available (else SDL's software one), vsync on; SDL events become touches and keys;
//  - headless: no window and no SDL video at all; frames are drawn by SDL's software renderer
//    into an offscreen surface, for screenshots of tests, replays and bots.
// Frame pacing is the app loop's job, not the backend's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/math.hpp"
#include "platform/video/renderer.hpp"

struct SDL_Renderer;

namespace hh {

class Engine;
class Input;
class Log;

// A window's size and state as the player left it, kept between runs.
struct WindowPlacement {
    int width = 0;   // the window's size when not fullscreen, in the window system's units
    int height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    // nullptr, with `error` set, when no window can be opened (no display, for instance).
    // A width or height of 0 asks for the largest portrait window that fits the display. The
    // window is made hidden: Show puts it on the screen once its size is settled.
    static std::unique_ptr<Backend> CreateWindowed(int width, int height, Log& log, std::string* error);
    static std::unique_ptr<Backend> CreateHeadless(int width, int height, Log& log);

    // Feeds this frame's events to `input` (touches in pixels, bottom-left origin; keys by
    // name; the screen size). Returns false when the window was closed.
    virtual bool PollEvents(Input& input) = 0;
    // Draws the engine's current frame into the back buffer (or the offscreen surface).
    virtual void Draw(Engine& engine) = 0;
    virtual void Present() = 0;
    // The last drawn frame as a PNG of exactly the screen size, replacing `path` atomically.
    virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
    virtual Vec2 screenSize() const = 0;
    virtual bool headless() const = 0;
    // What the last Draw submitted (draw calls, pixels covered); nullptr when nothing draws.
    virtual const Renderer::Stats* drawStats() const { return nullptr; }
    // The renderer that draws the frames, for tests and benches; nullptr when nothing draws.
    virtual Renderer* renderer() { return nullptr; }

    // A desktop window's placement now, to be remembered; nothing for a backend that has none
    // of its own (headless, the browser's canvas).
    virtual std::optional<WindowPlacement> placement() const { return std::nullopt; }
    // Shows the window, at `remembered` when that still fits the display; the window's later
    // log lines go to `log`.
    virtual void Show(const std::optional<WindowPlacement>& remembered, Log& log) {
        (void)remembered;
        (void)log;
    }
    // The player is away: the window lost the focus it had, is minimised or hidden, or the
    // system sent the game to the background. Never for a headless run.
    virtual bool away() const { return false; }
    // Nothing of the window is on the screen (minimised or hidden), so there is nothing to draw.
    virtual bool offScreen() const { return false; }
    // While away: the window's picture was lost (uncovered, resized) and must be drawn again.
    // Reading it clears it.
    virtual bool TakeRedraw() { return false; }
    // While away: waits until an event comes or `milliseconds` pass, so that an idle game sleeps.
    virtual void WaitForEvent(int milliseconds) { (void)milliseconds; }

protected:
    // Reads back what `renderer` drew and writes it to `path` through a temporary file.
    static bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string* error);
};

}  // namespace hh
