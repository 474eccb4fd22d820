// A GPU texture made from CPU pixels for one SDL renderer, freed with the handle. The renderer
// frees its own textures when it goes away, so each handle also watches the renderer's lifetime
// token: a handle whose renderer has gone forgets its texture instead of freeing it twice.
#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace hh {

class TextureHandle {
public:
    TextureHandle() = default;
    ~TextureHandle() { Reset(); }
    TextureHandle(const TextureHandle&) = delete;
    TextureHandle& operator=(const TextureHandle&) = delete;

    // The texture when it was made for `renderer` with this lifetime token, else nullptr.
    SDL_Texture* Get(SDL_Renderer* renderer, const std::shared_ptr<int>& alive) const;
    // Takes ownership of `texture`, made in `renderer`.
    void Set(SDL_Renderer* renderer, const std::shared_ptr<int>& alive, SDL_Texture* texture);
    void Reset();

private:
    SDL_Renderer* renderer_ = nullptr;
    std::weak_ptr<int> alive_;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace hh
