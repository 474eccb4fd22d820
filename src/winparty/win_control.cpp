#include "winparty/win_control.hpp"

#include <algorithm>
#include <string>

#include "characters/win_sprite_assign.hpp"
#include "data/default_content.hpp"
#include "effects/object_pooler.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

namespace {

constexpr const char* kLogPrefix = "party: WinControl: ";
constexpr const char* kKeySound = "Sound";
constexpr const char* kSceneMain = "Main";

}  // namespace

void WinControl::OnStart() {
    // The party has no sound switch of its own: it follows the one the menu sets. A first
    // launch has no "Sound" yet and starts with sound on, as the menu would.
    PreferenceStore& prefs = engine().prefs();
    bool soundOn = true;
    if (!prefs.HasKey(kKeySound))
        prefs.SetInt(kKeySound, 1);
    else
        soundOn = prefs.GetInt(kKeySound) == 1;
    if (SoundManager* sound = SoundManager::instance)
        sound->soundOn = soundOn;
    else
        Report("no sound player; the party is silent");

    if (ObjectPooler* pool = ObjectPooler::Instance)
        pool->InitializeObjectPooler();
    else
        Report("no effects pool; dancers appear without the win effect");

    // Every character dances, unlocked or not.
    playerList.clear();
    for (int c = 0; c < DefaultContent::kCharacterCount; ++c) playerList.push_back(c);

    // Each dancer needs a character and a place of its own; the ones beyond stay hidden.
    const size_t dancers = winPlayers.size();
    const size_t fits = std::min({dancers, winPositions.size(), playerList.size()});
    if (fits < dancers)
        Report(std::to_string(dancers) + " dancers for " + std::to_string(winPositions.size()) + " places and " +
               std::to_string(playerList.size()) + " characters; only " + std::to_string(fits) + " are shown");
}

void WinControl::OnTick(float dt) {
    displayTimer += dt * displaySpeed;
    if (displayTimer >= 1.0f) ShowNextCharacter();
}

void WinControl::BackToMain() { engine().LoadScene(kSceneMain); }

void WinControl::ShowNextCharacter() {
    // Every dancer is out (or no character or place is left for the next): the ticks stop for
    // good and the dancers shown keep dancing on their own.
    if (playerCount >= static_cast<int>(winPlayers.size()) || playerList.empty() || winPositions.empty()) {
        SetEnabled(false);
        return;
    }
    SceneObject* dancer = winPlayers[static_cast<size_t>(playerCount)];
    if (dancer == nullptr) {
        // A hole in the cast: its turn passes, and its character and place stay for the next.
        Report("dancer " + std::to_string(playerCount) + " is missing; its turn is skipped");
        displayTimer = 0.0f;
        ++playerCount;
        return;
    }

    Random& random = engine().random();
    const int i = random.Range(0, static_cast<int>(playerList.size()));
    const int j = random.Range(0, static_cast<int>(winPositions.size()));
    const Vec3 place = winPositions[static_cast<size_t>(j)];
    dancer->SetPosition({place.x, place.y});
    if (auto* dress = dancer->GetComponent<WinSpriteAssign>())
        dress->ChangeSprites(playerList[static_cast<size_t>(i)]);
    else
        Report("dancer " + dancer->name() + " has no WinSpriteAssign; it dances undressed");
    dancer->SetActive(true);
    playerList.erase(playerList.begin() + i);
    winPositions.erase(winPositions.begin() + j);

    if (SoundManager* sound = SoundManager::instance) sound->PlayWin();
    displayTimer = 0.0f;
    if (ObjectPooler* pool = ObjectPooler::Instance) {
        static const std::string kWinEffect = "WinEffect";
        const Vec2 at = dancer->position();
        pool->SpawnFromPool(kWinEffect, {at.x, at.y, place.z});
    }
    ++playerCount;
}

void WinControl::Report(const std::string& line) { engine().log().Write(kLogPrefix + line); }

}  // namespace hh
