// The cache of loaded sprites. A sprite file is read once per (path, density, pivot); later
// loads share it. After each scene load the engine drops the sprites nothing else holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/video/sprite.hpp"

namespace hh {

class Log;

class Assets {
public:
    explicit Assets(Log& log) : log_(log) {}

    // The sprite of a PNG file; nullptr (and one log line) when it is missing or damaged.
    std::shared_ptr<Sprite> LoadSprite(const std::string& path, float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit,
                                       Vec2 pivot = {0.5f, 0.5f});
    // Drops cached sprites that only the cache refers to; returns how many went.
    int ReleaseUnused();
    int cachedSpriteCount() const { return static_cast<int>(sprites_.size()); }

private:
    struct Entry {
        std::string path;
        float pixelsPerUnit;
        Vec2 pivot;
        std::shared_ptr<Sprite> sprite;
    };
    Log& log_;
    std::vector<Entry> sprites_;  // few dozen entries: a linear search is quicker than a map
};

}  // namespace hh
