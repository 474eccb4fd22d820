#include "platform/video/renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/video/button.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/font_cache.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/particle_effect.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "platform/video/text_label.hpp"
#include "platform/video/texture_handle.hpp"

namespace hh {

namespace {

// Tiles drawn for one renderer at most: a long wall seen from afar is culled well before.
constexpr int kMaxTiles = 20000;

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t, Byte(c.a));
}

// A rect in bottom-left-origin pixels as SDL pixels (y down).
SDL_FRect ToSdl(Rect r, float screenH) { return {r.x, screenH - (r.y + r.h), r.w, r.h}; }

// Tints a sprite's texture for a copy and picks its blending: a fully opaque image drawn with no
// alpha tint is copied, which gives the same pixels as blending it and costs far less.
void Prepare(SDL_Texture* t, const Sprite& sprite, Color c) {
    Tint(t, c);
    SDL_SetTextureBlendMode(t, sprite.opaque() && Byte(c.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// An angle in degrees that turns nothing (a whole number of turns).
bool NoTurn(float degrees) { return std::fmod(degrees, 360.0f) == 0.0f; }

// The focus frame, in reference pixels (scaled with the canvas): the gap between the button's
// rect and the frame, the bright ring, and the dark rim on each side of it. The ring is bolder on
// a bigger button, a share of its shorter side within bounds; small buttons stand as little as
// 20 apart, and the frame of one stays clear of its neighbour's outline. The art's corners are
// rounded by about a quarter of its shorter side; the ring follows them at its distance.
constexpr float kFocusGap = 3.0f;
constexpr float kFocusRingShare = 0.08f;
constexpr float kFocusRingMin = 8.0f;
constexpr float kFocusRingMax = 16.0f;
constexpr float kFocusRim = 3.0f;
constexpr float kFocusCornerShare = 0.25f;
constexpr Color kFocusColor = Color::Hex(0xffd23f);      // warm yellow: reads on every button colour
constexpr Color kFocusRimColor = Color::Hex(0x2b2140);   // the ink of the art's outlines
// Segments of each quarter circle of a ring's corner.
constexpr int kRingCornerSteps = 8;

// On GL, how far (pixels) inside or outside a shape's edge a pixel centre is taken to be
// surely in or possibly in: more than any rounding of an edge's position.
constexpr float kEdgeHair = 1.0f / 64.0f;

// How a sprite renderer's image is mirrored (its own flips and its object's negative scales),
// and its pivot mirrored with it.
struct Mirroring {
    bool fx, fy;
    Vec2 pivot;
};
Mirroring MirrorOf(const SpriteRenderer& r) {
    const Vec2 scale = r.object().lossyScale();
    const bool fx = r.flipX != (scale.x < 0.0f);
    const bool fy = r.flipY != (scale.y < 0.0f);
    Vec2 pivot = r.sprite()->pivot();
    if (fx) pivot.x = 1.0f - pivot.x;
    if (fy) pivot.y = 1.0f - pivot.y;
    return {fx, fy, pivot};
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The pressed button whose look `e` is drawn with: the nearest one at or above it, or nullptr.
const Button* PressedOwner(const UiElement& e) {
    for (const SceneObject* o = &e.object(); o != nullptr; o = o->parent())
        if (const Button* b = o->GetComponent<Button>(); b != nullptr && b->pressed()) return b;
    return nullptr;
}

// `r` (screen pixels) as drawn while `owner` is pressed: shrunk about the button's centre.
Rect PressedRect(Rect r, const Button* owner, float w, float h) {
    if (owner == nullptr) return r;
    const Rect b = owner->ScreenRect(w, h);
    const float k = owner->pressedScale;
    const float cx = b.x + b.w * 0.5f, cy = b.y + b.h * 0.5f;
    return {cx + (r.x - cx) * k, cy + (r.y - cy) * k, r.w * k, r.h * k};
}

// Covers smaller than this many pixels are not kept: they hide little and cost a test each.
constexpr long long kMinCover = 32 * 32;
constexpr size_t kMaxCovers = 48;

}  // namespace

struct Renderer::Tiles {
    Vec2 area, tile, origin, pos;
    float rot = 0.0f;
    bool fx = false, fy = false;
    int i0 = 0, i1 = -1, j0 = 0, j1 = -1;
    int flip = 0;
    bool copies = false;  // straight and unmirrored: the tiles are copies, not triangles
    // Tile (i, j): the part of the image and where it goes on screen.
    void At(const Sprite& sprite, const View& view, int i, int j, SDL_Rect* src, SDL_FRect* dst) const {
        const float tw = std::min(tile.x, area.x - static_cast<float>(i) * tile.x);
        const float th = std::min(tile.y, area.y - static_cast<float>(j) * tile.y);
        // A partial tile shows the part of the image nearest the area's lower-left corner.
        const int sw = std::max(1, static_cast<int>(std::lround(tw / tile.x * static_cast<float>(sprite.width()))));
        const int sh = std::max(1, static_cast<int>(std::lround(th / tile.y * static_cast<float>(sprite.height()))));
        *src = SDL_Rect{fx ? sprite.width() - sw : 0, fy ? 0 : sprite.height() - sh, sw, sh};
        if (copies) {
            // Whole-pixel edges, each the floor of its own edge's pixel position: a tile ends
            // exactly where the next begins. (Rounding x, y, w and h apart, as a copy to a float
            // rect is on SDL's software renderer, opens 1-pixel seams between tiles.)
            const float left = pos.x + origin.x + static_cast<float>(i) * tile.x;
            const float bottom = pos.y + origin.y + static_cast<float>(j) * tile.y;
            const Vec2 a = view.ToPixels({left, bottom + th});
            const Vec2 b = view.ToPixels({left + tw, bottom});
            const float x0 = std::floor(a.x), y0 = std::floor(a.y);
            *dst = SDL_FRect{x0, y0, std::floor(b.x) - x0, std::floor(b.y) - y0};
            return;
        }
        const Vec2 centre = origin + Vec2{static_cast<float>(i) * tile.x + tw * 0.5f, static_cast<float>(j) * tile.y + th * 0.5f};
        const Vec2 at = view.ToPixels(pos + Rotate(centre, rot));
        const float dw = tw * view.pixelsPerUnit, dh = th * view.pixelsPerUnit;
        *dst = SDL_FRect{at.x - dw * 0.5f, at.y - dh * 0.5f, dw, dh};
    }
};

bool Renderer::LayOut(const SpriteRenderer& r, const View& view, Tiles* t) const {
    const Sprite& sprite = *r.sprite();
    const SceneObject& o = r.object();
    const Vec2 scale = o.lossyScale();
    const Mirroring m = MirrorOf(r);
    t->fx = m.fx;
    t->fy = m.fy;
    const Vec2 pivot = m.pivot;
    // Everything below in the object's frame, scaled, in world units: the area, one tile.
    t->area = {std::fabs(r.size().x * scale.x), std::fabs(r.size().y * scale.y)};
    t->tile = {std::fabs(sprite.worldSize().x * scale.x), std::fabs(sprite.worldSize().y * scale.y)};
    if (t->area.x <= 0.0f || t->area.y <= 0.0f || t->tile.x <= 0.0f || t->tile.y <= 0.0f) return false;
    t->origin = {-pivot.x * t->area.x, -pivot.y * t->area.y};  // lower-left corner of the area
    t->pos = o.position();
    t->rot = o.rotation();

    // Only the tiles that can be on screen: the screen's corners in area coordinates.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const float hw = view.w * 0.5f / view.pixelsPerUnit, hh = view.h * 0.5f / view.pixelsPerUnit;
    const Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
    for (const Vec2 c : corners) {
        const Vec2 local = Rotate(view.centre + c - t->pos, -t->rot) - t->origin;
        minX = std::min(minX, local.x);
        maxX = std::max(maxX, local.x);
        minY = std::min(minY, local.y);
        maxY = std::max(maxY, local.y);
    }
    const int nx = static_cast<int>(std::ceil(t->area.x / t->tile.x - 1e-4f));
    const int ny = static_cast<int>(std::ceil(t->area.y / t->tile.y - 1e-4f));
    t->i0 = std::max(0, static_cast<int>(std::floor(minX / t->tile.x)));
    t->i1 = std::min(nx - 1, static_cast<int>(std::floor(maxX / t->tile.x)));
    t->j0 = std::max(0, static_cast<int>(std::floor(minY / t->tile.y)));
    t->j1 = std::min(ny - 1, static_cast<int>(std::floor(maxY / t->tile.y)));
    t->flip = (t->fx ? SDL_FLIP_HORIZONTAL : 0) | (t->fy ? SDL_FLIP_VERTICAL : 0);
    t->copies = t->flip == 0 && NoTurn(t->rot);
    return true;
}

Renderer::Renderer(SDL_Renderer* renderer)
    : sdl_(renderer), alive_(std::make_shared<int>(0)), fonts_(std::make_unique<FontCache>()),
      dot_(std::make_unique<TextureHandle>()) {
    items_.reserve(512);
    covers_.reserve(kMaxCovers);
    runs_.reserve(256);
    ui_.reserve(256);
    vertices_.reserve(4 * kQuadBatch);
    indices_.reserve(6 * kQuadBatch);
    stretches_.reserve(4);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

void Renderer::AddQuad(const SDL_FRect& dst, SDL_FPoint centre, float degrees, int flip, SDL_FRect uv, Color tint) {
    // Corners of `dst` turned by `degrees` (clockwise on screen, as SDL's copies turn) about
    // `centre`, which is relative to dst's top-left corner.
    const double rad = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(rad));
    const float s = static_cast<float>(std::sin(rad));
    const float px = dst.x + centre.x, py = dst.y + centre.y;
    float u0 = uv.x, u1 = uv.x + uv.w, v0 = uv.y, v1 = uv.y + uv.h;
    if ((flip & SDL_FLIP_HORIZONTAL) != 0) std::swap(u0, u1);
    if ((flip & SDL_FLIP_VERTICAL) != 0) std::swap(v0, v1);
    const SDL_Color colour{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    const float xs[4] = {dst.x, dst.x + dst.w, dst.x + dst.w, dst.x};
    const float ys[4] = {dst.y, dst.y, dst.y + dst.h, dst.y + dst.h};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    const int base = static_cast<int>(vertices_.size());
    for (int k = 0; k < 4; ++k) {
        const float dx = xs[k] - px, dy = ys[k] - py;
        vertices_.push_back(SDL_Vertex{{px + dx * c - dy * s, py + dx * s + dy * c}, colour, {us[k], vs[k]}});
    }
    for (const int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

void Renderer::FlushQuads(SDL_Texture* texture) {
    if (!indices_.empty()) SubmitGeometry(texture);
    vertices_.clear();
    indices_.clear();
}

double Renderer::Covered(const SDL_FRect& r) const {
    const float w = std::min(r.x + r.w, clip_.x + clip_.w) - std::max(r.x, clip_.x);
    const float h = std::min(r.y + r.h, clip_.y + clip_.h) - std::max(r.y, clip_.y);
    return w > 0.0f && h > 0.0f ? static_cast<double>(w) * h : 0.0;
}

void Renderer::SubmitCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    stats_.pixels += Covered(dst);
    ++stats_.calls;
    SDL_RenderCopyF(sdl_, texture, src, &dst);
}

void Renderer::SubmitFill(const SDL_FRect& dst) {
    stats_.pixels += Covered(dst);
    ++stats_.calls;
    SDL_RenderFillRectF(sdl_, &dst);
}

void Renderer::SubmitClear() {
    // A clear ignores the clip: the whole screen.
    stats_.pixels += static_cast<double>(outW_) * outH_;
    ++stats_.calls;
    SDL_RenderClear(sdl_);
}

void Renderer::SubmitGeometry(SDL_Texture* texture) {
    // Each triangle by its area; one wholly outside the clip counts nothing.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const SDL_FPoint a = vertices_[static_cast<size_t>(indices_[i])].position;
        const SDL_FPoint b = vertices_[static_cast<size_t>(indices_[i + 1])].position;
        const SDL_FPoint c = vertices_[static_cast<size_t>(indices_[i + 2])].position;
        const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
        const float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
        if (Covered({x0, y0, x1 - x0, y1 - y0}) <= 0.0) continue;
        stats_.pixels += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    ++stats_.calls;
    SDL_RenderGeometry(sdl_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

void Renderer::SetClip(const SDL_Rect* clip) {
    clip_ = clip != nullptr ? Rect{static_cast<float>(clip->x), static_cast<float>(clip->y), static_cast<float>(clip->w),
                                   static_cast<float>(clip->h)}
                            : Rect{0.0f, 0.0f, static_cast<float>(outW_), static_cast<float>(outH_)};
    SDL_RenderSetClipRect(sdl_, clip);
}

Renderer::~Renderer() {
    for (const Stretch& s : stretches_) SDL_DestroyTexture(s.texture);
}

SDL_Texture* Renderer::StretchTarget(unsigned format, unsigned use, int w, int h) {
    // Grown in steps of 64 pixels: the copies' sizes change as the camera zooms. Beyond 16 MB a
    // target is not kept (SDL's own way is used for such a copy).
    constexpr int kStep = 64, kMaxSide = 4096, kMaxPixels = 4 << 20;
    auto it = std::find_if(stretches_.begin(), stretches_.end(),
                           [&](const Stretch& s) { return s.format == format && s.use == use; });
    if (it != stretches_.end() && it->w >= w && it->h >= h) return it->texture;
    const int nw = std::max(it != stretches_.end() ? it->w : 0, (w + kStep - 1) / kStep * kStep);
    const int nh = std::max(it != stretches_.end() ? it->h : 0, (h + kStep - 1) / kStep * kStep);
    if (nw > kMaxSide || nh > kMaxSide || nw * nh > kMaxPixels) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, nw, nh);
    if (t == nullptr) return nullptr;
    if (it != stretches_.end()) {
        SDL_DestroyTexture(it->texture);
        *it = {t, format, use, nw, nh};
    } else {
        stretches_.push_back({t, format, use, nw, nh});
    }
    return t;
}

void Renderer::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    // SDL's software renderer draws a scaled copy that crosses the edge of the screen by
    // stretching it into a new surface of the copy's size and blitting that: four heap
    // allocations per copy, every frame, for the wall's edge tiles. The same stretch into the
    // corner of a target kept here, then an unscaled copy of that corner with the same tint and
    // blending, gives the same pixels. Positions are whole pixels there, as SDL truncates them.
    if (software_) {
        const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
        const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
        Uint32 format = 0;
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, &format, nullptr, &tw, &th);
        const SDL_Rect part = src != nullptr ? *src : SDL_Rect{0, 0, tw, th};
        const bool scaled = part.w != w || part.h != h;
        const bool crosses = x < 0 || y < 0 || x + w > outW_ || y + h > outH_;
        // As SDL_RenderCopyF: nothing at all when the copy misses the screen.
        const bool onScreen = std::max(dst.x, 0.0f) < std::min(dst.x + dst.w, static_cast<float>(outW_)) &&
                              std::max(dst.y, 0.0f) < std::min(dst.y + dst.h, static_cast<float>(outH_));
        if (scaled && crosses && onScreen && w > 0 && h > 0 && part.w > 0 && part.h > 0) {
            // The copy's tint and blending, read back so that the target carries them instead.
            Uint8 r = 255, g = 255, b = 255, a = 255;
            SDL_BlendMode mode = SDL_BLENDMODE_NONE;
            SDL_GetTextureColorMod(texture, &r, &g, &b);
            SDL_GetTextureAlphaMod(texture, &a);
            SDL_GetTextureBlendMode(texture, &mode);
            const unsigned use = static_cast<unsigned>(mode) << 2 | (r != 255 || g != 255 || b != 255 ? 2u : 0u) |
                                 (a != 255 ? 1u : 0u);
            if (SDL_Texture* target = StretchTarget(format, use, w, h)) {
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(texture, 255);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
                const SDL_Rect whole{0, 0, w, h};
                const bool stretched = SDL_SetRenderTarget(sdl_, target) == 0 &&
                                       SDL_RenderCopy(sdl_, texture, &part, &whole) == 0;
                SDL_SetRenderTarget(sdl_, nullptr);
                SDL_SetTextureColorMod(texture, r, g, b);
                SDL_SetTextureAlphaMod(texture, a);
                SDL_SetTextureBlendMode(texture, mode);
                if (stretched) {
                    SDL_SetTextureColorMod(target, r, g, b);
                    SDL_SetTextureAlphaMod(target, a);
                    SDL_SetTextureBlendMode(target, mode);
                    const SDL_FRect at{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                       static_cast<float>(h)};
                    SubmitCopy(target, &whole, at);
                    return;
                }
            }
        }
    }
    SubmitCopy(texture, src, dst);
}

SDL_Texture* Renderer::DotTexture() {
    if (SDL_Texture* t = dot_->Get(sdl_, alive_)) return t;
    // A soft round dot: white, alpha falling from the centre to the rim.
    constexpr int kSize = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return nullptr;
    for (int y = 0; y < kSize; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = Byte(std::sqrt(a));
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, s);
    SDL_FreeSurface(s);
    if (t == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    dot_->Set(sdl_, alive_, t);
    return t;
}

void Renderer::Draw(Engine& engine) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    outW_ = w;
    outH_ = h;
    stats_ = Stats{};
    stats_.screenW = w;
    stats_.screenH = h;
    clip_ = {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Box screen{0, 0, w, h};

    covers_.clear();
    runs_.clear();
    coverEnd_ = 0;
    PlanUi(engine, fw, fh);

    const Camera* camera = Camera::Main(engine);
    const Color bg = camera != nullptr ? camera->backgroundColor : Color::Black();
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);

    if (camera == nullptr) {
        SubmitClear();
    } else {
        const View view{camera->object().position(), camera->PixelsPerUnit({fw, fh}), fw, fh};
        // A view narrower than the screen (Camera::maxAspect) is a centred column: the world is
        // drawn inside it only, with bars of the background colour, darkened, beside it.
        const int column = static_cast<int>(std::lround(camera->ViewSize({fw, fh}).x * view.pixelsPerUnit));
        const bool boxed = column < w;
        const SDL_Rect inside{(w - column) / 2, 0, column, h};
        CollectWorld(engine, *camera);
        PlanWorld(view, boxed ? Box{inside.x, 0, inside.x + inside.w, h} : screen);
        if (!boxed) ClearAround(screen);
        if (boxed) {
            constexpr float kBarShade = 0.35f;
            SDL_SetRenderDrawColor(sdl_, Byte(bg.r * kBarShade), Byte(bg.g * kBarShade), Byte(bg.b * kBarShade), 255);
            SubmitClear();
            SDL_SetRenderDrawColor(sdl_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
            SubmitFill({static_cast<float>(inside.x), static_cast<float>(inside.y), static_cast<float>(inside.w),
                        static_cast<float>(inside.h)});
            SetClip(&inside);
        }
        for (const Item& item : items_) {
            if (item.skip) continue;
            coverEnd_ = item.covers;
            if (item.sprite != nullptr) DrawSprite(*item.sprite, view);
            if (item.particles != nullptr) DrawParticles(*item.particles, view);
        }
        items_.clear();
        if (boxed) SetClip(nullptr);
    }
    DrawUi(engine, fw, fh);
    coverEnd_ = 0;
}

void Renderer::ClearAround(const Box& screen) {
    // The background shows only outside the covers: filled in the bands round them instead of
    // cleared everywhere. A fill of whole pixels with no blending sets the same pixels as the
    // clear.
    coverEnd_ = static_cast<int>(covers_.size());
    Box bands[kMaxBands];
    const int n = skipHidden_ ? Bands(screen, bands) : -1;
    coverEnd_ = 0;
    if (n < 0) {
        SubmitClear();
        return;
    }
    for (int k = 0; k < n; ++k) {
        const Box& band = bands[k];
        SubmitFill({static_cast<float>(band.x0), static_cast<float>(band.y0), static_cast<float>(band.x1 - band.x0),
                    static_cast<float>(band.y1 - band.y0)});
    }
}

int Renderer::Bands(const Box& area, Box* out) const {
    int n = 0;
    bool cut = false;
    // Depth first; `depth` cuts are left below a band.
    const auto visit = [&](const auto& self, const Box& band, int depth) -> void {
        if (band.empty() || Hidden(band)) {
            cut = true;  // nothing of it shows
            return;
        }
        Box most;  // the biggest part of the band under one solid cover
        for (int k = 0; depth > 0 && k < coverEnd_; ++k) {
            const Cover& c = covers_[static_cast<size_t>(k)];
            if (c.xn > 1 || c.yn > 1) continue;  // seams between its tiles would need drawing too
            const Box i{std::max(band.x0, c.box.x0), std::max(band.y0, c.box.y0), std::min(band.x1, c.box.x1),
                        std::min(band.y1, c.box.y1)};
            if (i.area() >= kMinCover && i.area() > most.area()) most = i;
        }
        if (most.empty()) {
            out[n++] = band;
            return;
        }
        cut = true;
        // Above, below, left and right of the cover: four cuts make up to four bands each.
        self(self, {band.x0, band.y0, band.x1, most.y0}, depth - 1);
        self(self, {band.x0, most.y1, band.x1, band.y1}, depth - 1);
        self(self, {band.x0, most.y0, most.x0, most.y1}, depth - 1);
        self(self, {most.x1, most.y0, band.x1, most.y1}, depth - 1);
    };
    visit(visit, area, kBandDepth);
    return cut ? n : -1;
}

Renderer::Box Renderer::Centres(const SDL_FRect& r, float in) {
    // A GPU's rasteriser sets the pixels whose centres lie inside a shape: pixel k's centre is
    // at k + 0.5, so [a, b) holds the centres of pixels ceil(a - 0.5) to ceil(b - 0.5) - 1.
    static constexpr float kFar = 1e7f;
    const auto at = [](float v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -kFar, kFar)); };
    return {at(r.x + in), at(r.y + in), at(r.x + r.w - in), at(r.y + r.h - in)};
}

Renderer::Box Renderer::Touched(const SDL_FRect& r) const {
    static constexpr float kFar = 1e7f;
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h))
        return {-1, -1, outW_ + 1, outH_ + 1};
    // Every pixel whose centre is inside or within a hair of an edge (whichever way that edge
    // rounds). A rect with whole-pixel edges, as the wall's tiles have, touches exactly the
    // pixels it sets.
    if (!software_) return Centres(r, -kEdgeHair);
    // A pixel either side of the rect's bounds: whatever rule SDL rounds by, it stays inside.
    const auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -kFar, kFar)) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v), -kFar, kFar)) + 1; };
    return {lo(r.x), lo(r.y), hi(r.x + r.w), hi(r.y + r.h)};
}

