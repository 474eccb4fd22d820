// Dresses the climber's shadow figure as a character, in the silhouette art: ChangeSprites(c)
// puts entries 6c to 6c + 5 of `playerPartSprites` on the six part renderers (see
// sprite_set.hpp). It sits on the shadow figure.
#pragma once

#include <string>

#include "characters/sprite_set.hpp"
#include "platform/core/component.hpp"

namespace hh {

class ShadowSprites : public ComponentOf<ShadowSprites> {
public:
    std::string TypeName() const override { return "ShadowSprites"; }

    // Editor-set.
    SpriteArray playerPartSprites;
    PartRenderers playerPartSRs;  // 6 renderers, in part order

    void ChangeSprites(int _char);
};

}  // namespace hh
