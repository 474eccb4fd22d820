#include "sound/sound_state.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/play_log.hpp"
#include "platform/audio/audio_source.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

namespace {

// A float pitch as the decimal it was written as (1.4f, not 1.39999997615814).
double Pitch(float pitch) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(pitch));
    return std::strtod(text, nullptr);
}

}  // namespace

// {"soundOn", "gruntInt", "screamInt", "pitch", "played": [{"frame", "op", "clip", "pitch",
// "oneShot"}, ...]} of the open scene's sound player. "played" is the run's last plays, oldest
// first, those of earlier scenes included; "pitch" is the source's pitch now (null without a
// source).
nlohmann::json SoundStateJson() {
    const SoundManager* sound = SoundManager::instance;
    if (sound == nullptr) return nullptr;
    nlohmann::json played = nlohmann::json::array();
    const PlayLog& log = sound->played();
    for (int i = 0; i < log.size(); ++i) {
        const PlayRecord& r = log.at(i);
        played.push_back({{"frame", r.frame},
                          {"op", r.op},
                          {"clip", r.clip ? r.clip->name() : std::string()},
                          {"pitch", Pitch(r.pitch)},
                          {"oneShot", r.oneShot}});
    }
    nlohmann::json out = {{"soundOn", sound->soundOn},
                          {"gruntInt", sound->gruntInt},
                          {"screamInt", sound->screamInt},
                          {"pitch", nullptr},
                          {"played", std::move(played)}};
    if (sound->audSource != nullptr) out["pitch"] = Pitch(sound->audSource->pitch);
    return out;
}

}  // namespace hh
