#ifdef __EMSCRIPTEN__

#include "platform/video/web_backend.hpp"

#include <SDL.h>
#include <emscripten.h>

#include "platform/core/log.hpp"
#include "platform/video/windowed_backend.hpp"

namespace hh {

namespace {

// Resumes every Web Audio context of the OpenAL device at each gesture until they run. The
// library's own resume listens to touchstart, which phone browsers do not count as a gesture
// (touchend and pointerup are), and gives up after one try.
EM_JS(void, UnlockAudioOnGesture, (), {
    var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
    function unlock() {
        var waiting = false;
        if (typeof AL !== 'undefined' && AL.contexts) {
            for (var id in AL.contexts) {
                var ctx = AL.contexts[id];
                if (!ctx || !ctx.audioCtx || ctx.audioCtx.state === 'running') continue;
                waiting = true;
                ctx.audioCtx.resume();
            }
        }
        if (!waiting) events.forEach(function(e) { document.removeEventListener(e, unlock, true); });
    }
    events.forEach(function(e) { document.addEventListener(e, unlock, true); });
});

// A hidden tab is silent: the Web Audio contexts that were running are suspended while the
// page is hidden (the party's loop would otherwise play on) and resumed when it shows again.
EM_JS(void, SuspendAudioWhileHidden, (), {
    var suspended = [];
    document.addEventListener('visibilitychange', function() {
        if (typeof AL === 'undefined' || !AL.contexts) return;
        if (document.hidden) {
            for (var id in AL.contexts) {
                var ctx = AL.contexts[id];
                if (!ctx || !ctx.audioCtx || ctx.audioCtx.state !== 'running') continue;
                ctx.audioCtx.suspend();
                suspended.push(ctx.audioCtx);
            }
        } else {
            suspended.forEach(function(a) { a.resume(); });
            suspended = [];
        }
    });
});

// A lost WebGL context (phones drop it in the background) is asked back: the page cancels the
// loss, and the browser restores the context later. DrawingContext() says where it stands:
// 0 drawing, 1 lost, 2 just given back (once; the renderer is then made again).
EM_JS(void, WatchDrawingContext, (), {
    Module['drawingContext'] = 0;
    Module.canvas.addEventListener('webglcontextlost', function(e) {
        e.preventDefault();
        Module['drawingContext'] = 1;
    }, false);
    Module.canvas.addEventListener('webglcontextrestored', function() { Module['drawingContext'] = 2; }, false);
});
EM_JS(int, DrawingContext, (), {
    var state = Module['drawingContext'] || 0;
    if (state === 2) Module['drawingContext'] = 0;
    return state;
});

// The windowed backend on the page's canvas, known to WebDrawingLost so that it can make the
// renderer again when the browser gives a lost drawing context back. While the context is lost
// the run skips its frames (the page's frame loop asks WebDrawingLost first), so nothing draws.
class WebBackend;
WebBackend* current = nullptr;  // the page has one canvas, so one backend
bool lostLogged = false;

class WebBackend : public WindowedBackend {
public:
    WebBackend(SDL_Window* window, SDL_Renderer* renderer) : WindowedBackend(window, renderer) { current = this; }
    ~WebBackend() override {
        if (current == this) current = nullptr;
    }
};

// The canvas's size as the page lays it out, in CSS pixels.
EM_JS(int, CanvasCssWidth, (), { return Math.max(1, Math.round(Module.canvas.getBoundingClientRect().width)); });
EM_JS(int, CanvasCssHeight, (), { return Math.max(1, Math.round(Module.canvas.getBoundingClientRect().height)); });

}  // namespace

std::unique_ptr<Backend> CreateWebBackend(Log& log, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Backend> {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no canvas: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaling of sprites
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");    // a finger is a touch, not also a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");    // and a click stays a click
    // Keys go to the game only while the canvas has the focus, so the page keeps its own keys.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // Resizable: SDL then follows the size the page's style gives the canvas.
    SDL_Window* window = SDL_CreateWindow("Handhold", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          CanvasCssWidth(), CanvasCssHeight(),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (window == nullptr) return fail(std::string("cannot use the canvas: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        log.Write(std::string("web: no WebGL renderer (") + SDL_GetError() + "), using the software one");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        const std::string why = std::string("cannot draw on the canvas: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return fail(why);
    }
    SDL_RendererInfo info{};
    int pw = 0, ph = 0, w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        log.Write(std::string("web: renderer ") + info.name + ", canvas " + std::to_string(w) + "x" + std::to_string(h) +
                  " drawn at " + std::to_string(pw) + "x" + std::to_string(ph));
    UnlockAudioOnGesture();
    SuspendAudioWhileHidden();
    WatchDrawingContext();
    return std::make_unique<WebBackend>(window, renderer);
}

bool WebDrawingLost(Log& log) {
    if (current == nullptr) return false;
    switch (DrawingContext()) {
        case 1:
            if (!lostLogged) log.Write("web: the drawing context was lost; the game waits for it");
            lostLogged = true;
            return true;
        case 2: {
            lostLogged = false;
            std::string error;
            if (current->ReplaceRenderer(SDL_RENDERER_ACCELERATED, &error))
                log.Write("web: the drawing context is back; drawing again");
            else
                log.Write("web: the drawing context is back but no renderer could be made: " + error);
            return false;
        }
        default:
            return false;
    }
}

}  // namespace hh

#endif  // __EMSCRIPTEN__
