// Dresses one dancer of the dance party as a character: ChangeSprites(c) puts entries 6c to
// 6c + 5 of `partSprites` on the six part renderers (see sprite_set.hpp).
#pragma once

#include <string>

#include "characters/sprite_set.hpp"
#include "platform/core/component.hpp"

namespace hh {

class WinSpriteAssign : public ComponentOf<WinSpriteAssign> {
public:
    std::string TypeName() const override { return "WinSpriteAssign"; }

    // Editor-set.
    SpriteArray partSprites;
    PartRenderers bodyParts;  // 6 renderers, in part order

    void ChangeSprites(int _char);
};

}  // namespace hh
