// Draws a sprite at its object's world position, rotation and scale, in world units.
// Simple mode stretches the sprite over `size`; Tiled mode repeats it at its natural size to
// fill `size`, from the bottom-left corner of the area (partial tiles at the top and right) —
// a wall whose height is set in code. Drawn by sorting layer, then order, then creation order.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class Sprite;

enum class SpriteDrawMode { Simple, Tiled };

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    // Editor-set fields.
    Color color = Color::White();          // tint and alpha, multiplied with the sprite's pixels
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    bool flipX = false;                    // mirrors about the pivot
    bool flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;                  // higher draws later, within the layer

    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }

    // Drawn size in world units before the object's scale; the sprite's natural size unless set.
    Vec2 size() const;
    void SetSize(Vec2 worldUnits) { size_ = worldUnits; }
    void ResetSize() { size_.reset(); }

private:
    std::shared_ptr<Sprite> sprite_;
    std::optional<Vec2> size_;
};

}  // namespace hh