Renderer::Box Renderer::Set(const SDL_FRect& r) const {
    constexpr float kFar = 1e7f;
    if (!(std::fabs(r.x) < kFar && std::fabs(r.y) < kFar && r.w > 0.0f && r.h > 0.0f && r.w < kFar && r.h < kFar))
        return {};
    if (software_) {
        // SDL's software renderer truncates a copy's position and size to whole pixels.
        const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        return {x, y, x + static_cast<int>(r.w), y + static_cast<int>(r.h)};
    }
    // The pixels whose centres lie a hair inside, so that no rounding of the edge can leave
    // one out.
    return Centres(r, kEdgeHair);
}

bool Renderer::Hidden(const Box& b) const {
    if (!skipHidden_) return false;
    if (static_cast<float>(b.x1) <= clip_.x || static_cast<float>(b.x0) >= clip_.x + clip_.w ||
        static_cast<float>(b.y1) <= clip_.y || static_cast<float>(b.y0) >= clip_.y + clip_.h || b.empty())
        return true;
    // Only the part inside the clip can be drawn (the clip's edges are whole pixels).
    const Box in{std::max(b.x0, static_cast<int>(clip_.x)), std::max(b.y0, static_cast<int>(clip_.y)),
                 std::min(b.x1, static_cast<int>(clip_.x + clip_.w)), std::min(b.y1, static_cast<int>(clip_.y + clip_.h))};
    for (int k = 0; k < coverEnd_; ++k)
        if (InCover(in, covers_[static_cast<size_t>(k)])) return true;
    return false;
}

