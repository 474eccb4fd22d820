// Draws one frame of the engine's scene into an SDL renderer (internal to the platform; the
// backends own one each). Order: clear to the main camera's background colour; sprite
// renderers and particle effects of active objects, sorted by (sorting layer, sorting order,
// object serial, component index) — a total, deterministic order; then the UI on top in
// creation order. Without a camera only the UI is drawn, on black.
// Steady-state frames allocate nothing: the draw list is reused.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace hh {

class Camera;
class Component;
class Engine;
class FontCache;
class ParticleEffect;
class SpriteRenderer;
class TextLabel;
class TextureHandle;
class UiElement;

class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Draw(Engine& engine);

private:
    struct Item {
        int layer;
        int order;
        long long serial;
        int index;  // component index on its object
        const SpriteRenderer* sprite;
        const ParticleEffect* particles;
    };
    // The world-to-pixel mapping of this frame (SDL pixels: y down).
    struct View {
        Vec2 centre;
        float pixelsPerUnit;
        float w, h;
        Vec2 ToPixels(Vec2 world) const {
            return {w * 0.5f + (world.x - centre.x) * pixelsPerUnit, h * 0.5f - (world.y - centre.y) * pixelsPerUnit};
        }
    };

    void CollectWorld(const Engine& engine, const Camera& camera);
    void DrawSprite(const SpriteRenderer& r, const View& view);
    void DrawTiled(const SpriteRenderer& r, const View& view, SDL_Texture* texture);
    void DrawParticles(const ParticleEffect& p, const View& view);
    void DrawUi(Engine& engine, float w, float h);
    void DrawText(Engine& engine, const TextLabel& label, float w, float h);
    SDL_Texture* DotTexture();

    SDL_Renderer* sdl_;
    std::shared_ptr<int> alive_;  // lifetime token for textures made in sdl_
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<TextureHandle> dot_;
    std::vector<Item> items_;
    bool fontErrorLogged_ = false;
};

}  // namespace hh
