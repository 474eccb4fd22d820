// Pacing for a loop that the display drives (the browser's animation frames, which come at the
// display's refresh: 60, 90, 120, 144 Hz or, in a background tab, far fewer). The game runs one
// fixed 1/60 s step per frame, so frames are let through at most 60 times a second on average,
// like the native loop's sleep; a late frame does not try to catch up (no burst of steps after
// a stall), so the game slows down rather than skips on a slow device.
#pragma once

namespace hh {

class FramePacer {
public:
    // How early a callback may come and still run the frame, in milliseconds: the display's
    // callbacks jitter by a millisecond or two around the refresh.
    static constexpr double kSlackMs = 4.0;

    explicit FramePacer(double frameMs = 1000.0 / 60.0) : frameMs_(frameMs) {}

    // Called at each display callback with the time now, in milliseconds (any fixed origin):
    // true when a frame is due.
    bool Due(double nowMs);

private:
    double frameMs_;
    double next_ = 0.0;
    bool started_ = false;
};

}  // namespace hh
