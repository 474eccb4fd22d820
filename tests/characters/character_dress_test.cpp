// The four dressers and the "Main" scene's dressing of its figures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/characters_state.hpp"
#include "characters/player_sprites.hpp"
#include "characters/shadow_sprites.hpp"
#include "characters/unlocked_player.hpp"
#include "characters/win_sprite_assign.hpp"
#include "climb/climb_scene.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"

namespace hh {
namespace {

// Six renderers of a figure, each wearing a sprite of its own that no array holds.
struct Figure {
    SpriteRenderer parts[6];
    // Kept so that a part the dresser left alone can be told from one it changed: an untouched
    // renderer still returns this very pointer.
    std::shared_ptr<Sprite> before[6];
    Figure() {
        for (int k = 0; k < 6; ++k) {
            before[k] = Sprite::Solid();
            parts[k].SetSprite(before[k]);
        }
    }
    // The list holds raw pointers into this figure, so the figure must stay in place and outlive
    // any dresser that was given the list.
    PartRenderers renderers() {
        PartRenderers r;
        for (auto& sr : parts) r.push_back(&sr);
        return r;
    }
};

// The checks compare sprites by pointer and not by look, so they rely on each Solid() call giving
// a separate object; the position in the array is then the sprite's identity.
SpriteArray Sprites(int count) {
    SpriteArray out;
    for (int i = 0; i < count; ++i) out.push_back(Sprite::Solid());
    return out;
}

// A dresser under test: gives it `sprites` and the figures' renderers, then dresses as `c`.
using Dress = std::function<void(const SpriteArray& sprites, Figure& a, Figure& b, int c)>;

// Every dresser runs through the same table of cases. The lambdas hide the differing field names,
// and only PlayerSprites makes use of the second figure.
TEST(CharacterDress, EachDresserPutsTheCharactersSixEntriesOnItsParts) {
    const std::vector<std::pair<std::string, Dress>> dressers = {
        {"PlayerSprites",
         [](const SpriteArray& s, Figure& a, Figure& b, int c) {
             PlayerSprites d;
             d.playerPartSprites = s;
             d.playerPartSRs = a.renderers();
             // A single ChangeSprites call has to dress this second figure along with the first.
             d.winPartSRs = b.renderers();
             d.ChangeSprites(c);
         }},
        {"ShadowSprites",
         [](const SpriteArray& s, Figure& a, Figure&, int c) {
             ShadowSprites d;
             d.playerPartSprites = s;
             d.playerPartSRs = a.renderers();
             d.ChangeSprites(c);
         }},
        {"UnlockedPlayer",
         [](const SpriteArray& s, Figure& a, Figure&, int c) {
             UnlockedPlayer d;
             d.playerPartSprites = s;
             d.playerPartSRs = a.renderers();
             d.ChangeSprites(c);
         }},
        {"WinSpriteAssign",
         [](const SpriteArray& s, Figure& a, Figure&, int c) {
             WinSpriteAssign d;
             d.partSprites = s;
             d.bodyParts = a.renderers();
             d.ChangeSprites(c);
         }},
    };
    struct Case {
        int entries;
        int character;
        int partsCovered;  // parts 0 .. partsCovered - 1 take entries 6c + k; the rest keep theirs
    };
    // Character 41 starts at entry 6 * 41 = 246. With 252 entries all six parts are covered; with
    // 250 only entries 246 to 249 exist, so parts 0 to 3 change; with 247 just part 0 does; with
    // 246 or 12 none. A short or empty array must leave the remaining parts as they were.
    const Case cases[] = {
        {252, 0, 6}, {252, 41, 6}, {250, 41, 4}, {247, 41, 1}, {246, 41, 0}, {12, 41, 0}, {0, 0, 0},
    };
    for (const auto& [name, dress] : dressers) {
        for (const Case& k : cases) {
            SCOPED_TRACE(name + ": " + std::to_string(k.entries) + " entries, character " + std::to_string(k.character));
            const SpriteArray sprites = Sprites(k.entries);
            // New figures for each case, so no sprite from an earlier case can pass for a kept
            // one.
            Figure a, b;
            dress(sprites, a, b, k.character);
            for (int part = 0; part < 6; ++part) {
                // The array is indexed only for covered parts, which keeps the lookup within
                // bounds in the short-array cases.
                const auto& expected = part < k.partsCovered ? sprites[static_cast<size_t>(6 * k.character + part)]
                                                             : a.before[part];
                EXPECT_EQ(a.parts[part].sprite(), expected) << "part " << part;
            }
            // The win figure must match the first figure on covered parts and keep its own
            // sprites, not the first figure's, on the rest.
            if (name == "PlayerSprites") {
                for (int part = 0; part < 6; ++part)
                    EXPECT_EQ(b.parts[part].sprite(), part < k.partsCovered ? a.parts[part].sprite() : b.before[part]);
            }
        }
    }
}

TEST(CharacterDress, MainSceneDressesItsFiguresAsTheSavedCurrentCharacter) {
    test::ClimbScene t;
    // The character is set in the data before the reset, so the reloaded scene has to pick it up
    // from there. The frames that follow let the load take place, and gc() is called again
    // afterwards to reach the new scene's object.
    t.data().SetCurrentCharacter(7);
    t.gc().ResetScene();
    t.Run(2);
    ASSERT_EQ(t.gc().currentCharacter, 7);

    const nlohmann::json dress = DressStateJson();
    EXPECT_EQ(dress["climber"], 7);
    EXPECT_EQ(dress["win"], 7);
    EXPECT_EQ(dress["shadow"], 7);

    // The art itself, part by part: the climber's arms draw on their "Art" children.
    const std::vector<SpriteRenderer*>& climber = t.gc().psControl->playerPartSRs;
    // Arm and leg appear twice because both sides share one sprite name: parts 2 and 3 are each
    // "char_07_arm".
    const char* const parts[] = {"head", "torso", "arm", "arm", "leg", "leg"};
    for (int k = 0; k < 6; ++k) {
        ASSERT_NE(climber[k], nullptr);
        EXPECT_EQ(climber[k]->sprite()->name(), std::string("char_07_") + parts[k]);
    }
    EXPECT_EQ(&climber[2]->object(), t.gc().playerActive->FindChild("ArmLeft")->FindChild("ArmLeftArt"));
    const auto* shadow = t.gc().playerShadow->GetComponent<ShadowSprites>();
    ASSERT_NE(shadow, nullptr);
    // The shadow wears sprites from a set of its own, with the same character number but a
    // different prefix.
    EXPECT_EQ(shadow->playerPartSRs[0]->sprite()->name(), "shadow_07_head");
}

}  // namespace
}  // namespace hh
