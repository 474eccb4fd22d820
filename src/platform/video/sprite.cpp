#include "platform/video/sprite.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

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

// The first bytes of a PNG file: the signature, then the IHDR chunk (length, type, 13 bytes
// of data, CRC).
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kPngHeadBytes = 8 + 4 + 4 + 13 + 4;

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// The CRC-32 of PNG chunks (and zlib), bit by bit: it runs over 17 bytes once per file.
std::uint32_t Crc32(const std::uint8_t* p, size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

struct PngSize {
    int width;
    int height;
};

// The image size from a PNG file's header when the header is sound (signature, an IHDR chunk
// first with a matching CRC, a size and a pixel format libpng accepts); otherwise nothing, and
// the caller decodes the file at once, so every bad file fails exactly as it always has.
std::optional<PngSize> ReadPngSize(const std::string& path) {
    // A plain read of the few bytes: the game loads hundreds of sprites before its first frame,
    // and a buffered stream would read 4 KiB of each.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::uint8_t head[kPngHeadBytes];
    size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != sizeof head || std::memcmp(head, kPngSignature, sizeof kPngSignature) != 0) return std::nullopt;
    const std::uint8_t* chunk = head + 8;
    if (BigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
    if (Crc32(chunk + 4, 4 + 13) != BigEndian32(chunk + 8 + 13)) return std::nullopt;
    const std::uint8_t* ihdr = chunk + 8;
    const std::uint32_t w = BigEndian32(ihdr), h = BigEndian32(ihdr + 4);
    // libpng's own default limit is 1,000,000 pixels a side.
    if (w == 0 || h == 0 || w > 1000000u || h > 1000000u) return std::nullopt;
    const int depth = ihdr[8], colour = ihdr[9];
    const bool depthFits = colour == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                           : colour == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                           : (colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16);
    if (!depthFits || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1) return std::nullopt;
    return PngSize{static_cast<int>(w), static_cast<int>(h)};
}

// The file's pixels as RGBA32, or nullptr with `error` set.
SDL_Surface* DecodeRgba(const std::string& path, std::string& error) {
    // SDL_image sets its PNG reader up on first use, unguarded; a worker thread may decode
    // beside the main one, so the set-up is done once, under the static's guard.
    static const int pngReady = IMG_Init(IMG_INIT_PNG);
    static_cast<void>(pngReady);
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) {
        error = IMG_GetError();
        return nullptr;
    }
    // One pixel layout for every sprite: RGBA bytes in memory order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba == nullptr) error = SDL_GetError();
    return rgba;
}

