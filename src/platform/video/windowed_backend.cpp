#include "platform/video/windowed_backend.hpp"

#include <SDL.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/asset_root.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/video/game_pads.hpp"
#include "platform/video/renderer.hpp"

namespace hh {

namespace {

// Touch-screen fingers get ids well away from the mouse's finger 0.
constexpr int kFingerIdBase = 100;

// A wheel event of more notches than this (a fast spin) counts as this many.
constexpr int kMaxWheelNotches = 8;

int FingerId(SDL_FingerID id) { return kFingerIdBase + static_cast<int>(static_cast<std::uint64_t>(id) % 100000u); }

// The share of the display's usable area a fitted window may take: room is left for the
// window manager's frame and title bar.
constexpr double kFitShare = 0.9;
constexpr int kMinWidth = 90;
constexpr int kMinHeight = 160;

// The usable area of the display the window is on (or the first display), without the
// desktop's panels.
SDL_Rect UsableBounds(SDL_Window* window) {
    int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) display = 0;
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) {
        if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) r = {0, 0, 540 * 10 / 9 + 1, 960 * 10 / 9 + 1};
    }
    return r;
}

// The game's icon in the window's title bar and the task switcher. A window without it is
// still a window: a missing file costs a log line only.
void SetIcon(SDL_Window* window, Log& log) {
    const std::string path = AssetPath("art/png/window_icon.png");
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (icon == nullptr) {
        log.Write(std::string("window: no icon (") + IMG_GetError() + ")");
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

std::pair<int, int> FitPortrait(int usableWidth, int usableHeight) {
    int h = static_cast<int>(usableHeight * kFitShare);
    int w = h * 9 / 16;
    if (w > usableWidth * kFitShare) {
        w = static_cast<int>(usableWidth * kFitShare);
        h = w * 16 / 9;
    }
    return {std::max(w, kMinWidth), std::max(h, kMinHeight)};
}

int SoftwareRasteriserThreads(int displayWidth, int displayHeight, int cores) {
    constexpr long long kPixelsPerThread = 400000;
    const long long h = std::max(displayHeight, 1);
    const long long column = std::clamp<long long>(h * 9 / 16, 1, std::max(displayWidth, 1)) * h;
    const long long threads = (column + kPixelsPerThread - 1) / kPixelsPerThread;
    return static_cast<int>(std::clamp<long long>(threads, 1, std::max(cores, 1)));
}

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
    // Mesa's software rasteriser starts one thread per core, made for large 3D frames; this
    // game's 2D column keeps 60 frames a second with far fewer, and each thread beyond costs a
    // share of a core in waking and waiting (a 405x720 menu on 15 cores: 85% of a core with 15
    // threads, 47% with one, 60 frames a second either way). Read when the GL driver starts,
    // so set before the window and renderer; a value the player set wins, and other GL
    // drivers do not read it.
    if (SDL_DisplayMode mode{}; SDL_GetDesktopDisplayMode(0, &mode) == 0)
        ::setenv("LP_NUM_THREADS", std::to_string(SoftwareRasteriserThreads(mode.w, mode.h, SDL_GetCPUCount())).c_str(), 0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");     // smooth scaling of sprites
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");       // a finger is a touch, not also a mouse
    // A click that gives the window the focus is a tap like any other (as on a phone's screen).
    // Without this, X11 drops a click that comes within 10 ms of the focus, which a slow frame
    // (the first ones, or a busy machine) reads in the same batch as the pointer's arrival.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Made hidden at its first size; Show settles the size (a remembered one) and shows it,
    // so the player never sees it jump.
    const bool fit = width <= 0 || height <= 0;
    if (fit) {
        width = 540;
        height = 960;
    }
    SDL_Window* window = SDL_CreateWindow("Handhold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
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
    SetIcon(window, log);
    auto backend = std::make_unique<WindowedBackend>(window, renderer);
    backend->log_ = &log;  // until Show names the engine's log
    if (!backend->pads_->error().empty()) log.Write("window: no game controllers: " + backend->pads_->error());
    backend->SetDesktop(true);
    if (fit) {
        const SDL_Rect usable = UsableBounds(window);
        const auto [w, h] = FitPortrait(usable.w, usable.h);
        SDL_SetWindowSize(window, w, h);
        SDL_SetWindowPosition(window, usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2);
    }
    SDL_GetWindowSize(window, &backend->windowedWidth_, &backend->windowedHeight_);
    return backend;
}

std::optional<WindowPlacement> WindowedBackend::placement() const {
    if (!desktop_) return std::nullopt;
    return WindowPlacement{windowedWidth_, windowedHeight_, fullscreen()};
}

void WindowedBackend::Show(const std::optional<WindowPlacement>& remembered, Log& log) {
    log_ = &log;
    if (desktop_ && remembered) {
        // A remembered size is taken only while it still fits the display (another monitor, a
        // lower resolution since): else the fitted size stands.
        const SDL_Rect usable = UsableBounds(window_);
        if (remembered->width >= kMinWidth && remembered->height >= kMinHeight && remembered->width <= usable.w &&
            remembered->height <= usable.h) {
            SDL_SetWindowSize(window_, remembered->width, remembered->height);
            SDL_SetWindowPosition(window_, usable.x + (usable.w - remembered->width) / 2,
                                  usable.y + (usable.h - remembered->height) / 2);
            windowedWidth_ = remembered->width;
            windowedHeight_ = remembered->height;
        }
    }
    SDL_ShowWindow(window_);
    if (desktop_ && remembered && remembered->fullscreen && !fullscreen()) ToggleFullscreen();
}

bool WindowedBackend::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void WindowedBackend::ToggleFullscreen() {
    const bool to = !fullscreen();
    if (SDL_SetWindowFullscreen(window_, to ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0 && log_ != nullptr)
        log_->Write(std::string("window: cannot change fullscreen: ") + SDL_GetError());
}

bool WindowedBackend::away() const { return desktop_ && (unfocused_ || minimised_ || hidden_ || background_); }

void WindowedBackend::WaitForEvent(int milliseconds) {
    // With no event pointer SDL leaves the event in the queue for the next PollEvents.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void WindowedBackend::OnWindowEvent(const SDL_Event& e, Input& input) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            input.SetScreenSize(screenSize());
            if (!fullscreen()) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            unfocused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused_ = hadFocus_;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            minimised_ = false;
            redraw_ = true;
            break;
        default:
            break;
    }
}

bool WindowedBackend::OnWindowKey(const SDL_Event& e) {
    if (!desktop_) return false;
    const SDL_Keycode key = e.key.keysym.sym;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (key != SDLK_F11 && !(alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) return false;
    if (e.key.repeat == 0) ToggleFullscreen();
    return true;
}

WindowedBackend::WindowedBackend(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), sdl_(renderer), renderer_(std::make_unique<Renderer>(renderer)),
      pads_(std::make_unique<GamePads>()) {}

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
                OnWindowEvent(e, input);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                background_ = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                background_ = false;
                redraw_ = true;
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
                if (OnWindowKey(e)) break;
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
                pads_->Handle(e, input);  // a controller's, or nothing the game reads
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
