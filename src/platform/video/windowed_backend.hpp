// The windowed backend: a resizable portrait window titled "Handhold" and an SDL renderer
// (hardware where available, else software), vsync on, drawn at the display's pixel density.
// Unless a size is asked for, the window is the largest 9:16 one that fits 90% of the usable
// area of its display. F11 and Alt+Enter toggle desktop fullscreen (the game draws its
// portrait column between bars). Input mapping:
//   - the left mouse button is one touch, finger 0; a click at window pixel (x, y), top-left
//     origin, is a touch at (x, height - y), bottom-left origin, height the window's current
//     height in pixels;
//   - touch-screen fingers are touches too (SDL's normalised positions scaled to the window);
//   - a key going down is Input::PressKey(SDL's key name: "A", "L", "Left", "Space", ...);
//   - game controllers, plugged in and out at any time, are Input::PressPad (GamePads).
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/video/backend.hpp"

struct SDL_Window;
union SDL_Event;

namespace hh {

class GamePads;
class Renderer;

// The largest 9:16 portrait size (width, height) that fits in 90% of a usable area of
// `usableWidth` x `usableHeight`; at least 90x160.
std::pair<int, int> FitPortrait(int usableWidth, int usableHeight);

// Threads for Mesa's software rasteriser (llvmpipe, drawing where there is no GPU driver) on a
// `displayWidth` x `displayHeight` display with `cores` cores: one per 400,000 pixels of the
// largest portrait column the display shows (fullscreen), at least 1 and at most `cores`.
int SoftwareRasteriserThreads(int displayWidth, int displayHeight, int cores);

class WindowedBackend : public Backend {
public:
    // A width or height of 0 fits the window to its display (FitPortrait). The window is made
    // hidden; Show puts it on the screen.
    static std::unique_ptr<WindowedBackend> Create(int width, int height, Log& log, std::string* error);
    WindowedBackend(SDL_Window* window, SDL_Renderer* renderer);
    ~WindowedBackend() override;

    bool PollEvents(Input& input) override;
    void Draw(Engine& engine) override;
    void Present() override;
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    Vec2 screenSize() const override;
    bool headless() const override { return false; }
    const Renderer::Stats* drawStats() const override { return renderer_ ? &renderer_->stats() : nullptr; }
    Renderer* renderer() override { return renderer_.get(); }
    std::optional<WindowPlacement> placement() const override;
    void Show(const std::optional<WindowPlacement>& remembered, Log& log) override;
    bool away() const override;
    bool offScreen() const override { return minimised_ || hidden_; }
    bool TakeRedraw() override { return std::exchange(redraw_, false); }
    void WaitForEvent(int milliseconds) override;

    // Between desktop fullscreen and the window (F11, Alt+Enter).
    void ToggleFullscreen();
    bool fullscreen() const;
    // Replaces the renderer with a new one on the same window, made with `flags` (SDL's
    // renderer flags): every texture is then made again from its image at its next draw. For a
    // drawing context that was lost and given back (the browser's WebGL). False, with `error`
    // set, when no renderer could be made: nothing is drawn from then on.
    bool ReplaceRenderer(unsigned flags, std::string* error);

protected:
    SDL_Window* window() const { return window_; }
    // A desktop window: it has a placement to remember, F11 and Alt+Enter toggle fullscreen,
    // and leaving it pauses the game. The browser's canvas is none of these (the page owns
    // its size and the tab's visibility).
    void SetDesktop(bool desktop) { desktop_ = desktop; }

private:
    // Window events: the size kept for the placement, the focus, minimised or hidden.
    void OnWindowEvent(const SDL_Event& e, Input& input);
    // F11 or Alt+Enter: the window's own key, not the game's. True when `e` was one.
    bool OnWindowKey(const SDL_Event& e);

    SDL_Window* window_;    // owned
    SDL_Renderer* sdl_;     // owned
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<GamePads> pads_;
    Log* log_ = nullptr;
    bool desktop_ = false;
    int windowedWidth_ = 0;   // the window's size the last time it was not fullscreen
    int windowedHeight_ = 0;
    bool hadFocus_ = false;   // focus is only lost once it was had (a window manager gives it)
    bool unfocused_ = false;
    bool minimised_ = false;
    bool hidden_ = false;
    bool background_ = false;  // the system sent the game to the background
    bool redraw_ = false;
};

}  // namespace hh
