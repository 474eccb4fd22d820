// The countdown of a timed level: shows the time left as mm:ss:hh (hundredths), counts down once
// per frame tick while the climb runs, and ends the climb through GameControl::TimeOut when
// the time runs out. Untimed levels (limit 0) never run.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class TextLabel;

class Timer : public ComponentOf<Timer> {
public:
    std::string TypeName() const override { return "Timer"; }

    float startTime = 0.0f;          // time left, seconds
    TextLabel* timerText = nullptr;  // the display
    int minutes = 0;
    int seconds = 0;
    int millisecs = 0;               // hundredths, 0 to 99

    void InitializeTimer(int _cLevel);
    void StartTimer();
    void StopTimer();
    bool running() const { return running_; }

    void OnTick(float dt) override;

    // The display of a time t in seconds: "{minutes:00}:{seconds:00}:{hundredths:00}".
    static std::string FormatTime(float t, int* minutes = nullptr, int* seconds = nullptr, int* hundredths = nullptr);

private:
    void Show(float t);
    bool running_ = false;
};

}  // namespace hh
