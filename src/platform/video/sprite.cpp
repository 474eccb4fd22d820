#include "platform/video/sprite.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/video/texture_handle.hpp"

namespace hh {

namespace {

float SafeDensity(float pixelsPerUnit) { return pixelsPerUnit > 0.0f ? pixelsPerUnit : Sprite::kDefaultPixelsPerUnit; }

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool AllOpaque(const SDL_Surface* s) {
    if (s->format->Amask == 0) return true;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) return false;  // not worth a general scan
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

bool AllOneColour(const SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || s->w <= 0 || s->h <= 0) return false;
    const auto* first = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = first + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (std::memcmp(row + x * 4, first, 4) != 0) return false;
    }
    return true;
}

}  // namespace

Sprite::Sprite(Private, SDL_Surface* surface, std::string name, float pixelsPerUnit, Vec2 pivot)
    : surface_(surface),
      texture_(std::make_unique<TextureHandle>()),
      name_(std::move(name)),
      width_(surface->w),
      height_(surface->h),
      pixelsPerUnit_(SafeDensity(pixelsPerUnit)),
      pivot_(pivot),
      opaque_(AllOpaque(surface)),
      uniform_(AllOneColour(surface)) {}

Sprite::~Sprite() {
    texture_.reset();
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Sprite> Sprite::Adopt(SDL_Surface* surface, std::string name, float pixelsPerUnit, Vec2 pivot) {
    if (surface == nullptr) return nullptr;
    return std::make_shared<Sprite>(Private{}, surface, std::move(name), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, float pixelsPerUnit, Vec2 pivot, std::string* error) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) {
        if (error != nullptr) *error = IMG_GetError();
        return nullptr;
    }
    // One pixel layout for every sprite: RGBA bytes in memory order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba == nullptr) {
        if (error != nullptr) *error = SDL_GetError();
        return nullptr;
    }
    std::string name = path;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return Adopt(rgba, std::move(name), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::FromPixels(int w, int h, const std::vector<std::uint32_t>& rgba, float pixelsPerUnit,
                                           Vec2 pivot, std::string name) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = rgba[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            row[x * 4 + 0] = static_cast<std::uint8_t>(p >> 24);
            row[x * 4 + 1] = static_cast<std::uint8_t>(p >> 16);
            row[x * 4 + 2] = static_cast<std::uint8_t>(p >> 8);
            row[x * 4 + 3] = static_cast<std::uint8_t>(p);
        }
    }
    return Adopt(s, std::move(name), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::Solid(Color color, int w, int h, float pixelsPerUnit) {
    const std::uint32_t p = (std::uint32_t{Channel(color.r)} << 24) | (std::uint32_t{Channel(color.g)} << 16) |
                            (std::uint32_t{Channel(color.b)} << 8) | std::uint32_t{Channel(color.a)};
    if (w <= 0 || h <= 0) return nullptr;
    return FromPixels(w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), p), pixelsPerUnit,
                      {0.5f, 0.5f}, "solid");
}

Color Sprite::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

SDL_Texture* Sprite::TextureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& rendererAlive) const {
    if (SDL_Texture* t = texture_->Get(renderer, rendererAlive)) return t;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface_);
    if (t == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    texture_->Set(renderer, rendererAlive, t);
    return t;
}

}  // namespace hh