bool Renderer::InCover(const Box& b, const Cover& c) const {
    if (!b.Inside(c.box)) return false;
    if (c.xn == 0) return true;
    // A tiled cover: inside one run of joined columns and one run of joined rows.
    const auto within = [&](int first, int n, int lo, int hi) {
        for (int k = first; k < first + n; ++k)
            if (lo >= runs_[static_cast<size_t>(k)].first && hi <= runs_[static_cast<size_t>(k)].second) return true;
        return false;
    };
    return within(c.xr, c.xn, b.x0, b.x1) && within(c.yr, c.yn, b.y0, b.y1);
}

Renderer::Box Renderer::VerticesBox(size_t first) const {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = first; i < vertices_.size(); ++i) {
        x0 = std::min(x0, vertices_[i].position.x);
        x1 = std::max(x1, vertices_[i].position.x);
        y0 = std::min(y0, vertices_[i].position.y);
        y1 = std::max(y1, vertices_[i].position.y);
    }
    return Touched({x0, y0, x1 - x0, y1 - y0});
}

void Renderer::AddCover(const Box& b, int xr, int xn, int yr, int yn) {
    const Box c{std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, outW_), std::min(b.y1, outH_)};
    if (!skipHidden_ || c.area() < kMinCover || covers_.size() >= kMaxCovers) return;
    covers_.push_back({c, xr, xn, yr, yn});
}

