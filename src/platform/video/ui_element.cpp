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

Rect UiElement::CanvasRect() const {
    Rect r = rect;
    for (const SceneObject* o = object().parent(); o != nullptr; o = o->parent()) {
        if (const UiElement* p = o->GetComponent<UiElement>()) {
            const Rect pr = p->CanvasRect();
            r.x += pr.x;
            r.y += pr.y;
            break;
        }
    }
    return r;
}

Rect UiElement::ScreenRect(float screenW, float screenH) const {
    const float s = CanvasScale(screenW, screenH);
    const Vec2 origin = CanvasOrigin(screenW, screenH);
    const Rect r = CanvasRect();
    return {origin.x + r.x * s, origin.y + r.y * s, r.w * s, r.h * s};
}

bool UiElement::ContainsScreenPoint(Vec2 screenPoint, float screenW, float screenH) const {
    return ScreenRect(screenW, screenH).Contains(screenPoint);
}

bool UiElement::shown() const { return enabled() && !object().destroyed() && object().activeInHierarchy(); }

}  // namespace hh
