// The sound output: an OpenAL device and context (opened once, closed with the device), a pool
// of OpenAL sources reserved up front (the object-pool pattern: nothing is allocated while the
// game plays), and the cache of loaded clips.
//
// Three kinds of output:
// - the speakers: OpenAL mixes on its own clock;
// - a loopback mix (OpenLoopback): nothing is heard, and the app asks for the next block of
//   mixed samples once a frame (RenderMix), so the mix follows the simulation exactly, headless
//   too (--audio-out writes it to a WAV file);
// - silent (headless, --mute, tests, or no sound hardware): every call is accepted and the same
//   books are kept (the counters below, the clip cache) but no OpenAL call is made at all.
// Audio sources keep their own play state from frame ticks, so a game behaves the same either way.
//
// An audio source owns one voice for its own clip and borrows free voices for one-shots; the
// source's pitch and volume apply to all of them (a pitch change reaches the one-shots that
// are still sounding too). When a source goes away its own clip stops with it, but its
// one-shots play on to their end with no owner (a click outlives the scene its button
// unloads); such a voice is taken again once it has finished, or when every one-shot voice
// is busy and it is the oldest.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/play_log.hpp"

namespace hh {

class AlContext;
class AudioClip;
class AudioSource;
class Log;

class AudioDevice {
public:
    // Sources in the pool: the scene's audio sources each take one for their own clip; the rest
    // play one-shots, the oldest one-shot giving way when all are busy.
    static constexpr int kPoolSize = 16;
    // The loopback mix is stereo: left and right interleaved.
    static constexpr int kMixChannels = 2;

    // What has been played since the device was made, counted in silent mode too, so tests and
    // the state dump can see the game's sound without hardware.
    struct Counters {
        int plays = 0;      // AudioSource::Play
        int oneShots = 0;   // AudioSource::PlayOneShot
        int stops = 0;      // AudioSource::Stop
        std::string lastClip;  // name of the clip last played either way
        float lastPitch = 1.0f;
    };

    // When not `silent` and no output can be opened, logs one line and runs silent.
    static std::unique_ptr<AudioDevice> Create(bool silent, Log& log);

    AudioDevice(std::shared_ptr<AlContext> context, Log& log);  // null context: silent
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool silent() const { return context_ == nullptr; }
    const Counters& counters() const { return counters_; }

    // Replaces the output with a loopback mix of `sampleRate` frames per second. Meant for
    // start-up, before anything plays: sounds of the old output are cut. False, with `error`
    // set, when OpenAL cannot make one; the output is then left as it was.
    bool OpenLoopback(int sampleRate, std::string& error);
    bool loopback() const;
    int mixRate() const { return mixRate_; }  // frames per second of the loopback mix; 0 without one
    // Mixes the next out.size() / kMixChannels frames of everything playing into `out`
    // (16-bit, clamped to full scale). Without a loopback mix `out` gets silence.
    void RenderMix(std::span<std::int16_t> out);

    // The clip in the WAV file at `path`, loaded once and then shared. nullptr, with one log
    // line, when the file is missing or unreadable (never throws).
    std::shared_ptr<AudioClip> LoadClip(const std::string& path);
    // Drops cached clips that nothing outside the cache uses; returns how many.
    int ReleaseUnusedClips();
    int cachedClipCount() const { return static_cast<int>(cache_.size()); }

    // Used by AudioSource. `owner` keys its voices; pitch > 0, volume in [0, 1]; a one-shot's
    // gain is volume x volumeScale (clamped to 1).
    void Play(const AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float pitch, float volume, bool loop);
    void PlayOneShot(const AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float pitch, float volume,
                     float volumeScale);
    // Applies the owner's settings to every voice it has sounding: pitch and volume to its own
    // clip and its one-shots, loop to its own clip.
    void Update(const AudioSource& owner, float pitch, float volume, bool loop);
    // Stops the owner's clip and its one-shots.
    void Stop(const AudioSource& owner);
    // `owner` is going away: stops its own clip and gives back every voice it has; its
    // one-shots still sounding go on, ownerless, to their end.
    void Forget(const AudioSource& owner);

    // What OpenAL itself reports (always 0 / false when silent): used to check the real output.
    // While the player is away every playing voice holds where it is, and goes on from there
    // when the game resumes; nothing new is started in between (no frame steps).
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    bool OutputPlaying(const AudioSource& owner) const;  // the owner's own clip
    int outputsPlaying() const;                          // pool sources in the playing state

    // The run's last plays as the game records them (the sound players write it); kept here
    // because the device lives as long as the engine, across every scene load.
    PlayLog& playLog() { return playLog_; }
    const PlayLog& playLog() const { return playLog_; }

private:
    struct Voice {
        unsigned source = 0;                // OpenAL source name
        const AudioSource* owner = nullptr;  // nullptr: free, or a one-shot whose source is gone
        bool own = false;                    // the owner's own clip (else a one-shot)
        float volumeScale = 1.0f;            // a one-shot's share of the owner's volume
        long long started = 0;               // start order, for giving way
        std::shared_ptr<AudioClip> clip;     // keeps the buffer alive while attached
    };

    void MakeVoices();
    void DropVoices();
    Voice* OwnVoice(const AudioSource& owner);
    const Voice* OwnVoice(const AudioSource& owner) const;
    Voice* FreeVoice();
    bool Start(Voice& v, const std::shared_ptr<AudioClip>& clip, float pitch, float gain, bool loop);
    void Halt(Voice& v);
    bool Busy(const Voice& v) const;
    void Note(const std::shared_ptr<AudioClip>& clip, float pitch);

    std::shared_ptr<AlContext> context_;
    Log& log_;
    Counters counters_;
    std::vector<Voice> voices_;
    long long startSerial_ = 0;
    bool warnedFull_ = false;
    bool paused_ = false;
    int mixRate_ = 0;
    std::vector<float> mix_;  // the float block OpenAL renders into; grown once, then reused
    std::map<std::string, std::shared_ptr<AudioClip>> cache_;
    PlayLog playLog_;
};

}  // namespace hh
