// Base of the screen-space UI (panels, buttons, text labels), drawn over the world.
// Layout is against a 1080 x 1920 portrait reference canvas. The canvas is scaled uniformly to
// fit the window, scale = min(w / 1080, h / 1920), and centred; a window of another aspect
// shows bars on two sides. Rects are in reference pixels, y up: the position of the lower-left
// corner and the size, relative to the nearest parent UiElement's rect (or the canvas).
// Drawn in creation order, only while the object is active in the hierarchy and the component
// enabled.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class UiElement : public Component {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    // Screen pixels per reference pixel, and where the canvas's lower-left corner lands.
    static float CanvasScale(float screenW, float screenH);
    static Vec2 CanvasOrigin(float screenW, float screenH);

    // Editor-set: lower-left corner and size in reference pixels, relative to the parent rect.
    Rect rect{0.0f, 0.0f, kReferenceWidth, kReferenceHeight};
    void SetRect(Rect r) { rect = r; }

    // The rect on the reference canvas, after every parent's offset.
    Rect CanvasRect() const;
    // The rect in screen pixels, bottom-left origin (like touches).
    Rect ScreenRect(float screenW, float screenH) const;
    // True when `screenPoint` (pixels, bottom-left origin) lies inside ScreenRect.
    bool ContainsScreenPoint(Vec2 screenPoint, float screenW, float screenH) const;

    // Active in the hierarchy and enabled: drawn and pressable.
    bool shown() const;
};

}  // namespace hh