Renderer::Box Renderer::OpaqueCore(const std::shared_ptr<Sprite>& sprite) {
    for (const Core& c : cores_)
        if (c.key == sprite.get() && !c.sprite.expired()) return {c.x0, c.y0, c.x1, c.y1};
    // Each row's run of opaque texels through the middle column, then the rows about the middle
    // grown one at a time towards the side that keeps the rect wider, keeping the largest.
    const int w = sprite->width(), h = sprite->height();
    Box best;
    if (w > 0 && h > 0 && static_cast<long long>(w) * h <= (8 << 20)) {
        std::vector<int> left(static_cast<size_t>(h)), right(static_cast<size_t>(h));
        const int cx = w / 2;
        for (int y = 0; y < h; ++y) {
            // Alpha bytes of the row straight from memory: a panel's image is a million texels.
            const std::uint8_t* row = sprite->Row(y);
            const auto solid = [row](int x) { return row[x * 4 + 3] == 255; };
            int l = cx, r = cx;
            if (row != nullptr && solid(cx)) {
                while (l > 0 && solid(l - 1)) --l;
                r = cx + 1;
                while (r < w && solid(r)) ++r;
            }
            left[static_cast<size_t>(y)] = l;
            right[static_cast<size_t>(y)] = r;
        }
        int top = h / 2, bottom = h / 2 + 1;
        int l = left[static_cast<size_t>(top)], r = right[static_cast<size_t>(top)];
        while (r > l) {
            const Box now{l, top, r, bottom};
            if (now.area() > best.area()) best = now;
            const int ul = top > 0 ? std::max(l, left[static_cast<size_t>(top - 1)]) : r;
            const int ur = top > 0 ? std::min(r, right[static_cast<size_t>(top - 1)]) : l;
            const int dl = bottom < h ? std::max(l, left[static_cast<size_t>(bottom)]) : r;
            const int dr = bottom < h ? std::min(r, right[static_cast<size_t>(bottom)]) : l;
            if (ur - ul <= 0 && dr - dl <= 0) break;
            if (ur - ul >= dr - dl) {
                --top;
                l = ul;
                r = ur;
            } else {
                ++bottom;
                l = dl;
                r = dr;
            }
        }
    }
    cores_.push_back({std::weak_ptr<const void>(sprite), sprite.get(), best.x0, best.y0, best.x1, best.y1});
    return best;
}

