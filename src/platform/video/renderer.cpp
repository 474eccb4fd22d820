#include "platform/video/renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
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

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer)
    : sdl_(renderer), alive_(std::make_shared<int>(0)), fonts_(std::make_unique<FontCache>()),
      dot_(std::make_unique<TextureHandle>()) {
    items_.reserve(512);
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

    const Camera* camera = Camera::Main(engine);
    const Color bg = camera != nullptr ? camera->backgroundColor : Color::Black();
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SubmitClear();

    if (camera != nullptr) {
        const View view{camera->object().position(), camera->PixelsPerUnit({fw, fh}), fw, fh};
        // A view narrower than the screen (Camera::maxAspect) is a centred column: the world is
        // drawn inside it only, with bars of the background colour, darkened, beside it.
        const int column = static_cast<int>(std::lround(camera->ViewSize({fw, fh}).x * view.pixelsPerUnit));
        const bool boxed = column < w;
        if (boxed) {
            constexpr float kBarShade = 0.35f;
            const SDL_Rect inside{(w - column) / 2, 0, column, h};
            SDL_SetRenderDrawColor(sdl_, Byte(bg.r * kBarShade), Byte(bg.g * kBarShade), Byte(bg.b * kBarShade), 255);
            SubmitClear();
            SDL_SetRenderDrawColor(sdl_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
            SubmitFill({static_cast<float>(inside.x), static_cast<float>(inside.y), static_cast<float>(inside.w),
                        static_cast<float>(inside.h)});
            SetClip(&inside);
        }
        CollectWorld(engine, *camera);
        for (const Item& item : items_) {
            if (item.sprite != nullptr) DrawSprite(*item.sprite, view);
            if (item.particles != nullptr) DrawParticles(*item.particles, view);
        }
        items_.clear();
        if (boxed) SetClip(nullptr);
    }
    DrawUi(engine, fw, fh);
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
    const Vec2 scale = o.lossyScale();
    const Vec2 size = r.size();
    const bool fx = r.flipX != (scale.x < 0.0f);
    const bool fy = r.flipY != (scale.y < 0.0f);
    Vec2 pivot = sprite.pivot();
    if (fx) pivot.x = 1.0f - pivot.x;
    if (fy) pivot.y = 1.0f - pivot.y;
    const float dw = std::fabs(size.x * scale.x) * view.pixelsPerUnit;
    const float dh = std::fabs(size.y * scale.y) * view.pixelsPerUnit;
    const Vec2 at = view.ToPixels(o.position());
    const SDL_FRect dst{at.x - pivot.x * dw, at.y - (1.0f - pivot.y) * dh, dw, dh};
    const SDL_FPoint centre{pivot.x * dw, (1.0f - pivot.y) * dh};
    const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0 && NoTurn(o.rotation())) {
        Copy(texture, nullptr, dst);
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
    const SceneObject& o = r.object();
    const Vec2 scale = o.lossyScale();
    const bool fx = r.flipX != (scale.x < 0.0f);
    const bool fy = r.flipY != (scale.y < 0.0f);
    Vec2 pivot = sprite.pivot();
    if (fx) pivot.x = 1.0f - pivot.x;
    if (fy) pivot.y = 1.0f - pivot.y;
    // Everything below in the object's frame, scaled, in world units: the area, one tile.
    const Vec2 area{std::fabs(r.size().x * scale.x), std::fabs(r.size().y * scale.y)};
    const Vec2 tile{std::fabs(sprite.worldSize().x * scale.x), std::fabs(sprite.worldSize().y * scale.y)};
    if (area.x <= 0.0f || area.y <= 0.0f || tile.x <= 0.0f || tile.y <= 0.0f) return;
    const Vec2 origin{-pivot.x * area.x, -pivot.y * area.y};  // lower-left corner of the area
    const Vec2 pos = o.position();
    const float rot = o.rotation();

    // Only the tiles that can be on screen: the screen's corners in area coordinates.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const float hw = view.w * 0.5f / view.pixelsPerUnit, hh = view.h * 0.5f / view.pixelsPerUnit;
    const Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
    for (const Vec2 c : corners) {
        const Vec2 local = Rotate(view.centre + c - pos, -rot) - origin;
        minX = std::min(minX, local.x);
        maxX = std::max(maxX, local.x);
        minY = std::min(minY, local.y);
        maxY = std::max(maxY, local.y);
    }
    const int nx = static_cast<int>(std::ceil(area.x / tile.x - 1e-4f));
    const int ny = static_cast<int>(std::ceil(area.y / tile.y - 1e-4f));
    const int i0 = std::max(0, static_cast<int>(std::floor(minX / tile.x)));
    const int i1 = std::min(nx - 1, static_cast<int>(std::floor(maxX / tile.x)));
    const int j0 = std::max(0, static_cast<int>(std::floor(minY / tile.y)));
    const int j1 = std::min(ny - 1, static_cast<int>(std::floor(maxY / tile.y)));
    const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    // Straight and unmirrored tiles are copies; others go out as triangles, in batches.
    const bool copies = flip == 0 && NoTurn(rot);
    if (!copies) Tint(texture, Color::White());
    const float texW = static_cast<float>(sprite.width()), texH = static_cast<float>(sprite.height());
    int drawn = 0;
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1 && drawn < kMaxTiles; ++i, ++drawn) {
            const float tw = std::min(tile.x, area.x - static_cast<float>(i) * tile.x);
            const float th = std::min(tile.y, area.y - static_cast<float>(j) * tile.y);
            // A partial tile shows the part of the image nearest the area's lower-left corner.
            const int sw = std::max(1, static_cast<int>(std::lround(tw / tile.x * static_cast<float>(sprite.width()))));
            const int sh = std::max(1, static_cast<int>(std::lround(th / tile.y * static_cast<float>(sprite.height()))));
            const SDL_Rect src{fx ? sprite.width() - sw : 0, fy ? 0 : sprite.height() - sh, sw, sh};
            const Vec2 centre = origin + Vec2{static_cast<float>(i) * tile.x + tw * 0.5f, static_cast<float>(j) * tile.y + th * 0.5f};
            const Vec2 at = view.ToPixels(pos + Rotate(centre, rot));
            const float dw = tw * view.pixelsPerUnit, dh = th * view.pixelsPerUnit;
            const SDL_FRect dst{at.x - dw * 0.5f, at.y - dh * 0.5f, dw, dh};
            if (copies) {
                Copy(texture, &src, dst);
                continue;
            }
            const SDL_FRect uv{static_cast<float>(src.x) / texW, static_cast<float>(src.y) / texH,
                               static_cast<float>(src.w) / texW, static_cast<float>(src.h) / texH};
            AddQuad(dst, {dw * 0.5f, dh * 0.5f}, -rot, flip, uv, r.color);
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
        Tint(texture, p.ParticleColor(i));
        const SDL_FRect dst{at.x - d * 0.5f, at.y - d * 0.5f, d, d};
        SubmitCopy(texture, nullptr, dst);
    }
}

