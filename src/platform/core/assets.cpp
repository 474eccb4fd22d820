#include "platform/core/assets.hpp"

#include "platform/core/log.hpp"

namespace hh {

std::shared_ptr<Sprite> Assets::LoadSprite(const std::string& path, float pixelsPerUnit, Vec2 pivot) {
    for (const Entry& e : sprites_)
        if (e.path == path && e.pixelsPerUnit == pixelsPerUnit && e.pivot == pivot) return e.sprite;
    std::string error;
    std::shared_ptr<Sprite> sprite = Sprite::Load(path, pixelsPerUnit, pivot, &error);
    if (!sprite) {
        log_.Write("assets: cannot load sprite " + path + ": " + error);
        return nullptr;
    }
    sprites_.push_back({path, pixelsPerUnit, pivot, sprite});
    return sprite;
}

int Assets::ReleaseUnused() {
    return static_cast<int>(std::erase_if(sprites_, [](const Entry& e) { return e.sprite.use_count() == 1; }));
}

}  // namespace hh
