// Draws one frame of the engine's scene into an SDL renderer (internal to the platform; the
// backends own one each). Order: clear to the main camera's background colour; sprite
// renderers and particle effects of active objects, sorted by (sorting layer, sorting order,
// object serial, component index) — a total, deterministic order, every layer of it under the
// UI; then the UI on top in creation order (a pressed button and what lies on it smaller and
// darker), and over it the frame of the button that has a controller's focus. Without a camera
// only the UI is drawn, on black.
// Steady-state frames allocate nothing: the draw list is reused.
// stats() tells what the last frame submitted to SDL: its draw calls and the pixels they cover.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.hpp"

struct SDL_FPoint;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace hh {

class Button;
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

    // What the last Draw submitted. `pixels`: the sum of the on-screen areas (within the clip in
    // force) of every clear, fill and copy, and of every triangle by its area, in pixels: the
    // rasteriser's work. Divided by the screen's area it is how many screens were covered.
    struct Stats {
        double pixels = 0;
        int calls = 0;  // clears, fills, copies and geometry batches
        int screenW = 0, screenH = 0;
        double screens() const { return screenW > 0 && screenH > 0 ? pixels / (double(screenW) * screenH) : 0.0; }
    };
    const Stats& stats() const { return stats_; }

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
    // `pressedOwner`: the pressed button the label lies on (drawn smaller and darker with it).
    void DrawText(Engine& engine, const TextLabel& label, float w, float h, const Button* pressedOwner);
    // The focus frame round `button` (screen pixels, bottom-left origin): a bright rounded ring
    // with a dark rim either side, a little off the button's edge.
    void DrawFocusFrame(Rect button, float screenH, float scale);
    // Queues a ring following a rounded rectangle (SDL pixels): `outer` its outside edge,
    // `radius` the outside corners' radius, `width` its thickness. Drawn by FlushQuads(nullptr).
    void AddRing(const SDL_FRect& outer, float radius, float width, Color color);
    SDL_Texture* DotTexture();
    // Turned or mirrored images go out as textured triangles: AddQuad queues one image (`uv`:
    // the part of the texture, 0 to 1), FlushQuads draws the queue with `texture`.
    void AddQuad(const SDL_FRect& dst, SDL_FPoint centre, float degrees, int flip, SDL_FRect uv, Color tint);
    void FlushQuads(SDL_Texture* texture);
    static constexpr size_t kQuadBatch = 512;
    // SDL_RenderCopyF, with the tint and blending already set on `texture` (`src` nullptr: all).
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    // The SDL calls that draw, each counted in stats_.
    void SubmitCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    void SubmitFill(const SDL_FRect& dst);
    void SubmitClear();
    void SubmitGeometry(SDL_Texture* texture);
    void SetClip(const SDL_Rect* clip);
    // The area of `r` on the screen and inside the clip in force, pixels.
    double Covered(const SDL_FRect& r) const;
    // A render target of that pixel format, at least w x h, kept from frame to frame; nullptr
    // when SDL cannot make one or it would be too large to keep. `use` tells apart copies that
    // differ in blending or in whether they tint: one target each, so that SDL need not work
    // out its blit again (and allocate) each time it is drawn with other settings.
    SDL_Texture* StretchTarget(unsigned format, unsigned use, int w, int h);
    struct Stretch {
        SDL_Texture* texture;
        unsigned format, use;
        int w, h;
    };

    SDL_Renderer* sdl_;
    std::shared_ptr<int> alive_;  // lifetime token for textures made in sdl_
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<TextureHandle> dot_;
    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;  // the queued quads, reused from frame to frame
    std::vector<int> indices_;
    bool fontErrorLogged_ = false;
    bool software_ = false;  // SDL's software renderer (headless, or a window without a GPU)
    int outW_ = 0, outH_ = 0;  // output size of the frame being drawn, pixels
    Rect clip_;  // the clip in force, SDL pixels (the whole screen when none)
    Stats stats_;
    std::vector<Stretch> stretches_;
};

}  // namespace hh
