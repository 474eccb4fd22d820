/*
 * Reports the characters screen as JSON for the state dump, reading live scene objects and
 * changing nothing. One function describes the carousel from CharacterSelect's instance; the other
 * asks, for four figures, which character they wear. That answer is worked backwards from the
 * sprites on the renderers through CharacterWorn, so it shows what was really put on a figure and
 * not what was asked for. A missing singleton gives JSON null, a missing figure or component gives
 * -1.
 */
#include "characters/characters_state.hpp"

#include <algorithm>

#include "characters/character_select.hpp"
#include "characters/player_sprites.hpp"
#include "characters/shadow_sprites.hpp"
#include "characters/unlocked_player.hpp"
#include "climb/game_control.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {

namespace {

// The character whose carousel sprite `sr` wears, -1 for none.
int SpriteIndex(const CharacterSelect& cs, const SpriteRenderer* sr) {
    // Without this test a renderer with no sprite could match an empty entry of the list and be
    // reported as a character.
    if (sr == nullptr || sr->sprite() == nullptr) return -1;
    const auto& sprites = cs.characterSprites;
    const auto it = std::find(sprites.begin(), sprites.end(), sr->sprite());
    return it != sprites.end() ? static_cast<int>(it - sprites.begin()) : -1;
}

// Looks up the dressing component on the figure itself and compares its own sprite list with its
// own renderers. A null figure, a figure without the component and an incomplete outfit all give
// -1.
template <class Dress>
int Worn(SceneObject* figure) {
    const Dress* dress = figure != nullptr ? figure->GetComponent<Dress>() : nullptr;
    return dress != nullptr ? CharacterWorn(dress->playerPartSprites, dress->playerPartSRs) : -1;
}

}  // namespace

nlohmann::json CarouselStateJson() {
    const CharacterSelect* cs = CharacterSelect::instance;
    if (cs == nullptr) return nullptr;
    nlohmann::json carousel = nlohmann::json::object();
    carousel["on"] = cs->enabled();
    carousel["selectedCharacter"] = cs->selectedCharacter;
    carousel["currentSortIndex"] = cs->currentSortIndex;
    carousel["leftTap"] = cs->leftTap;
    carousel["rightTap"] = cs->rightTap;
    carousel["switching"] = cs->switching;
    carousel["canSwitch"] = cs->canSwitch;
    // By characterObjects order, not by place.
    nlohmann::json figures = nlohmann::json::array();
    for (int i = 0; i < static_cast<int>(cs->characterObjects.size()); ++i) {
        const SceneObject* o = cs->Figure(i);
        // A missing figure is left out without a placeholder, so after a gap the array positions
        // no longer equal the characterObjects indices.
        if (o == nullptr) continue;
        const SpriteRenderer* sr = cs->FigureRenderer(i);
        figures.push_back({{"x", o->position().x},
                           {"y", o->position().y},
                           {"scale", o->localScale().x},
                           {"shown", o->activeInHierarchy()},
                           {"grey", sr != nullptr && sr->color == CharacterSelect::kLockedColor},
                           {"sprite", SpriteIndex(*cs, sr)}});
    }
    carousel["figures"] = std::move(figures);
    return carousel;
}

nlohmann::json DressStateJson() {
    const GameControl* gc = GameControl::instance;
    if (gc == nullptr) return nullptr;
    const PlayerSprites* ps = gc->psControl;
    // The climber and the win figure are matched against the same sprite list, since PlayerSprites
    // dresses both from it; the shadow and the unlocked figure have lists of their own.
    return {{"climber", ps != nullptr ? CharacterWorn(ps->playerPartSprites, ps->playerPartSRs) : -1},
            {"win", ps != nullptr ? CharacterWorn(ps->playerPartSprites, ps->winPartSRs) : -1},
            {"shadow", Worn<ShadowSprites>(gc->playerShadow)},
            {"unlocked", Worn<UnlockedPlayer>(gc->playerUnlocked)}};
}

}  // namespace hh