bool Renderer::ClipsExactly(SDL_Texture* texture, const SDL_FRect& dst) const {
    if (!software_) return true;  // GL's scissor keeps or drops each pixel as drawn
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // SDL's software renderer clips a scaled copy inside the screen by scaling only the part in
    // the clip, which can pick other texels; a copy it scales through a screen-sized step (one
    // crossing the screen's edge) or does not scale clips exactly.
    const bool crosses = dst.x < 0.0f || dst.y < 0.0f || dst.x + dst.w > static_cast<float>(outW_) ||
                         dst.y + dst.h > static_cast<float>(outH_);
    const bool unscaled = static_cast<int>(dst.w) == tw && static_cast<int>(dst.h) == th;
    // A blended copy is drawn whole there: SDL's blend of a clipped span can round otherwise than
    // the same span of the whole copy (seen at the edge of a faded cloud).
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    return mode == SDL_BLENDMODE_NONE && (crosses || unscaled);
}

void Renderer::CopyAround(SDL_Texture* texture, const SDL_FRect& dst, bool exactClip) {
    // The bands round the covers over it, within the clip in force.
    const Rect was = clip_;
    const Box clip{static_cast<int>(was.x), static_cast<int>(was.y), static_cast<int>(was.x + was.w),
                   static_cast<int>(was.y + was.h)};
    const Box b = Touched(dst);
    const Box area{std::max(b.x0, clip.x0), std::max(b.y0, clip.y0), std::min(b.x1, clip.x1), std::min(b.y1, clip.y1)};
    Box bands[kMaxBands];
    const int n = exactClip && skipHidden_ ? Bands(area, bands) : -1;
    if (n < 0) {
        Copy(texture, nullptr, dst);
        return;
    }
    for (int k = 0; k < n; ++k) {
        const Box& band = bands[k];
        const SDL_Rect r{band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0};
        SetClip(&r);
        Copy(texture, nullptr, dst);
    }
    const bool whole = clip.x0 == 0 && clip.y0 == 0 && clip.x1 == outW_ && clip.y1 == outH_;
    const SDL_Rect back{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
    SetClip(whole ? nullptr : &back);
}

void Renderer::PlanUi(const Engine& engine, float w, float h) {
    ui_.clear();
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (int i = 0; i < o->componentCount(); ++i) {
            const auto* e = dynamic_cast<const UiElement*>(&o->component(i));
            if (e == nullptr || !e->enabled()) continue;
            UiItem item{};
            item.element = e;
            const std::shared_ptr<Sprite>* image = nullptr;
            if (const auto* panel = dynamic_cast<const Panel*>(e)) {
                image = &panel->sprite;
                item.color = panel->color;
            } else if (const auto* button = dynamic_cast<const Button*>(e)) {
                item.button = button;
                image = &button->image();
                item.color = button->drawColor();
            } else if (const auto* label = dynamic_cast<const TextLabel*>(e)) {
                item.label = label;
            } else {
                continue;
            }
            item.owner = PressedOwner(*e);
            if (item.owner != nullptr) item.color = Times(item.color, item.owner->pressedTint);
            item.image = image;
            const SDL_FRect dst = ToSdl(PressedRect(e->ScreenRect(w, h), item.owner, w, h), h);
            item.x = dst.x;
            item.y = dst.y;
            item.w = dst.w;
            item.h = dst.h;
            ui_.push_back(item);
        }
    }
    for (auto it = ui_.rbegin(); it != ui_.rend(); ++it) {
        UiItem& item = *it;
        item.covers = static_cast<int>(covers_.size());
        if (item.label != nullptr) continue;  // text: drawn, and hides nothing
        const Color color = item.color;
        const SDL_FRect dst{item.x, item.y, item.w, item.h};
        coverEnd_ = item.covers;
        if (Hidden(Touched(dst))) {
            item.skip = true;
            continue;
        }
        if (Byte(color.a) != 255) continue;
        const std::shared_ptr<Sprite>* image = item.image;
        if (*image == nullptr) {
            AddCover(Set(dst));  // a fill of an opaque colour
            continue;
        }
        const Sprite& s = **image;
        if (s.TextureFor(sdl_, alive_) == nullptr) continue;
        if (s.opaque()) {
            AddCover(Set(dst));
            continue;
        }
        // An image blended with full alpha sets the pixels of its opaque texels. The texels a
        // pixel samples lie within a texel and a pixel or so of its spot: kept clear of them.
        const Box core = OpaqueCore(*image);
        if (core.empty()) continue;
        const float kx = dst.w / static_cast<float>(s.width()), ky = dst.h / static_cast<float>(s.height());
        const float mx = kx + 2.0f, my = ky + 2.0f;
        AddCover(Set({dst.x + static_cast<float>(core.x0) * kx + mx, dst.y + static_cast<float>(core.y0) * ky + my,
                      static_cast<float>(core.x1 - core.x0) * kx - 2.0f * mx,
                      static_cast<float>(core.y1 - core.y0) * ky - 2.0f * my}));
    }
    coverEnd_ = 0;
}

