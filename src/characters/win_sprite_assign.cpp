/*
 * Dresses one renderer list through DressFigures, skipping renderers that are null.
 */
#include "characters/win_sprite_assign.hpp"

namespace hh {

void WinSpriteAssign::ChangeSprites(int _char) { DressFigures(partSprites, _char, {&bodyParts}); }

}  // namespace hh
