/*
 * Get returns the texture only while both renderer and token match, and Set goes through Reset, so
 * a handle holds one texture at most.
 */
#include "platform/video/texture_handle.hpp"

#include <SDL.h>

namespace hh {

SDL_Texture* TextureHandle::Get(SDL_Renderer* renderer, const std::shared_ptr<int>& alive) const {
    // Comparing tokens catches a new renderer allocated at the old one's address.
    if (texture_ == nullptr || renderer != renderer_ || alive_.expired() || alive_.lock() != alive) return nullptr;
    return texture_;
}

void TextureHandle::Set(SDL_Renderer* renderer, const std::shared_ptr<int>& alive, SDL_Texture* texture) {
    Reset();
    renderer_ = renderer;
    alive_ = alive;
    texture_ = texture;
}

void TextureHandle::Reset() {
    if (texture_ != nullptr && !alive_.expired()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    renderer_ = nullptr;
    alive_.reset();
}

}  // namespace hh
