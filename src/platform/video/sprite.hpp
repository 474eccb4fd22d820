// A sprite: an image with a pixels-per-unit density and a pivot. The CPU pixels stay in memory
// (RGBA, 8 bits per channel); the GPU texture is made lazily for the renderer in use and freed
// with the sprite. The game's art is drawn at 128 px per world metre.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hh {

class TextureHandle;

class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 128.0f;

    // Reads a PNG (or any image SDL_image reads). nullptr, with `error` set, when the file is
    // missing or cannot be decoded.
    static std::shared_ptr<Sprite> Load(const std::string& path, float pixelsPerUnit, Vec2 pivot, std::string* error);
    // From `w * h` pixels, rows top to bottom, each 0xRRGGBBAA. nullptr when the sizes disagree.
    static std::shared_ptr<Sprite> FromPixels(int w, int h, const std::vector<std::uint32_t>& rgba,
                                              float pixelsPerUnit = kDefaultPixelsPerUnit, Vec2 pivot = {0.5f, 0.5f},
                                              std::string name = "pixels");
    // A `w` x `h` block of one colour. The default, 1x1 white at 1 px per unit, is one world unit
    // square and takes any colour from a renderer's tint.
    static std::shared_ptr<Sprite> Solid(Color color = Color::White(), int w = 1, int h = 1, float pixelsPerUnit = 1.0f);

    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }    // pixels
    int height() const { return height_; }  // pixels
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units at scale 1.
    Vec2 worldSize() const { return {static_cast<float>(width_) / pixelsPerUnit_, static_cast<float>(height_) / pixelsPerUnit_}; }
    // The point drawn at the object's position, from (0, 0) bottom-left to (1, 1) top-right.
    Vec2 pivot() const { return pivot_; }
    // One pixel as a colour (x from the left, y from the top); transparent outside the image.
    Color PixelAt(int x, int y) const;
    // Every pixel fully opaque: drawn untinted in alpha, blending it would change nothing, so
    // the renderer copies it (much cheaper in the software renderer).
    bool opaque() const { return opaque_; }
    // Every pixel the same colour (a solid block): the renderer can fill its shape instead of
    // sampling the image.
    bool uniform() const { return uniform_; }

    // For the renderer: this sprite's texture in `renderer`, made on first use; nullptr when it
    // cannot be made.
    SDL_Texture* TextureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& rendererAlive) const;

private:
    struct Private {};

public:
    // Use the factories; takes ownership of `surface` (RGBA32).
    Sprite(Private, SDL_Surface* surface, std::string name, float pixelsPerUnit, Vec2 pivot);

private:
    static std::shared_ptr<Sprite> Adopt(SDL_Surface* surface, std::string name, float pixelsPerUnit, Vec2 pivot);

    SDL_Surface* surface_;
    std::unique_ptr<TextureHandle> texture_;
    std::string name_;
    int width_;
    int height_;
    float pixelsPerUnit_;
    Vec2 pivot_;
    bool opaque_;
    bool uniform_;
};

}  // namespace hh
