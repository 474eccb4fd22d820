// The flat sprite layout that dresses a figure as a character: six sprites per character,
// character by character, so character c's parts are entries 6c to 6c + 5 (252 entries for 42
// characters). Part k goes to renderer k of a figure. The part order is the scene's: head,
// torso, left arm, right arm, left leg, right leg.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

namespace hh {

class Sprite;
class SpriteRenderer;

inline constexpr int kPartsPerCharacter = 6;

using SpriteArray = std::vector<std::shared_ptr<Sprite>>;
using PartRenderers = std::vector<SpriteRenderer*>;

// Puts character `character`'s six parts on each renderer list in `figures`, part by part (part
// k on every list before part k + 1). Stops at the first entry past the end of `sprites`: the
// parts from there on keep what they wear. A negative index changes nothing. Dressing
// allocates nothing (the list of figures is not copied).
void DressFigures(const SpriteArray& sprites, int character, std::initializer_list<PartRenderers*> figures);

// The character whose six parts `renderers` wear, or -1 when they match no character of
// `sprites` completely (for the state dump).
int CharacterWorn(const SpriteArray& sprites, const PartRenderers& renderers);

}  // namespace hh