void Renderer::DrawUi(Engine& engine, float w, float h) {
    const Button* focused = nullptr;
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (int i = 0; i < o->componentCount(); ++i) {
            const auto* e = dynamic_cast<const UiElement*>(&o->component(i));
            if (e == nullptr || !e->enabled()) continue;
            const Button* owner = PressedOwner(*e);
            const SDL_FRect dst = ToSdl(PressedRect(e->ScreenRect(w, h), owner, w, h), h);
            const Sprite* image = nullptr;
            Color color;
            if (const auto* panel = dynamic_cast<const Panel*>(e)) {
                image = panel->sprite.get();
                color = panel->color;
            } else if (const auto* button = dynamic_cast<const Button*>(e)) {
                image = button->image().get();
                color = button->drawColor();
                if (button->focused()) focused = button;
            } else if (const auto* label = dynamic_cast<const TextLabel*>(e)) {
                DrawText(engine, *label, w, h, owner);
                continue;
            } else {
                continue;
            }
            if (owner != nullptr) color = Times(color, owner->pressedTint);
            if (image != nullptr) {
                if (SDL_Texture* t = image->TextureFor(sdl_, alive_)) {
                    Prepare(t, *image, color);
                    SubmitCopy(t, nullptr, dst);
                }
            } else if (color.a > 0.0f) {
                SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(sdl_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
                SubmitFill(dst);
            }
        }
    }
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
    SDL_Texture* t = label.TextureFor(sdl_, alive_, *fonts_, pixelSize, &tw, &th);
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
    const SDL_FRect dst = ToSdl({std::round(x), std::round(y), static_cast<float>(tw), static_cast<float>(th)}, h);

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
            SubmitCopy(t, nullptr, o);
        }
    }
    Tint(t, Times(label.color, shade));
    SubmitCopy(t, nullptr, dst);
}

}  // namespace hh
