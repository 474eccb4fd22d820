// The cache of loaded sprites. A sprite file is read once per (path, density, pivot); later
// loads share it. After each scene load the engine drops the sprites nothing else holds.
//
// Loading reads a PNG's header only; its pixels are decoded when first drawn, or earlier by the
// background decode that a windowed game starts once its first frame's own art is decoded
// (DecodeInBackground): from then on every cached sprite, and every one loaded later, is decoded
// on two worker threads, the art the caller names first, then the largest images first (one of
// those alone would take longer than a frame on the main thread; the many small ones a frame may
// need it decodes quickly itself). Nothing the simulation reads depends on when a decode happens.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/video/sprite.hpp"

namespace hh {

class Log;

class Assets {
public:
    explicit Assets(Log& log);
    // Stops the background decode (after the decode in hand, if any) and waits for it.
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // The sprite of a PNG file; nullptr (and one log line) when it is missing or damaged. A file
    // whose header is sound but whose pixels cannot be decoded draws as nothing, and says so in
    // one log line when first drawn.
    std::shared_ptr<Sprite> LoadSprite(const std::string& path, float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit,
                                       Vec2 pivot = {0.5f, 0.5f});
    // Drops cached sprites that only the cache refers to; returns how many went.
    int ReleaseUnused();
    int cachedSpriteCount() const { return static_cast<int>(sprites_.size()); }

    // Starts decoding the cached sprites not yet decoded, and each one loaded afterwards, on the
    // worker threads: those of `first` before the rest (the art of screens that may open at
    // any moment, the menu's panel and buttons), each group largest first. A second call does
    // nothing. Where there are no threads (the browser) it only remembers them for DecodeSome.
    void DecodeInBackground(const std::vector<const Sprite*>& first = {});
    // Decodes pending sprites on this thread until `budget` is spent (at least one when any is
    // pending); returns how many it decoded. The browser's frames call it.
    int DecodeSome(std::chrono::microseconds budget);
    // Decodes those of `shown` not decoded yet, on this thread and a few helpers, and returns
    // when all are done (the browser has no helpers: there they wait to be drawn). For a frame
    // about to draw art that is still in its files (the first frame, a screen opened before
    // the background decode got to it): its art decodes side by side instead of one sprite
    // after another inside the draw.
    static void DecodeNow(const std::vector<const Sprite*>& shown);
    // Sprites waiting for the background decode.
    int pendingDecodeCount() const;

private:
    struct Entry {
        std::string path;
        float pixelsPerUnit;
        Vec2 pivot;
        std::shared_ptr<Sprite> sprite;
    };
    static constexpr int kWorkers = 2;
    // A sprite waiting for the workers; the queue is kept largest first, then in load order.
    struct Pending {
        long long pixels;
        SpriteDecode decode;
    };
    void Queue(const Sprite& sprite);
    bool TakeNext(SpriteDecode& next);  // under queueMutex_
    void Work();

    Log& log_;
    // Where a failed decode is said; shared with the sprites, and cut off when the cache goes
    // (a sprite may outlive it).
    struct FailureLink;
    std::shared_ptr<FailureLink> failureLink_;
    std::shared_ptr<const SpriteDecodeFailure> onDecodeFailure_;
    std::vector<Entry> sprites_;  // few dozen entries: a linear search is quicker than a map

    mutable std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Pending> queue_;       // under queueMutex_
    bool stopping_ = false;           // under queueMutex_
    bool background_ = false;         // DecodeInBackground was called (main thread only)
    std::vector<std::thread> workers_;
};

}  // namespace hh
