/*
 * Places UI rects in two stages: CanvasRect adds up parent offsets in reference pixels, then
 * ScreenRect applies the canvas's scale and origin. Hit tests go through ScreenRect too, so they
 * follow the same layout. Nothing is cached, so a changed rect, parent or screen size counts at
 * the next call.
 */
#include "platform/video/ui_element.hpp"

#include <algorithm>

#include "platform/core/scene_object.hpp"

namespace hh {

float UiElement::CanvasScale(float screenW, float screenH) {
    return std::min(screenW / kReferenceWidth, screenH / kReferenceHeight);
}

Vec2 UiElement::CanvasOrigin(float screenW, float screenH) {
    const float s = CanvasScale(screenW, screenH);
    return {(screenW - kReferenceWidth * s) * 0.5f, (screenH - kReferenceHeight * s) * 0.5f};
}

float UiElement::AnchorShift(UiAnchor anchor, float screenW, float screenH) {
    const float s = CanvasScale(screenW, screenH);
    // The scale test also keeps the division below from dividing by zero.
    if (anchor == UiAnchor::Centre || s <= 0.0f) return 0.0f;
    // The height of one bar above or below the centred canvas, in reference pixels; none on the
    // reference shape or a wider screen.
    const float bar = std::max(0.0f, (screenH / s - kReferenceHeight) * 0.5f);
    return anchor == UiAnchor::Top ? bar : -bar;
}

Rect UiElement::CanvasRect() const { return CanvasRect(kReferenceWidth, kReferenceHeight); }

Rect UiElement::CanvasRect(float screenW, float screenH) const {
    Rect r = rect;
    // Objects without a UiElement are skipped. The nearest one's rect already includes its own
    // parents and anchor, so returning there keeps the shift from being added twice.
    for (const SceneObject* o = object().parent(); o != nullptr; o = o->parent()) {
        if (const UiElement* p = o->GetComponent<UiElement>()) {
            const Rect pr = p->CanvasRect(screenW, screenH);
            r.x += pr.x;
            r.y += pr.y;
            return r;
        }
    }
    r.y += AnchorShift(anchor, screenW, screenH);
    return r;
}

Rect UiElement::ScreenRect(float screenW, float screenH) const {
    const float s = CanvasScale(screenW, screenH);
    const Vec2 origin = CanvasOrigin(screenW, screenH);
    const Rect r = CanvasRect(screenW, screenH);
    // On a 540 x 1200 screen the scale is 0.5, the origin (0, 120) and the bar 240. A top-anchored
    // rect at y 1800, 120 high, moves to 2040 and lands at 1140 to 1200, flush with the top edge.
    return {origin.x + r.x * s, origin.y + r.y * s, r.w * s, r.h * s};
}

bool UiElement::ContainsScreenPoint(Vec2 screenPoint, float screenW, float screenH) const {
    return ScreenRect(screenW, screenH).Contains(screenPoint);
}

bool UiElement::shown() const { return enabled() && !object().destroyed() && object().activeInHierarchy(); }

}  // namespace hh
