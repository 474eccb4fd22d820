// Where frames are drawn and input comes from. Two backends share one code path:
//  - windowed: a resizable portrait window titled "Handhold" with a hardware renderer where
//    available (else SDL's software one), vsync on; SDL events become touches and keys;
//  - headless: no window and no SDL video at all; frames are drawn by SDL's software renderer
//    into an offscreen surface, for screenshots of tests, replays and bots.
// Frame pacing is the app loop's job, not the backend's.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.hpp"

struct SDL_Renderer;

namespace hh {

class Engine;
class Input;
class Log;

class Backend {
public:
    virtual ~Backend() = default;

    // nullptr, with `error` set, when no window can be opened (no display, for instance).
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

protected:
    // Reads back what `renderer` drew and writes it to `path` through a temporary file.
    static bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string* error);
};

}  // namespace hh
