// The screenshot key: C captures the screen to "<typePhone> <n>.png" in the data folder, n
// counting from 0 at every launch (an older file of that name is replaced), and logs
// "ScreenCaptured". It is persistent, so the one capturer made at the first scene serves every
// scene after it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.hpp"

namespace hh {

class ScreenCapture;

class ScreenCaptureScript : public ComponentOf<ScreenCaptureScript> {
public:
    // Editor-set.
    std::string typePhone;             // first part of every file name
    ScreenCapture* capture = nullptr;  // the platform's screen capture

    std::string TypeName() const override { return "ScreenCaptureScript"; }
    void OnCreate() override;
    void OnTick(float dt) override;

    // Number of the next capture; not saved.
    std::int32_t screenInt() const { return screenInt_; }

private:
    std::int32_t screenInt_ = 0;
};

}  // namespace hh
