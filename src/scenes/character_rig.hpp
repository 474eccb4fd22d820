// The cast of the "Main" scene: the 42 characters' art in the flat six-part layout, the
// carousel (CharacterSelect with its backdrop), and the dressers that put a character's parts
// on the climber, its win figure, its shadow and the unlock figure.
#pragma once

#include "characters/sprite_set.hpp"

namespace hh {

class CharacterSelect;
class Engine;
class GameControl;
class SceneObject;
struct ClimberRig;

struct CharacterArt {
    SpriteArray parts;    // climber parts, 6 per character (head, torso, arm, arm, leg, leg)
    SpriteArray shadows;  // the same parts as silhouettes
    SpriteArray figures;  // one whole standing figure per character, for the carousel
};

// Loads the art of every character of the default table.
CharacterArt LoadCharacterArt(Engine& engine);

// The carousel object with CharacterSelect and its hidden backdrop.
CharacterSelect& BuildCarousel(Engine& engine, const CharacterArt& art);

// Puts PlayerSprites on the climber (climber and win figure renderers; wired as gc.psControl),
// ShadowSprites on `shadow` and UnlockedPlayer on `unlocked`.
void AttachCharacterDress(Engine& engine, GameControl& gc, const CharacterArt& art, const ClimberRig& rig,
                          SceneObject& shadow, SceneObject& win, SceneObject& unlocked);

}  // namespace hh
