// A sprite: an image with a pixels-per-unit density and a pivot. The CPU pixels stay in memory
// (RGBA, 8 bits per channel); the GPU texture is made lazily for the renderer in use and freed
// with the sprite. The game's art is drawn at 128 px per world metre.
//
// A PNG file is read in two steps: loading checks its header only (so the size is known at
// once), and the pixels are decoded the first time anything needs them (PixelAt, opaque(),
// uniform(), TextureFor) or earlier by a background decode (PendingDecode). Either way a sprite
// is decoded at most once, and the pixels are the same as an immediate decode would give.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hh {

class TextureHandle;
struct SpritePixels;

// Told, once per sprite, when the pixels of a file whose header was good cannot be decoded
// (the sprite then draws as nothing). Called on the thread that first needed the pixels.
using SpriteDecodeFailure = std::function<void(const std::string& line)>;

// One sprite's pending decode, to run on any thread. It holds the pixels only while it runs,
// never the sprite itself, so the sprite (and its texture) always goes on its owner's thread.
class SpriteDecode {
public:
    SpriteDecode() = default;
    // Decodes the pixels unless they are decoded, being decoded (it then waits for that one) or
    // gone with their sprite. True when this call did the decoding.
    bool Run() const;

private:
    friend class Sprite;
    explicit SpriteDecode(std::weak_ptr<SpritePixels> pixels) : pixels_(std::move(pixels)) {}
    std::weak_ptr<SpritePixels> pixels_;
};

class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 128.0f;

    // Reads a PNG (or any image SDL_image reads). nullptr, with `error` set, when the file is
    // missing or cannot be read. A PNG with a sound header is decoded later (see above); a
    // failure then goes to `onDecodeFailure`, when given. Any other file is decoded at once.
    static std::shared_ptr<Sprite> Load(const std::string& path, float pixelsPerUnit, Vec2 pivot, std::string* error,
                                        std::shared_ptr<const SpriteDecodeFailure> onDecodeFailure = nullptr);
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
    int width() const { return width_; }    // pixels, known before the decode
    int height() const { return height_; }  // pixels, known before the decode
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units at scale 1.
    Vec2 worldSize() const { return {static_cast<float>(width_) / pixelsPerUnit_, static_cast<float>(height_) / pixelsPerUnit_}; }
    // The point drawn at the object's position, from (0, 0) bottom-left to (1, 1) top-right.
    Vec2 pivot() const { return pivot_; }
    // One pixel as a colour (x from the left, y from the top); transparent outside the image
    // and everywhere in an image that could not be decoded.
    Color PixelAt(int x, int y) const;
    // Row `y`'s pixels, RGBA bytes left to right (y from the top); nullptr outside the image and
    // in an image that could not be decoded. For scans of many pixels, where PixelAt is slow.
    const std::uint8_t* Row(int y) const;
    // Every pixel fully opaque: drawn untinted in alpha, blending it would change nothing, so
    // the renderer copies it (much cheaper in the software renderer).
    bool opaque() const;
    // Every pixel the same colour (a solid block): the renderer can fill its shape instead of
    // sampling the image.
    bool uniform() const;

    // Whether the pixels are in memory (or their decode has failed). For tests and benchmarks:
    // nothing drawn depends on it.
    bool decoded() const;
    // This sprite's decode, for a background worker.
    SpriteDecode PendingDecode() const { return SpriteDecode(pixels_); }

    // For the renderer: this sprite's texture in `renderer`, made on first use; nullptr when it
    // cannot be made (or the image could not be decoded).
    SDL_Texture* TextureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& rendererAlive) const;

private:
    struct Private {};

public:
    // Use the factories.
    Sprite(Private, std::shared_ptr<SpritePixels> pixels, int width, int height, std::string name, float pixelsPerUnit,
           Vec2 pivot);

private:
    static std::shared_ptr<Sprite> Adopt(SDL_Surface* surface, std::string name, float pixelsPerUnit, Vec2 pivot);
    // The decoded pixels, decoding them on this thread first if no one has yet.
    const SpritePixels& Pixels() const;

    std::shared_ptr<SpritePixels> pixels_;
    std::unique_ptr<TextureHandle> texture_;
    std::string name_;
    int width_;
    int height_;
    float pixelsPerUnit_;
    Vec2 pivot_;
};

}  // namespace hh