std::string NameOf(const std::string& path) {
    std::string name = path;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

// A sprite's pixels and what the renderer wants to know of them. Until `ready` they are still
// in the file at `path`; `ready` is set (with release order) once everything below it is final,
// so a reader that sees it set reads the rest without the lock.
struct SpritePixels {
    SpritePixels(std::string file, int w, int h, std::shared_ptr<const SpriteDecodeFailure> failureSink)
        : path(std::move(file)), width(w), height(h), onFailure(std::move(failureSink)) {}
    explicit SpritePixels(SDL_Surface* decoded) : width(decoded->w), height(decoded->h) { Adopt(decoded); }
    ~SpritePixels() {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    SpritePixels(const SpritePixels&) = delete;
    SpritePixels& operator=(const SpritePixels&) = delete;

    void Adopt(SDL_Surface* decoded) {
        surface = decoded;
        opaque = AllOpaque(decoded);
        uniform = AllOneColour(decoded);
        ready.store(true, std::memory_order_release);
    }

    // True when this call did the decoding.
    bool Decode() {
        if (ready.load(std::memory_order_acquire)) return false;
        const std::lock_guard<std::mutex> lock(mutex);
        if (ready.load(std::memory_order_relaxed)) return false;  // decoded while this one waited
        std::string error;
        SDL_Surface* decoded = DecodeRgba(path, error);
        if (decoded != nullptr && (decoded->w != width || decoded->h != height)) {
            // The file changed since its header was read; the layout went by the header.
            error = "the image is " + std::to_string(decoded->w) + "x" + std::to_string(decoded->h) + ", its header said " +
                    std::to_string(width) + "x" + std::to_string(height);
            SDL_FreeSurface(decoded);
            decoded = nullptr;
        }
        if (decoded == nullptr) {
            failure = error.empty() ? std::string("unknown error") : error;
            ready.store(true, std::memory_order_release);
            return true;
        }
        Adopt(decoded);
        return true;
    }

    // Decodes if no one has, and says a failure once.
    void Need() {
        Decode();
        if (failure.empty() || failureTold.exchange(true)) return;
        if (onFailure != nullptr && *onFailure)
            (*onFailure)("assets: cannot decode sprite " + path + ": " + failure + "; it draws as nothing");
    }

    const std::string path;  // empty for pixels made in memory
    const int width;
    const int height;
    const std::shared_ptr<const SpriteDecodeFailure> onFailure;
    std::mutex mutex;  // held while decoding
    std::atomic<bool> ready{false};
    std::atomic<bool> failureTold{false};
    // Final once `ready` is set.
    SDL_Surface* surface = nullptr;  // RGBA32; nullptr when the decode failed
    bool opaque = false;
    bool uniform = false;
    std::string failure;  // why the decode failed; empty when it did not
};

bool SpriteDecode::Run() const {
    const std::shared_ptr<SpritePixels> pixels = pixels_.lock();
    return pixels != nullptr && pixels->Decode();
}

Sprite::Sprite(Private, std::shared_ptr<SpritePixels> pixels, int width, int height, std::string name, float pixelsPerUnit,
               Vec2 pivot)
    : pixels_(std::move(pixels)),
      texture_(std::make_unique<TextureHandle>()),
      name_(std::move(name)),
      width_(width),
      height_(height),
      pixelsPerUnit_(SafeDensity(pixelsPerUnit)),
      pivot_(pivot) {}

Sprite::~Sprite() { texture_.reset(); }

std::shared_ptr<Sprite> Sprite::Adopt(SDL_Surface* surface, std::string name, float pixelsPerUnit, Vec2 pivot) {
    if (surface == nullptr) return nullptr;
    auto pixels = std::make_shared<SpritePixels>(surface);
    return std::make_shared<Sprite>(Private{}, std::move(pixels), surface->w, surface->h, std::move(name), pixelsPerUnit,
                                    pivot);
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, float pixelsPerUnit, Vec2 pivot, std::string* error,
                                     std::shared_ptr<const SpriteDecodeFailure> onDecodeFailure) {
    if (const std::optional<PngSize> size = ReadPngSize(path)) {
        auto pixels = std::make_shared<SpritePixels>(path, size->width, size->height, std::move(onDecodeFailure));
        return std::make_shared<Sprite>(Private{}, std::move(pixels), size->width, size->height, NameOf(path), pixelsPerUnit,
                                        pivot);
    }
    std::string why;
    SDL_Surface* rgba = DecodeRgba(path, why);
    if (rgba == nullptr) {
        if (error != nullptr) *error = why;
        return nullptr;
    }
    return Adopt(rgba, NameOf(path), pixelsPerUnit, pivot);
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

const SpritePixels& Sprite::Pixels() const {
    pixels_->Need();
    return *pixels_;
}

bool Sprite::opaque() const { return Pixels().opaque; }

bool Sprite::uniform() const { return Pixels().uniform; }

bool Sprite::decoded() const { return pixels_->ready.load(std::memory_order_acquire); }

const std::uint8_t* Sprite::Row(int y) const {
    if (y < 0 || y >= height_) return nullptr;
    const SDL_Surface* surface = Pixels().surface;
    if (surface == nullptr) return nullptr;
    return static_cast<const std::uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
}

Color Sprite::PixelAt(int x, int y) const {
    if (x < 0 || x >= width_) return Color::Clear();
    const std::uint8_t* row = Row(y);
    if (row == nullptr) return Color::Clear();
    const std::uint8_t* p = row + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

SDL_Texture* Sprite::TextureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& rendererAlive) const {
    if (SDL_Texture* t = texture_->Get(renderer, rendererAlive)) return t;
    SDL_Surface* surface = Pixels().surface;
    if (surface == nullptr) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (t == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    texture_->Set(renderer, rendererAlive, t);
    return t;
}

}  // namespace hh
