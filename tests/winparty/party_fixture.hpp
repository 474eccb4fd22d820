// Dance parties for the tests. SmallParty: a scene "Party" of `dancers` plain figures (six
// renderers and a WinSpriteAssign each, no physics) on `places` places along x, with a
// WinControl, the real sound player and effects pool. RealParty: the game's own "WinScene".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "characters/sprite_set.hpp"
#include "characters/win_sprite_assign.hpp"
#include "effects/object_pooler.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "scenes/effects_rig.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/sound_rig.hpp"
#include "sound/sound_manager.hpp"
#include "support/scene_test.hpp"
#include "winparty/win_control.hpp"

namespace hh::test {

// 42 characters of six distinct one-colour sprites each.
inline SpriteArray PartySprites() {
    SpriteArray sprites;
    for (int i = 0; i < 42 * kPartsPerCharacter; ++i) sprites.push_back(Sprite::Solid());
    return sprites;
}

// The parties below, and what they show.
struct PartyTest : SceneTest {
    WinControl& control() { return *engine.FindComponent<WinControl>(); }
    // The character a dancer wears (-1 undressed).
    int Worn(const SceneObject& dancer) {
        const auto* dress = dancer.GetComponent<WinSpriteAssign>();
        return dress != nullptr ? CharacterWorn(dress->partSprites, dress->bodyParts) : -1;
    }
    int Shown() {
        int n = 0;
        for (const SceneObject* d : control().winPlayers) n += d != nullptr && d->activeSelf();
        return n;
    }
    std::set<int> ShownCharacters() {
        std::set<int> out;
        for (const SceneObject* d : control().winPlayers)
            if (d != nullptr && d->activeSelf()) out.insert(Worn(*d));
        return out;
    }
    // Plays of the win sound so far.
    int WinPlays() {
        const SoundManager* sound = SoundManager::instance;
        int n = 0;
        for (int i = 0; sound != nullptr && i < sound->played().size(); ++i)
            n += std::string(sound->played().at(i).op) == "PlayWin";
        return n;
    }
    // Log lines of the party's components.
    std::vector<std::string> PartyLines() {
        std::vector<std::string> out;
        for (const std::string& l : engine.log().Lines())
            if (l.rfind("party: ", 0) == 0) out.push_back(l);
        return out;
    }
};

struct SmallParty : PartyTest {
    // `holes`: dancer indexes left as empty entries of winPlayers.
    SmallParty(int dancers, int places, float displaySpeed = 2.0f, std::set<int> holes = {}) {
        const SpriteArray sprites = PartySprites();
        engine.RegisterScene("Party", [=](Engine& e) {
            BuildSoundPlayer(e);
            BuildPartyEffects(e);
            WinControl& wc = e.CreateObject("WinControl").AddComponent<WinControl>();
            wc.displaySpeed = displaySpeed;
            for (int p = 0; p < places; ++p) wc.winPositions.push_back({static_cast<float>(p), 1.0f, 0.0f});
            for (int k = 0; k < dancers; ++k) {
                if (holes.count(k) != 0) {
                    wc.winPlayers.push_back(nullptr);
                    continue;
                }
                SceneObject& d = e.CreateObject("Dancer " + std::to_string(k));
                auto& dress = d.AddComponent<WinSpriteAssign>();
                dress.partSprites = sprites;
                for (int part = 0; part < kPartsPerCharacter; ++part)
                    dress.bodyParts.push_back(&e.CreateObject("Part", &d).AddComponent<SpriteRenderer>());
                d.SetActive(false);
                wc.winPlayers.push_back(&d);
            }
        });
    }
    void Load() { engine.LoadSceneNow("Party"); }
};

struct RealParty : PartyTest {
    RealParty() {
        RegisterGameScenes(engine, GameSettings{});
        engine.LoadSceneNow("WinScene");
    }
};

}  // namespace hh::test
