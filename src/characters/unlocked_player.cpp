/*
 * Dresses one renderer list; GameControl calls it while the figure is inactive, before showing it.
 */
#include "characters/unlocked_player.hpp"

namespace hh {

void UnlockedPlayer::ChangeSprites(int _char) { DressFigures(playerPartSprites, _char, {&playerPartSRs}); }

}  // namespace hh
