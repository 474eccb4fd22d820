/*
 * Loads a level's time limit, counts it down by each tick's dt and rewrites the display.
 * InitializeTimer comes first and leaves the clock stopped; StartTimer then sets it going if time
 * is left, and StopTimer halts it without losing the remainder.
 */
#include "ui/timer.hpp"

#include <climits>
#include <cmath>
#include <cstdio>

#include "climb/game_control.hpp"
#include "data/data_manager.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/text_label.hpp"

namespace hh {

namespace {

// Float to 32-bit integer the way the display has always done it: a finite value by the given
// rounding, anything else (infinity, NaN or out of range) to the lowest 32-bit integer.
int ToInt(double v) {
    // Tested before the cast, since converting a double outside the int range is undefined in C++.
    if (!std::isfinite(v) || v >= 2147483648.0 || v < -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

std::string Timer::FormatTime(float t, int* minutesOut, int* secondsOut, int* hundredthsOut) {
    // For t = 75.5 the parts are 1, 15 and 50, shown as 01:15:50.
    const int m = ToInt(std::floor(static_cast<double>(t) / 60.0));
    const int s = ToInt(std::floor(std::fmod(static_cast<double>(t), 60.0)));
    const double whole = std::isfinite(t) ? std::trunc(static_cast<double>(t)) : -2147483648.0;
    const int h = ToInt(std::trunc((static_cast<double>(t) - whole) * 100.0));
    if (minutesOut != nullptr) *minutesOut = m;
    if (secondsOut != nullptr) *secondsOut = s;
    if (hundredthsOut != nullptr) *hundredthsOut = h;
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", m, s, h);
    return text;
}

void Timer::Show(float t) {
    const std::string text = FormatTime(t, &minutes, &seconds, &millisecs);
    if (timerText != nullptr) timerText->SetText(text);
}

void Timer::InitializeTimer(int _cLevel) {
    startTime = DataManager::instance != nullptr ? DataManager::instance->levelTime(_cLevel) : 0.0f;
    Show(startTime);
    // A limit of 0 leaves the object's active state as it was.
    if (startTime > 0.0f) object().SetActive(true);
    running_ = false;
}

void Timer::StartTimer() {
    if (startTime > 0.0f) running_ = true;
}

void Timer::StopTimer() { running_ = false; }

void Timer::OnTick(float dt) {
    if (!running_) return;
    startTime -= dt;
    // At exactly 0 the clock still runs, so the time-out waits for a tick that goes below it.
    // startTime then stays negative, which keeps StartTimer from resuming until a positive time is
    // set.
    if (startTime < 0.0f) {
        if (timerText != nullptr) timerText->SetText("00:00:00");
        if (GameControl::instance != nullptr) GameControl::instance->TimeOut();
        running_ = false;
        return;
    }
    Show(startTime);
}

}  // namespace hh
