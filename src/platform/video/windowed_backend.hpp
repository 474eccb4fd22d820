// The windowed backend: a resizable portrait window titled "Handhold" and an SDL renderer
// (hardware where available, else software), vsync on. Input mapping:
//   - the left mouse button is one touch, finger 0; a click at window pixel (x, y), top-left
//     origin, is a touch at (x, height - y), bottom-left origin, height the window's current
//     height in pixels;
//   - touch-screen fingers are touches too (SDL's normalised positions scaled to the window);
//   - a key going down is Input::PressKey(SDL's key name: "A", "L", "Left", "Space", ...).
#pragma once

#include <memory>
#include <string>

#include "platform/video/backend.hpp"

struct SDL_Window;

namespace hh {

class Renderer;

class WindowedBackend : public Backend {
public:
    static std::unique_ptr<WindowedBackend> Create(int width, int height, Log& log, std::string* error);
    WindowedBackend(SDL_Window* window, SDL_Renderer* renderer);
    ~WindowedBackend() override;

    bool PollEvents(Input& input) override;
    void Draw(Engine& engine) override;
    void Present() override;
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    Vec2 screenSize() const override;
    bool headless() const override { return false; }

    // Replaces the renderer with a new one on the same window, made with `flags` (SDL's
    // renderer flags): every texture is then made again from its image at its next draw. For a
    // drawing context that was lost and given back (the browser's WebGL). False, with `error`
    // set, when no renderer could be made: nothing is drawn from then on.
    bool ReplaceRenderer(unsigned flags, std::string* error);

protected:
    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_;    // owned
    SDL_Renderer* sdl_;     // owned
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace hh
