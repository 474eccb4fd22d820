/*
 * Reports how far the dance party has come, from WinControl's counters and the components of each
 * dancer in its winPlayers.
 */
#include "winparty/party_state.hpp"

#include "characters/sprite_set.hpp"
#include "characters/win_sprite_assign.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "winparty/win_control.hpp"
#include "winparty/win_player.hpp"

namespace hh {

nlohmann::json PartyStateJson(const Engine& engine) {
    const WinControl* control = engine.FindComponent<WinControl>();
    if (control == nullptr) return nullptr;

    nlohmann::json dancers = nlohmann::json::array();
    for (const SceneObject* dancer : control->winPlayers) {
        if (dancer == nullptr) {
            // A hole stays in the list as null, so positions match winPlayers and playerCount.
            dancers.push_back(nullptr);
            continue;
        }
        const Vec2 at = dancer->position();
        // Either component may be absent: without the dress the character is -1, without WinPlayer
        // danceType is null.
        const auto* dress = dancer->GetComponent<WinSpriteAssign>();
        const auto* player = dancer->GetComponent<WinPlayer>();
        // The character the dancer wears; -1 until it is dressed.
        const int character = dress != nullptr ? CharacterWorn(dress->partSprites, dress->bodyParts) : -1;
        dancers.push_back({{"active", dancer->activeInHierarchy()},
                           {"x", at.x},
                           {"y", at.y},
                           {"character", character},
                           {"danceType", player != nullptr ? nlohmann::json(player->danceType) : nlohmann::json()}});
    }
    // A skipped hole raises playerCount but uses no place: after three turns, one of them a hole,
    // ten places leave placesLeft at 8.
    return {{"playerCount", control->playerCount},
            {"displayTimer", control->displayTimer},
            {"placesLeft", control->winPositions.size()},
            {"dancers", std::move(dancers)}};
}

}  // namespace hh
