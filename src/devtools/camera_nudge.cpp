/*
 * Sums the frame's key and wheel presses into one vertical move of the object, then brings the
 * label up to date with the height reached.
 */
#include "devtools/camera_nudge.hpp"

#include <cstdio>

#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/text_label.hpp"

namespace hh {

void CameraNudge::OnTick(float /*dt*/) {
    const Input& input = engine().input();
    int notches = 0;
    for (const std::string& key : input.keysDown()) {
        if (key == "PageUp" || key == "WheelUp") ++notches;
        if (key == "PageDown" || key == "WheelDown") --notches;
    }
    if (notches != 0) object().Translate({0.0f, step * static_cast<float>(notches)});
    Show();
}

void CameraNudge::Show() {
    const float y = object().position().y;
    // shown_ starts at 0, so without the flag a camera starting at height 0 would never get its
    // first text.
    if (readout == nullptr || (everShown_ && y == shown_)) return;
    shown_ = y;
    everShown_ = true;
    char text[48];
    std::snprintf(text, sizeof text, "camera %.1f", static_cast<double>(y));
    readout->SetText(text);
}

}  // namespace hh
