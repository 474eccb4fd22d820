/*
 * Dresses one renderer list through DressFigures, so a negative character changes nothing.
 */
#include "characters/shadow_sprites.hpp"

namespace hh {

void ShadowSprites::ChangeSprites(int _char) { DressFigures(playerPartSprites, _char, {&playerPartSRs}); }

}  // namespace hh
