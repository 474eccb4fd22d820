/*
 * Passes the climber's and the win figure's renderer lists to DressFigures in one call.
 */
#include "characters/player_sprites.hpp"

namespace hh {

void PlayerSprites::ChangeSprites(int _char) { DressFigures(playerPartSprites, _char, {&playerPartSRs, &winPartSRs}); }

}  // namespace hh