// Where an untiled sprite lands on screen (SDL pixels), with its pivot and mirroring as drawn.
struct Renderer::Placement {
    SDL_FRect dst;
    Vec2 pivot;  // mirrored with the image
    bool fx, fy;
};

Renderer::Placement Renderer::Place(const SpriteRenderer& r, const View& view) {
    const SceneObject& o = r.object();
    const Vec2 scale = o.lossyScale();
    const Vec2 size = r.size();
    const auto [fx, fy, pivot] = MirrorOf(r);
    const float dw = std::fabs(size.x * scale.x) * view.pixelsPerUnit;
    const float dh = std::fabs(size.y * scale.y) * view.pixelsPerUnit;
    const Vec2 at = view.ToPixels(o.position());
    return {{at.x - pivot.x * dw, at.y - (1.0f - pivot.y) * dh, dw, dh}, pivot, fx, fy};
}

void Renderer::PlanWorld(const View& view, Box area) {
    const Rect was = clip_;
    clip_ = {static_cast<float>(area.x0), static_cast<float>(area.y0), static_cast<float>(area.x1 - area.x0),
             static_cast<float>(area.y1 - area.y0)};
    const auto within = [&](Box b) {
        return Box{std::max(b.x0, area.x0), std::max(b.y0, area.y0), std::min(b.x1, area.x1), std::min(b.y1, area.y1)};
    };
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Item& item = *it;
        item.covers = coverEnd_ = static_cast<int>(covers_.size());
        if (item.sprite == nullptr) continue;  // particles: each is looked at as it is drawn
        const SpriteRenderer& r = *item.sprite;
        const Sprite& sprite = *r.sprite();
        if (sprite.TextureFor(sdl_, alive_) == nullptr) {
            item.skip = true;  // draws nothing
            continue;
        }
        const bool opaque = sprite.opaque() && Byte(r.color.a) == 255;
        if (r.drawMode == SpriteDrawMode::Tiled) {
            Tiles t;
            if (!LayOut(r, view, &t) || t.i1 < t.i0 || t.j1 < t.j0) {
                item.skip = true;
                continue;
            }
            // The area's screen bounds, then, for opaque copies, the pixels every tile sets: the
            // columns' spans (each the same in every row) and the rows', joined where they meet.
            SDL_Rect src;
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const Vec2 c : {Vec2{0, 0}, Vec2{t.area.x, 0}, Vec2{0, t.area.y}, t.area}) {
                const Vec2 p = view.ToPixels(t.pos + Rotate(t.origin + c, t.rot));
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            if (Hidden(Touched({x0, y0, x1 - x0, y1 - y0}))) {
                item.skip = true;
                continue;
            }
            const long long count = static_cast<long long>(t.i1 - t.i0 + 1) * (t.j1 - t.j0 + 1);
            if (!opaque || !t.copies || count > kMaxTiles) continue;
            // Spans along x of each column (the tightest over its rows) and along y of each row,
            // joined into runs where they meet or overlap: where runs do not meet, a seam of what
            // lies under shows between the tiles.
            const auto join = [&](int first, int c0, int c1) {
                if (c0 >= c1) return;
                auto& last = runs_.back();
                if (static_cast<int>(runs_.size()) > first && c0 <= last.second && c1 >= last.first) {
                    last.first = std::min(last.first, c0);
                    last.second = std::max(last.second, c1);
                } else {
                    runs_.emplace_back(c0, c1);
                }
            };
            // `columns`: a span along x for each column i, else along y for each row j.
            const auto spans = [&](bool columns) {
                const int first = static_cast<int>(runs_.size());
                const int outer0 = columns ? t.i0 : t.j0, outer1 = columns ? t.i1 : t.j1;
                const int inner0 = columns ? t.j0 : t.i0, inner1 = columns ? t.j1 : t.i1;
                for (int a = outer0; a <= outer1; ++a) {
                    int c0 = -(1 << 30), c1 = 1 << 30;
                    for (int b = inner0; b <= inner1; ++b) {
                        SDL_FRect d;
                        t.At(sprite, view, columns ? a : b, columns ? b : a, &src, &d);
                        const Box set = Set(d);
                        c0 = std::max(c0, columns ? set.x0 : set.y0);
                        c1 = std::min(c1, columns ? set.x1 : set.y1);
                    }
                    join(first, c0, c1);
                }
                return first;
            };
            const int xr = spans(true);
            const int yr = spans(false);
            const int xn = yr - xr, yn = static_cast<int>(runs_.size()) - yr;
            if (xn == 0 || yn == 0) continue;
            Box outer{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
            for (int k = xr; k < yr; ++k) {
                outer.x0 = std::min(outer.x0, runs_[static_cast<size_t>(k)].first);
                outer.x1 = std::max(outer.x1, runs_[static_cast<size_t>(k)].second);
            }
            for (int k = yr; k < yr + yn; ++k) {
                outer.y0 = std::min(outer.y0, runs_[static_cast<size_t>(k)].first);
                outer.y1 = std::max(outer.y1, runs_[static_cast<size_t>(k)].second);
            }
            AddCover(within(outer), xr, xn, yr, yn);
            continue;
        }
        const SceneObject& o = r.object();
        const Placement place = Place(r, view);
        const auto& [dst, pivot, fx, fy] = place;
        const float dw = dst.w, dh = dst.h;
        const Vec2 at{dst.x + pivot.x * dw, dst.y + (1.0f - pivot.y) * dh};
        if (!fx && !fy && NoTurn(o.rotation())) {
            if (Hidden(Touched(dst))) {
                item.skip = true;
                continue;
            }
            if (opaque) AddCover(within(Set(dst)));
            continue;
        }
        // Turned or mirrored: the bounds of the turned rect (a circle about the pivot holds it).
        const float reach = std::hypot(std::max(pivot.x, 1.0f - pivot.x) * dw, std::max(pivot.y, 1.0f - pivot.y) * dh);
        if (Hidden(Touched({at.x - reach, at.y - reach, 2.0f * reach, 2.0f * reach}))) item.skip = true;
    }
    clip_ = was;
    coverEnd_ = 0;
}

