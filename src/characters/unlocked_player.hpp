// Dresses the figure that presents a newly unlocked character: ChangeSprites(c) puts entries
// 6c to 6c + 5 of `playerPartSprites` on the six part renderers (see sprite_set.hpp). It sits
// on that figure.
#pragma once

#include <string>

#include "characters/sprite_set.hpp"
#include "platform/core/component.hpp"

namespace hh {

class UnlockedPlayer : public ComponentOf<UnlockedPlayer> {
public:
    std::string TypeName() const override { return "UnlockedPlayer"; }

    // Editor-set.
    SpriteArray playerPartSprites;
    PartRenderers playerPartSRs;  // 6 renderers, in part order

    void ChangeSprites(int _char);
};

}  // namespace hh
