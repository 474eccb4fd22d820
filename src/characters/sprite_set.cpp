/*
 * Writes a character's sprites onto figures and, in reverse, finds the character from the sprites
 * worn.
 */
#include "characters/sprite_set.hpp"

#include "platform/video/sprite_renderer.hpp"

namespace hh {

void DressFigures(const SpriteArray& sprites, int character, std::initializer_list<PartRenderers*> figures) {
    // Must come before the cast: a negative index would turn into a huge size_t.
    if (character < 0) return;
    // Character 7 starts at 7 * 6 = 42 and uses entries 42 to 47.
    const size_t base = static_cast<size_t>(character) * kPartsPerCharacter;
    for (size_t k = 0; k < kPartsPerCharacter; ++k) {
        if (base + k >= sprites.size()) return;
        for (PartRenderers* figure : figures)
            if (k < figure->size() && (*figure)[k] != nullptr) (*figure)[k]->SetSprite(sprites[base + k]);
    }
}

int CharacterWorn(const SpriteArray& sprites, const PartRenderers& renderers) {
    // Guards the unchecked renderers[k] below.
    if (renderers.size() < kPartsPerCharacter) return -1;
    // Whole characters only: 255 entries give 42, and the 3 left over are ignored.
    const size_t count = sprites.size() / kPartsPerCharacter;
    for (size_t c = 0; c < count; ++c) {
        bool all = true;
        for (size_t k = 0; k < kPartsPerCharacter && all; ++k)
            all = renderers[k] != nullptr && renderers[k]->sprite() == sprites[c * kPartsPerCharacter + k];
        if (all) return static_cast<int>(c);
    }
    return -1;
}

}  // namespace hh
