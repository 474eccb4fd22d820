// Dresses the climber and the win figure as a character: ChangeSprites(c) puts entries 6c to
// 6c + 5 of `playerPartSprites` on the climber's six part renderers and the win figure's, the
// same sprite on both, part by part (see sprite_set.hpp). GameControl holds it as psControl.
#pragma once

#include <string>

#include "characters/sprite_set.hpp"
#include "platform/core/component.hpp"

namespace hh {

class PlayerSprites : public ComponentOf<PlayerSprites> {
public:
    std::string TypeName() const override { return "PlayerSprites"; }

    // Editor-set.
    SpriteArray playerPartSprites;
    PartRenderers playerPartSRs;  // 6 renderers, in part order
    PartRenderers winPartSRs;     // 6 renderers, in part order

    void ChangeSprites(int _char);
};

}  // namespace hh
