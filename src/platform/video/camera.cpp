/*
 * Picks the camera in use, ranks sorting layers by name and converts points between world,
 * viewport and screen. Both kinds of conversion centre on the camera object's position, but
 * viewport ones go through ViewSize, whose width can be capped, while screen ones use the single
 * scale from PixelsPerUnit. The overloads without a screen size take the current one from the
 * engine's input.
 */
#include "platform/video/camera.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace hh {

Camera* Camera::Main(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        // The first match in the engine's object order wins; a disabled camera doesn't end the
        // search.
        if (Camera* c = o->GetComponent<Camera>(); c != nullptr && c->enabled()) return c;
    }
    return nullptr;
}

void Camera::SetSortingLayers(std::vector<std::string> names) {
    // A list that already names "Default" keeps its order; otherwise it goes in front, at index 0.
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    layers_ = std::move(names);
}

int Camera::SortingLayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    // An unknown name gets one past the last index, so it compares higher than every listed layer.
    return static_cast<int>(layers_.size());
}

Vec2 Camera::ScreenSize() const { return engine().input().screenSize(); }

Vec2 Camera::ViewSize(Vec2 screenSize) const {
    const float h = 2.0f * orthographicSize;
    float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    // Only the width is capped, and 0 or less means no cap. With orthographicSize 5, maxAspect 0.5
    // and a 1000x1000 screen, the view is 5 by 10 units; at 100 pixels per unit, viewport x from 0
    // to 1 spans screen x 250 to 750.
    if (maxAspect > 0.0f) aspect = std::min(aspect, maxAspect);
    return {h * aspect, h};
}

float Camera::PixelsPerUnit(Vec2 screenSize) const {
    return orthographicSize > 0.0f ? screenSize.y / (2.0f * orthographicSize) : 0.0f;
}

Vec2 Camera::WorldToViewportPoint(Vec2 world, Vec2 screenSize) const {
    const Vec2 view = ViewSize(screenSize);
    const Vec2 d = world - object().position();
    return {0.5f + d.x / view.x, 0.5f + d.y / view.y};
}

Vec2 Camera::ViewportToWorldPoint(Vec2 viewport, Vec2 screenSize) const {
    const Vec2 view = ViewSize(screenSize);
    return object().position() + Vec2{(viewport.x - 0.5f) * view.x, (viewport.y - 0.5f) * view.y};
}

// The camera's position is at the screen's centre whatever the view's shape.
Vec2 Camera::WorldToScreenPoint(Vec2 world, Vec2 screenSize) const {
    return screenSize * 0.5f + (world - object().position()) * PixelsPerUnit(screenSize);
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen, Vec2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize);
    // Without a positive scale the division below has no usable result, so every screen point maps
    // to the camera's position.
    if (ppu <= 0.0f) return object().position();
    return object().position() + (screen - screenSize * 0.5f) / ppu;
}

Vec2 Camera::WorldToViewportPoint(Vec2 world) const { return WorldToViewportPoint(world, ScreenSize()); }
Vec2 Camera::ViewportToWorldPoint(Vec2 viewport) const { return ViewportToWorldPoint(viewport, ScreenSize()); }
Vec2 Camera::WorldToScreenPoint(Vec2 world) const { return WorldToScreenPoint(world, ScreenSize()); }
Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const { return ScreenToWorldPoint(screen, ScreenSize()); }

}  // namespace hh
