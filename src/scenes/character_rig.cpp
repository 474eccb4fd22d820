#include "scenes/character_rig.hpp"

#include <cstdio>
#include <string>

#include "characters/character_select.hpp"
#include "characters/player_sprites.hpp"
#include "characters/shadow_sprites.hpp"
#include "characters/unlocked_player.hpp"
#include "climb/game_control.hpp"
#include "data/default_content.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "scenes/climber_rig.hpp"

namespace hh {

namespace {

// --- Editor-set values of the cast (world units are metres, art at 128 px a unit) -------------

// The carousel figure: 176 x 304 px, pivot on the torso centre (fractions from the bottom-left).
constexpr Vec2 kFigurePivot{88.0f / 176.0f, 1.0f - 150.0f / 304.0f};

// The carousel: 2 units between neighbouring figures; the backdrop, a dark band 12 x 4 units,
// drawn under the figures on the same layer.
constexpr float kCarouselSpacing = 2.0f;
constexpr Vec2 kCarouselBackSize{12.0f, 4.0f};
constexpr const char* kCarouselLayer = "Overlay";
constexpr int kCarouselBackOrder = 0;

std::string ArtFile(const char* set, int character, const char* part) {
    char file[64];
    std::snprintf(file, sizeof file, "art/png/%s_%02d_%s.png", set, character, part);
    return AssetPath(file);
}

// A part's renderer: on the part object itself, or, for an arm (whose art hangs the other way
// from its frame), on its child "<name>Art".
SpriteRenderer* PartRenderer(SceneObject* part) {
    if (part == nullptr) return nullptr;
    if (auto* sr = part->GetComponent<SpriteRenderer>()) return sr;
    SceneObject* art = part->FindChild(part->name() + "Art");
    return art != nullptr ? art->GetComponent<SpriteRenderer>() : nullptr;
}

PartRenderers RenderersOf(const FigureParts& parts) {
    PartRenderers renderers;
    for (SceneObject* part : parts.parts) renderers.push_back(PartRenderer(part));
    return renderers;
}

}  // namespace

CharacterArt LoadCharacterArt(Engine& engine) {
    CharacterArt art;
    Assets& assets = engine.assets();
    for (int c = 0; c < DefaultContent::kCharacterCount; ++c) {
        for (int k = 0; k < kPartsPerCharacter; ++k) {
            art.parts.push_back(CharacterPartSprite(engine, c, k, false));
            art.shadows.push_back(CharacterPartSprite(engine, c, k, true));
        }
        art.figures.push_back(assets.LoadSprite(ArtFile("char", c, "figure"), Sprite::kDefaultPixelsPerUnit, kFigurePivot));
    }
    return art;
}

CharacterSelect& BuildCarousel(Engine& engine, const CharacterArt& art) {
    SceneObject& carousel = engine.CreateObject("CharacterSelect");
    CharacterSelect& select = carousel.AddComponent<CharacterSelect>();
    select.characterSprites = art.figures;
    select.xSize = kCarouselSpacing;

    // The backdrop hides with the carousel; the opening puts it at the row's height.
    SceneObject& back = engine.CreateSpriteObject(
        "charSelectBack", engine.assets().LoadSprite(AssetPath("art/png/char_select_back.png")),
        &carousel);
    auto* sr = back.GetComponent<SpriteRenderer>();
    sr->SetSize(kCarouselBackSize);
    sr->sortingLayerName = kCarouselLayer;
    sr->sortingOrder = kCarouselBackOrder;
    back.SetActive(false);
    select.charSelectBack = &back;
    return select;
}

void AttachCharacterDress(Engine&, GameControl& gc, const CharacterArt& art, const ClimberRig& rig,
                          SceneObject& shadow, SceneObject& win, SceneObject& unlocked) {
    if (rig.climber != nullptr) {
        auto& dress = rig.climber->AddComponent<PlayerSprites>();
        dress.playerPartSprites = art.parts;
        dress.playerPartSRs = RenderersOf(PartsOf(rig));
        dress.winPartSRs = RenderersOf(PartsOf(win));
        gc.psControl = &dress;
    }

    auto& shadowDress = shadow.AddComponent<ShadowSprites>();
    shadowDress.playerPartSprites = art.shadows;
    shadowDress.playerPartSRs = RenderersOf(PartsOf(shadow));

    auto& unlockDress = unlocked.AddComponent<UnlockedPlayer>();
    unlockDress.playerPartSprites = art.parts;
    unlockDress.playerPartSRs = RenderersOf(PartsOf(unlocked));
}

}  // namespace hh
