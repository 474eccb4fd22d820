/*
 * Resolves the drawn size: an explicit size wins, then the sprite's natural size, then zero.
 */
#include "platform/video/sprite_renderer.hpp"

#include "platform/video/sprite.hpp"

namespace hh {

Vec2 SpriteRenderer::size() const {
    if (size_) return *size_;
    return sprite_ ? sprite_->worldSize() : Vec2{};
}

}  // namespace hh
