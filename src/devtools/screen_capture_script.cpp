/*
 * Turns a press of C into a numbered screenshot request.
 */
#include "devtools/screen_capture_script.hpp"

#include "platform/core/engine.hpp"
#include "platform/video/screen_capture.hpp"

namespace hh {

void ScreenCaptureScript::OnCreate() { object().MarkPersistent(); }

void ScreenCaptureScript::OnTick(float /*dt*/) {
    if (!engine().input().GetKeyDown("C")) return;
    engine().log().Write("ScreenCaptured");
    if (capture == nullptr) {
        engine().log().Write("ScreenCaptureScript: no screen capture is set");
        return;
    }
    capture->Request(typePhone + " " + std::to_string(screenInt_) + ".png");
    // Counts only requests made, so a press without a capture set uses up no number.
    ++screenInt_;
}

}  // namespace hh
