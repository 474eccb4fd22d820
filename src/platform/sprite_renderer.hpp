// PLACEHOLDER until the drawing work lands.
#pragma once

#include <memory>

#include "platform/component.hpp"

namespace hh {

class Sprite;

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

private:
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace hh
