// The browser's backend (Emscripten builds only): the page's canvas is the window. It is the
// windowed backend with a canvas made for a phone:
//   - the canvas takes the size the page's style gives it (a portrait column filling a phone's
//     screen) and follows it when the page is resized or turned; the game sees that size in
//     CSS pixels (touches, clicks and the UI layout), while the drawing buffer has the device's
//     pixel ratio, so sprites and text are drawn at the screen's own resolution;
//   - touches and mouse clicks come through the windowed backend's event path unchanged (SDL
//     turns the canvas's touch and mouse events into the same SDL events);
//   - the browser keeps audio paused until a gesture: the first touch, click or key resumes it;
//     a hidden tab is silent;
//   - a lost WebGL context is asked back and, once restored, drawn on with a new renderer.
// No vsync request: the page's animation frames already are the display's refresh.
#pragma once

#include <memory>
#include <string>

namespace hh {

class Backend;
class Log;

// nullptr, with `error` set, when the canvas cannot be used (no WebGL and no 2D fallback).
std::unique_ptr<Backend> CreateWebBackend(Log& log, std::string* error);

// True while the browser has taken the canvas's drawing context away (a phone in the
// background): the run waits, since nothing it draws would show. When the context comes back
// the renderer is made again (each texture from its image) and this says false again. Each
// change is logged once in `log`.
bool WebDrawingLost(Log& log);

}  // namespace hh
