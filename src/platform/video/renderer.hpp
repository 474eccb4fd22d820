// Draws one frame of the engine's scene into an SDL renderer (internal to the platform; the
// backends own one each). Order: clear to the main camera's background colour; sprite
// renderers and particle effects of active objects, sorted by (sorting layer, sorting order,
// object serial, component index) — a total, deterministic order, every layer of it under the
// UI; then the UI on top in creation order (a pressed button and what lies on it smaller and
// darker), and over it the frame of the button that has a controller's focus. Without a camera
// only the UI is drawn, on black.
// Steady-state frames allocate nothing: the draw list is reused.
// stats() tells what the last frame submitted to SDL: its draw calls and the pixels they cover.
// What cannot show is not submitted: before drawing, the frame is planned from the top down.
// Whatever lies wholly off the screen (or outside the view's column) is left out; so is whatever
// lies wholly inside a "cover", a pixel rect that something later in the order is known to set
// without looking at what is under it (an opaque image copied straight with no alpha tint: the
// wall's tiles, the side posts, the backdrop; the opaque middle of a UI panel's or button's
// image). The clear becomes fills round the covers, and a copy partly under covers (a sprite, a
// panel under its buttons) is drawn only in the bands round them where that is exact (SDL's
// clip); a text is copied only where its texture has ink. The pixels are the same as drawing it
// all.
// A tiled renderer's straight tiles have whole-pixel edges shared with their neighbours, so a
// tiled wall has no seams and is one cover.
#pragma once

#include <memory>
#include <utility>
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
class Sprite;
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
    // Off: everything is submitted, hidden or not (the same pixels; for tests and comparisons).
    void SetSkipHidden(bool on) { skipHidden_ = on; }

private:
    struct Item {
        int layer;
        int order;
        long long serial;
        int index;  // component index on its object
        const SpriteRenderer* sprite;
        const ParticleEffect* particles;
        int covers = 0;     // the covers over it: covers_[0, covers)
        bool skip = false;  // nothing of it can show
    };
    // Whole pixels, SDL's orientation, half-open: [x0, x1) x [y0, y1).
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
        bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    };
    // A cover: `box`, or for a tiled area the pixels of runs_[xr, xr + xn) across and
    // runs_[yr, yr + yn) down within it (the seams between runs show what is under).
    struct Cover {
        Box box;
        int xr = 0, xn = 0, yr = 0, yn = 0;
    };
    // One UI element as planned: what it is and where it goes, found once per frame.
    struct UiItem {
        const UiElement* element = nullptr;
        const Button* owner = nullptr;    // the pressed button it is drawn with, or nullptr
        const Button* button = nullptr;   // the element as a button, or nullptr
        const TextLabel* label = nullptr;  // the element as a text label, or nullptr
        const std::shared_ptr<Sprite>* image = nullptr;  // a panel's or button's (text: nullptr)
        Color color;                 // with the pressed button's tint
        float x = 0, y = 0, w = 0, h = 0;  // the rect it is drawn to, SDL pixels
        int covers = 0;
        bool skip = false;
    };
    // The opaque middle of a UI image (texels), found once per image.
    struct Core {
        std::weak_ptr<const void> sprite;
        const Sprite* key;
        int x0, y0, x1, y1;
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
    // The plan: UI and world items from the top down, each marked hidden or given the covers
    // over it, and covers_ filled. `area`: the pixels the world may draw in.
    void PlanUi(const Engine& engine, float w, float h);
    void PlanWorld(const View& view, Box area);
    // The clear, or fills of the background colour where no cover lies over the screen.
    void ClearAround(const Box& screen);
    // The parts of `area` that covers_[0, coverEnd_) leave showing, as up to kMaxBands boxes in
    // `out`: the area cut round the solid cover that overlaps it most into the bands above,
    // below, left and right of it, each band cut again so, kBandDepth cuts deep, and the bands
    // wholly under a cover left out. -1 when the area shows whole, uncut (drawn as it is).
    static constexpr int kBandDepth = 3;
    static constexpr int kMaxBands = 64;  // 4 to the power kBandDepth
    int Bands(const Box& area, Box* out) const;
    // Pixels `r` may touch, and pixels a copy to `r` surely sets, by this renderer's rules.
    Box Touched(const SDL_FRect& r) const;
    Box Set(const SDL_FRect& r) const;
    // On GL: the pixels whose centres lie in `r` moved `in` pixels in from each edge (out, if
    // negative).
    static Box Centres(const SDL_FRect& r, float in);
    // True when `b` is off the clip in force, or inside one of covers_[0, coverEnd_).
    bool Hidden(const Box& b) const;
    // Pixels the queued vertices from `first` on may touch.
    Box VerticesBox(size_t first) const;
    void AddCover(const Box& b, int xr = 0, int xn = 0, int yr = 0, int yn = 0);
    bool InCover(const Box& b, const Cover& c) const;
    // The texels of `sprite` that are all opaque, a rect about its middle (empty when none).
    Box OpaqueCore(const std::shared_ptr<Sprite>& sprite);
    // True when a copy of `texture` (its tint and blending set) to `dst` drawn under a clip sets
    // the pixels inside the clip just as the whole copy does.
    bool ClipsExactly(SDL_Texture* texture, const SDL_FRect& dst) const;
    // A copy of `texture`, drawn only in the bands round the covers over it when `exactClip`.
    void CopyAround(SDL_Texture* texture, const SDL_FRect& dst, bool exactClip);
    struct Placement;
    static Placement Place(const SpriteRenderer& r, const View& view);
    void DrawSprite(const SpriteRenderer& r, const View& view);
    void DrawTiled(const SpriteRenderer& r, const View& view, SDL_Texture* texture);
    void DrawParticles(const ParticleEffect& p, const View& view);
    void DrawUi(Engine& engine, float w, float h);
    // The tiles of a tiled renderer that can be on screen, and where each is drawn.
    struct Tiles;
    bool LayOut(const SpriteRenderer& r, const View& view, Tiles* t) const;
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
    bool skipHidden_ = true;
    std::vector<Cover> covers_;  // from the top down
    std::vector<std::pair<int, int>> runs_;  // the tiled covers' runs of pixels, [first, second)
    int coverEnd_ = 0;          // the covers over what is being drawn
    std::vector<UiItem> ui_;
    std::vector<Core> cores_;
    std::vector<Stretch> stretches_;
};

}  // namespace hh
