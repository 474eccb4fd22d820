// An orthographic camera centred on its object's position. `orthographicSize` is half the view
// height in world units; the view width follows the screen's aspect, up to `maxAspect`: on a
// screen wider than that the view is a centred column of that shape, the full height of the
// screen, with plain bars beside it. It also owns the order of the sorting layers that sprite
// renderers and particle effects name.
// The main camera is the first active, enabled Camera in creation order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class Engine;

class Camera : public ComponentOf<Camera> {
public:
    // Editor-set fields.
    float orthographicSize = 5.0f;         // world units from the centre to the top edge
    float maxAspect = 0.0f;                // widest view, width / height; 0: the screen's shape
    Color backgroundColor = Color::Hex(0x31'4D'79);

    static Camera* Main(const Engine& engine);

    // Draw order of sorting layers, first drawn first. "Default" comes first unless listed;
    // names not listed draw after every listed one.
    void SetSortingLayers(std::vector<std::string> names);
    const std::vector<std::string>& sortingLayers() const { return layers_; }
    int SortingLayerIndex(std::string_view name) const;

    // Viewport: (0, 0) bottom-left to (1, 1) top-right of the view. Screen: pixels, bottom-left
    // origin, of the whole screen (the view's column is centred in it).
    // The overloads without a size use the input's current screen size.
    Vec2 WorldToViewportPoint(Vec2 world, Vec2 screenSize) const;
    Vec2 ViewportToWorldPoint(Vec2 viewport, Vec2 screenSize) const;
    Vec2 WorldToScreenPoint(Vec2 world, Vec2 screenSize) const;
    Vec2 ScreenToWorldPoint(Vec2 screen, Vec2 screenSize) const;
    Vec2 WorldToViewportPoint(Vec2 world) const;
    Vec2 ViewportToWorldPoint(Vec2 viewport) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;

    // Size of the view in world units for a screen of that size.
    Vec2 ViewSize(Vec2 screenSize) const;
    // Screen pixels per world unit.
    float PixelsPerUnit(Vec2 screenSize) const;

private:
    Vec2 ScreenSize() const;

    std::vector<std::string> layers_{"Default"};
};

}  // namespace hh
