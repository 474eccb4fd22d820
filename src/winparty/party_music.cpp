/*
 * Reads the sound switch once, at start, so a later change of it neither starts nor stops the
 * music here.
 */
#include "winparty/party_music.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

void PartyMusic::OnStart() {
    if (music == nullptr) {
        engine().log().Write("party: PartyMusic: " + object().name() + " has no audio source; the party has no music");
        return;
    }
    const SoundManager* sound = SoundManager::instance;
    if (sound != nullptr && sound->soundOn) music->Play();
}

}  // namespace hh
