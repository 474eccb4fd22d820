#include "platform/video/windowed_backend.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/video/renderer.hpp"

namespace hh {

namespace {

// Touch-screen fingers get ids well away from the mouse's finger 0.
constexpr int kFingerIdBase = 100;

// A wheel event of more notches than this (a fast spin) counts as this many.
constexpr int kMaxWheelNotches = 8;

int FingerId(SDL_FingerID id) { return kFingerIdBase + static_cast<int>(static_cast<std::uint64_t>(id) % 100000u); }

}  // namespace

std::unique_ptr<WindowedBackend> WindowedBackend::Create(int width, int height, Log& log, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<WindowedBackend> {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    // Only drivers that show a window: SDL would otherwise fall back to its offscreen driver
    // and "open" an invisible window. SDL_VIDEODRIVER in the environment still wins. Wayland is
    // tried only where a compositor says it is there (its library prints its own error line
    // otherwise, before the game's).
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && wayland[0] != '\0' ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");     // smooth scaling of sprites
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");       // a finger is a touch, not also a mouse
    // A click that gives the window the focus is a tap like any other (as on a phone's screen).
    // Without this, X11 drops a click that comes within 10 ms of the focus, which a slow frame
    // (the first ones, or a busy machine) reads in the same batch as the pointer's arrival.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_Window* window = SDL_CreateWindow("Handhold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        const std::string why = std::string("cannot create the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        log.Write(std::string("window: no hardware renderer (") + SDL_GetError() + "), using the software one");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    }
    if (renderer == nullptr) {
        const std::string why = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) log.Write(std::string("window: renderer ") + info.name);
    return std::make_unique<WindowedBackend>(window, renderer);
}

WindowedBackend::WindowedBackend(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), sdl_(renderer), renderer_(std::make_unique<Renderer>(renderer)) {}

WindowedBackend::~WindowedBackend() {
    renderer_.reset();
    if (sdl_ != nullptr) SDL_DestroyRenderer(sdl_);
    SDL_DestroyWindow(window_);
    // The video subsystem stays up until the process ends: quitting it closes the display and
    // unloads the GL driver, whose one-time allocations would then show up as leaks that no
    // suppression can name (the library is gone). The OS reclaims it all at exit.
}

Vec2 WindowedBackend::screenSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool WindowedBackend::PollEvents(Input& input) {
    const Vec2 size = screenSize();
    input.SetScreenSize(size);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) input.SetScreenSize(screenSize());
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PressTouch(0, {static_cast<float>(e.button.x), input.screenSize().y - static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK) != 0)
                    input.MoveTouch(0, {static_cast<float>(e.motion.x), input.screenSize().y - static_cast<float>(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.ReleaseTouch(0, {static_cast<float>(e.button.x), input.screenSize().y - static_cast<float>(e.button.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vec2 s = input.screenSize();
                const Vec2 at{e.tfinger.x * s.x, s.y - e.tfinger.y * s.y};
                const int id = FingerId(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) input.PressTouch(id, at);
                if (e.type == SDL_FINGERMOTION) input.MoveTouch(id, at);
                if (e.type == SDL_FINGERUP) input.ReleaseTouch(id, at);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat == 0) input.PressKey(SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_MOUSEWHEEL: {
                // Each notch is a key press of "WheelUp" (away from the user) or "WheelDown".
                const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                for (int i = 0; i < notches && i < kMaxWheelNotches; ++i) input.PressKey("WheelUp");
                for (int i = 0; i < -notches && i < kMaxWheelNotches; ++i) input.PressKey("WheelDown");
                break;
            }
            default:
                break;
        }
    }
    return open;
}

bool WindowedBackend::ReplaceRenderer(unsigned flags, std::string* error) {
    // The old renderer goes first: SDL keeps one renderer per window.
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    sdl_ = SDL_CreateRenderer(window_, -1, flags);
    if (sdl_ == nullptr) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (sdl_ == nullptr) {
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }
    renderer_ = std::make_unique<Renderer>(sdl_);
    return true;
}

void WindowedBackend::Draw(Engine& engine) {
    if (renderer_) renderer_->Draw(engine);
}

void WindowedBackend::Present() {
    if (sdl_ != nullptr) SDL_RenderPresent(sdl_);
}

bool WindowedBackend::SaveScreenshot(const std::string& path, std::string* error) {
    if (sdl_ == nullptr) {
        if (error != nullptr) *error = "nothing is drawn: there is no renderer";
        return false;
    }
    return SaveRendererPng(sdl_, path, error);
}

}  // namespace hh
