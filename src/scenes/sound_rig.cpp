#include "scenes/sound_rig.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

namespace {

// The clips of assets/sound, by file name without ".wav", in array order.
const char* const kScreams[] = {"scream_1", "scream_2", "scream_3", "scream_4"};
const char* const kGrunts[] = {"grunt_1", "grunt_2", "grunt_3", "grunt_4", "grunt_5", "grunt_6"};
const char* const kDies[] = {"death_1", "death_2", "death_3"};
const char* const kGrabs[] = {"grab_1", "grab_2", "grab_3"};
const char* const kClicks[] = {"click", "click_2"};  // 0 a light tick, 1 a rounder pop
const char* const kWallBounce = "bounce_1";          // the soft thud of a body on a post
const char* const kWinSound = "win";

// The source before any operation has set a pitch (the first wall bounce of a scene plays at it).
constexpr float kSourcePitch = 1.0f;
constexpr float kSourceVolume = 1.0f;

std::shared_ptr<AudioClip> Clip(Engine& engine, const char* name) {
    // nullptr for a missing file (the device logs it); the arrays leave such clips out.
    return engine.audio().LoadClip(AssetPath(std::string("sound/") + name + ".wav"));
}

template <size_t N>
std::vector<std::shared_ptr<AudioClip>> Clips(Engine& engine, const char* const (&names)[N]) {
    std::vector<std::shared_ptr<AudioClip>> out;
    for (const char* name : names)
        if (std::shared_ptr<AudioClip> clip = Clip(engine, name)) out.push_back(std::move(clip));
    return out;
}

}  // namespace

SoundManager& BuildSoundPlayer(Engine& engine) {
    SceneObject& object = engine.CreateObject("SoundManager");
    AudioSource& source = object.AddComponent<AudioSource>();
    source.pitch = kSourcePitch;
    source.volume = kSourceVolume;
    SoundManager& sound = object.AddComponent<SoundManager>();
    sound.audSource = &source;
    sound.screams = Clips(engine, kScreams);
    sound.grunts = Clips(engine, kGrunts);
    sound.dies = Clips(engine, kDies);
    sound.grabs = Clips(engine, kGrabs);
    // Clicks keep their places even when a file is missing: each index is its own sound.
    for (const char* name : kClicks) sound.clicks.push_back(Clip(engine, name));
    sound.wallBounce = Clip(engine, kWallBounce);
    sound.winSound = Clip(engine, kWinSound);
    return sound;
}

}  // namespace hh
