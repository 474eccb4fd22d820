// Base of the screen-space UI (panels, buttons, text labels), drawn over the world.
// Layout is against a 1080 x 1920 portrait reference canvas. The canvas is scaled uniformly to
// fit the window, scale = min(w / 1080, h / 1920), and centred; a window of another aspect
// shows bars on two sides. Rects are in reference pixels, y up: the position of the lower-left
// corner and the size, relative to the nearest parent UiElement's rect (or the canvas).
// An element laid on the canvas itself (no UiElement above it) may be anchored to the top or
// the bottom edge of the screen: on a screen taller than the canvas it keeps its distance from
// that edge (in reference pixels, scaled) instead of from the centred canvas's edge, and what
// lies on it goes with it. On the reference shape, and on wider screens (where the canvas fills
// the height), an anchor moves nothing.
// Drawn in creation order, only while the object is active in the hierarchy and the component
// enabled.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

enum class UiAnchor { Centre, Top, Bottom };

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
    // Editor-set: the screen edge an element on the canvas keeps to (ignored under a parent
    // UiElement: the parent's counts).
    UiAnchor anchor = UiAnchor::Centre;

    // The rect on the reference canvas, after every parent's offset, as laid out for the
    // reference shape (anchors move nothing there).
    Rect CanvasRect() const;
    // The same on a screen of that size, moved with its anchor: on a tall screen a top-anchored
    // rect lies above 1920 by as much as the canvas's bars are high, a bottom-anchored one below
    // 0 by as much.
    Rect CanvasRect(float screenW, float screenH) const;
    // How far (reference pixels, up) an element on the canvas with `anchor` moves on a screen of
    // that size.
    static float AnchorShift(UiAnchor anchor, float screenW, float screenH);
    // The rect in screen pixels, bottom-left origin (like touches).
    Rect ScreenRect(float screenW, float screenH) const;
    // True when `screenPoint` (pixels, bottom-left origin) lies inside ScreenRect.
    bool ContainsScreenPoint(Vec2 screenPoint, float screenW, float screenH) const;

    // Active in the hierarchy and enabled: drawn and pressable.
    bool shown() const;
};

}  // namespace hh
