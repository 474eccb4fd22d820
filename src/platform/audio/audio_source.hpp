// An audio source: plays its own clip (Play restarts it, Stop ends it) and any number of
// overlapping one-shots, through the engine's audio device. It keeps its play state itself,
// advanced by frame ticks at the clip's pitch, so isPlaying() reads the same with or without
// sound hardware. It falls silent when its object becomes inactive or goes away.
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

    // Editor-set fields. Changes to pitch, volume and loop reach a playing clip at the next tick.
    std::shared_ptr<AudioClip> clip;
    float pitch = 1.0f;   // playback speed: 2 is an octave up and half the length
    float volume = 1.0f;  // gain, 0 to 1
    bool loop = false;

    AudioSource() = default;
    AudioSource(const AudioSource& other);  // a copy has the fields, not the playing sounds
    ~AudioSource() override;

    // Starts `clip` from its beginning (a clip that is playing restarts). Does nothing without a
    // clip, or while the source is switched off or its object inactive.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays `oneShot` over whatever this source plays, at the source's pitch and volume times
    // `volumeScale`; `clip` is left as it is.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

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
    float SafeVolume(float scale) const;

    AudioDevice* device_ = nullptr;     // set when attached; the engine outlives its objects
    bool playing_ = false;
    float time_ = 0.0f;
    std::vector<float> oneShotsLeft_;   // seconds of real time each one-shot still sounds
};

}  // namespace hh