void Renderer::CollectWorld(const Engine& engine, const Camera& camera) {
    items_.clear();
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (int i = 0; i < o->componentCount(); ++i) {
            const Component& c = o->component(i);
            if (!c.enabled()) continue;
            if (const auto* s = dynamic_cast<const SpriteRenderer*>(&c)) {
                if (s->sprite() != nullptr)
                    items_.push_back({camera.SortingLayerIndex(s->sortingLayerName), s->sortingOrder, o->serial(), i, s, nullptr});
            } else if (const auto* p = dynamic_cast<const ParticleEffect*>(&c)) {
                if (p->particleCount() > 0)
                    items_.push_back({camera.SortingLayerIndex(p->sortingLayerName), p->sortingOrder, o->serial(), i, nullptr, p});
            }
        }
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.serial != b.serial) return a.serial < b.serial;
        return a.index < b.index;
    });
}

void Renderer::DrawSprite(const SpriteRenderer& r, const View& view) {
    const Sprite& sprite = *r.sprite();
    SDL_Texture* texture = sprite.TextureFor(sdl_, alive_);
    if (texture == nullptr) return;
    Prepare(texture, sprite, r.color);
    if (r.drawMode == SpriteDrawMode::Tiled) {
        DrawTiled(r, view, texture);
        return;
    }
    const SceneObject& o = r.object();
    const Placement place = Place(r, view);
    const auto& [dst, pivot, fx, fy] = place;
    const float dw = dst.w, dh = dst.h;
    const SDL_FPoint centre{pivot.x * dw, (1.0f - pivot.y) * dh};
    const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0 && NoTurn(o.rotation())) {
        CopyAround(texture, dst, ClipsExactly(texture, dst));
        return;
    }
    // Turned or mirrored: two triangles, drawn in place (a turned copy would make a new turned
    // image every frame). A one-colour image is a filled shape of its colour times the tint;
    // any other is textured, with the tint on the corners.
    if (sprite.uniform()) {
        const Color p = sprite.PixelAt(0, 0);
        const Color fill{p.r * r.color.r, p.g * r.color.g, p.b * r.color.b, p.a * r.color.a};
        SDL_SetRenderDrawBlendMode(sdl_, Byte(fill.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        AddQuad(dst, centre, -o.rotation(), 0, {0.0f, 0.0f, 1.0f, 1.0f}, fill);
        FlushQuads(nullptr);
        return;
    }
    Tint(texture, Color::White());
    AddQuad(dst, centre, -o.rotation(), flip, {0.0f, 0.0f, 1.0f, 1.0f}, r.color);
    FlushQuads(texture);
}

void Renderer::DrawTiled(const SpriteRenderer& r, const View& view, SDL_Texture* texture) {
    const Sprite& sprite = *r.sprite();
    Tiles t;
    if (!LayOut(r, view, &t)) return;
    // Straight and unmirrored tiles are copies; others go out as triangles, in batches.
    if (!t.copies) Tint(texture, Color::White());
    const float texW = static_cast<float>(sprite.width()), texH = static_cast<float>(sprite.height());
    int drawn = 0;
    for (int j = t.j0; j <= t.j1; ++j) {
        for (int i = t.i0; i <= t.i1 && drawn < kMaxTiles; ++i, ++drawn) {
            SDL_Rect src;
            SDL_FRect dst;
            t.At(sprite, view, i, j, &src, &dst);
            if (t.copies) {
                if (!Hidden(software_ ? Set(dst) : Touched(dst))) Copy(texture, &src, dst);
                continue;
            }
            const SDL_FRect uv{static_cast<float>(src.x) / texW, static_cast<float>(src.y) / texH,
                               static_cast<float>(src.w) / texW, static_cast<float>(src.h) / texH};
            const size_t before = vertices_.size();
            AddQuad(dst, {dst.w * 0.5f, dst.h * 0.5f}, -t.rot, t.flip, uv, r.color);
            if (Hidden(VerticesBox(before))) {
                vertices_.resize(before);
                indices_.resize(indices_.size() - 6);
            }
            if (indices_.size() >= 6 * kQuadBatch) FlushQuads(texture);
        }
    }
    FlushQuads(texture);
}

void Renderer::DrawParticles(const ParticleEffect& p, const View& view) {
    SDL_Texture* texture = p.sprite != nullptr ? p.sprite->TextureFor(sdl_, alive_) : DotTexture();
    if (texture == nullptr) return;
    for (int i = 0; i < p.particleCount(); ++i) {
        const Vec2 at = view.ToPixels(p.ParticleWorldPosition(i));
        const float d = p.ParticleSize(i) * view.pixelsPerUnit;
        const SDL_FRect dst{at.x - d * 0.5f, at.y - d * 0.5f, d, d};
        if (Hidden(Touched(dst))) continue;
        Tint(texture, p.ParticleColor(i));
        SubmitCopy(texture, nullptr, dst);
    }
}

void Renderer::DrawUi(Engine& engine, float w, float h) {
    const Button* focused = nullptr;
    for (const UiItem& item : ui_) {
        if (item.button != nullptr && item.button->focused()) focused = item.button;
        if (item.skip) continue;
        coverEnd_ = item.covers;
        if (item.label != nullptr) {
            DrawText(engine, *item.label, w, h, item.owner);
            continue;
        }
        const SDL_FRect dst{item.x, item.y, item.w, item.h};
        const Color color = item.color;
        if (const Sprite* image = item.image->get()) {
            if (SDL_Texture* t = image->TextureFor(sdl_, alive_)) {
                Prepare(t, *image, color);
                // A panel is drawn round the buttons on it where that is exact.
                if (ClipsExactly(t, dst))
                    CopyAround(t, dst, true);
                else
                    SubmitCopy(t, nullptr, dst);
            }
        } else if (color.a > 0.0f) {
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
            SubmitFill(dst);
        }
    }
    ui_.clear();
    coverEnd_ = 0;
    if (focused != nullptr) DrawFocusFrame(focused->ScreenRect(w, h), h, UiElement::CanvasScale(w, h));
}

void Renderer::AddRing(const SDL_FRect& outer, float radius, float width, Color color) {
    const float r = std::clamp(radius, 0.0f, std::min(outer.w, outer.h) * 0.5f);
    const float inner = std::max(0.0f, r - width);
    const SDL_Color colour{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    // The corners' centres clockwise from the top left (SDL pixels, y down); each corner's
    // quarter circle runs a further 90 degrees on from the last one's.
    const float left = outer.x + r, right = outer.x + outer.w - r, top = outer.y + r, bottom = outer.y + outer.h - r;
    const SDL_FPoint centres[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    constexpr float kPi = 3.14159265358979f;
    const int base = static_cast<int>(vertices_.size());
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= kRingCornerSteps; ++k) {
            const float a = kPi * (1.0f + 0.5f * static_cast<float>(c) + 0.5f * static_cast<float>(k) / kRingCornerSteps);
            const float dx = std::cos(a), dy = std::sin(a);
            vertices_.push_back(SDL_Vertex{{centres[c].x + dx * r, centres[c].y + dy * r}, colour, {0, 0}});
            vertices_.push_back(SDL_Vertex{{centres[c].x + dx * inner, centres[c].y + dy * inner}, colour, {0, 0}});
        }
    }
    // Outside and inside points alternate: each step round the ring is a quad of two triangles.
    const int points = 4 * (kRingCornerSteps + 1);
    for (int i = 0; i < points; ++i) {
        const int o0 = base + 2 * i, i0 = o0 + 1;
        const int o1 = base + 2 * ((i + 1) % points), i1 = o1 + 1;
        for (const int v : {o0, o1, i1, o0, i1, i0}) indices_.push_back(v);
    }
}

void Renderer::DrawFocusFrame(Rect button, float screenH, float scale) {
    const float side = std::min(button.w, button.h);  // screen pixels
    const float ring = std::clamp(kFocusRingShare * side, kFocusRingMin * scale, kFocusRingMax * scale);
    const float gap = kFocusGap * scale, rim = kFocusRim * scale;
    const float corner = kFocusCornerShare * side;
    const auto around = [&](float by) {
        const SDL_FRect r = ToSdl(button, screenH);
        return SDL_FRect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
    };
    // Out from the button's edge: the gap, a rim, the ring, a rim.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    const float out = gap + rim + ring + rim;
    AddRing(around(out), corner + out, rim + ring + rim, kFocusRimColor);
    FlushQuads(nullptr);
    AddRing(around(out - rim), corner + out - rim, ring, kFocusColor);
    FlushQuads(nullptr);
}

void Renderer::DrawText(Engine& engine, const TextLabel& label, float w, float h, const Button* pressedOwner) {
    // On a pressed button the text is set smaller rather than its image shrunk: it stays sharp.
    const float shrink = pressedOwner != nullptr ? pressedOwner->pressedScale : 1.0f;
    const int pixelSize =
        std::max(1, static_cast<int>(std::lround(label.fontSize * UiElement::CanvasScale(w, h) * shrink)));
    int tw = 0, th = 0;
    TextLabel::Ink ink;
    SDL_Texture* t = label.TextureFor(sdl_, alive_, *fonts_, pixelSize, &tw, &th, &ink);
    if (t == nullptr) {
        if (!fonts_->error().empty() && !fontErrorLogged_) {
            engine.log().Write("renderer: " + fonts_->error());
            fontErrorLogged_ = true;
        }
        return;
    }
    const Rect r = PressedRect(label.ScreenRect(w, h), pressedOwner, w, h);
    const Color shade = pressedOwner != nullptr ? pressedOwner->pressedTint : Color::White();
    float x = r.x;  // bottom-left-origin pixels of the text block's lower-left corner
    if (label.alignX == TextAlignX::Center) x = r.x + (r.w - static_cast<float>(tw)) * 0.5f;
    if (label.alignX == TextAlignX::Right) x = r.x + r.w - static_cast<float>(tw);
    float y = r.y + r.h - static_cast<float>(th);
    if (label.alignY == TextAlignY::Middle) y = r.y + (r.h - static_cast<float>(th)) * 0.5f;
    if (label.alignY == TextAlignY::Bottom) y = r.y;
    const SDL_FRect whole = ToSdl({std::round(x), std::round(y), static_cast<float>(tw), static_cast<float>(th)}, h);
    // Only the part with ink: the copies are unscaled and at whole pixels, so each pixel of the
    // part gets what it gets from the whole copy, and blending a wholly transparent pixel changes
    // nothing (for an outline, 9 copies of a texture mostly blank above and below the letters).
    if (skipHidden_ && (ink.w <= 0 || ink.h <= 0)) return;
    const SDL_Rect part = skipHidden_ ? SDL_Rect{ink.x, ink.y, ink.w, ink.h} : SDL_Rect{0, 0, tw, th};
    const SDL_FRect dst{whole.x + static_cast<float>(part.x), whole.y + static_cast<float>(part.y),
                        static_cast<float>(part.w), static_cast<float>(part.h)};

    const float d = std::max(1.0f, std::round(static_cast<float>(pixelSize) / 16.0f));  // effect width, pixels
    if (label.effect != TextEffect::None) {
        Tint(t, Times(label.effectColor, shade));
        static constexpr float kOutline[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        static constexpr float kShadow[1][2] = {{1, 1}};
        const bool outline = label.effect == TextEffect::Outline;
        const int n = outline ? 8 : 1;
        for (int k = 0; k < n; ++k) {
            const float* off = outline ? kOutline[k] : kShadow[k];
            const SDL_FRect o{dst.x + off[0] * d, dst.y + off[1] * d, dst.w, dst.h};
            SubmitCopy(t, &part, o);
        }
    }
    Tint(t, Times(label.color, shade));
    SubmitCopy(t, &part, dst);
}

}  // namespace hh
