// An audio source: plays its own clip (Play restarts it, Stop ends it) and any number of
// overlapping one-shots, through the engine's audio device. It keeps its play state itself,
// advanced by frame ticks at the source's pitch, so isPlaying() reads the same with or without
// sound hardware. It falls silent when its object becomes inactive. When it goes away (its
// object destroyed, a scene load) its own clip stops, but the one-shots it has started play to
// their end: a button's click is heard whole even when the press unloads the scene.
//
// The pitch belongs to the source, not to one sound: it applies to the clip and to every
// one-shot still sounding, and a new one-shot starts at whatever pitch the source has.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.hpp"

namespace hh {

class AudioClip;
class AudioDevice;

class AudioSource : public ComponentOf<AudioSource> {
public:
    // Lowest pitch sent to the output: OpenAL takes no zero or negative pitch.
    static constexpr float kMinPitch = 0.01f;

    // Editor-set fields. Changes to pitch, volume and loop reach the sounds playing at the
    // next tick; SetPitch reaches them at once.
    std::shared_ptr<AudioClip> clip;
    float pitch = 1.0f;   // playback speed: 2 is an octave up and half the length
    float volume = 1.0f;  // gain, 0 to 1
    bool loop = false;

    AudioSource() = default;
    AudioSource(const AudioSource& other);  // a copy has the fields, not the playing sounds
    ~AudioSource() override;

    // Starts `clip` from its beginning (a clip that is playing restarts); the one-shots go on.
    // Does nothing without a clip, or while the source is switched off or its object inactive.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays `oneShot` over whatever this source plays, at the source's pitch and volume times
    // `volumeScale`; `clip` is left as it is.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Sets `pitch` and hands it at once to everything this source has sounding.
    void SetPitch(float newPitch);

    // True while the source's own clip plays (a looping clip plays until stopped).
    bool isPlaying() const { return playing_; }
    // Seconds into the clip, at pitch 1.
    float time() const { return time_; }
    // One-shots still sounding.
    int oneShotsPlaying() const { return static_cast<int>(oneShotsLeft_.size()); }

    void OnAttach() override;
    void OnTick(float dt) override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnDestroy() override;

private:
    bool CanPlay() const;
    float SafePitch() const;
    float SafeVolume() const;

    AudioDevice* device_ = nullptr;     // set when attached; the engine outlives its objects
    bool playing_ = false;
    float time_ = 0.0f;
    // Seconds of clip (at pitch 1) each one-shot has still to play: the pitch can change while
    // they sound, so they are counted in clip time and advanced at the pitch of each tick.
    std::vector<float> oneShotsLeft_;
};

}  // namespace hh
