// The sound output: an OpenAL device and context (opened once, closed with the device), a pool
// of OpenAL sources reserved up front (the object-pool pattern: nothing is allocated while the
// game plays), and the cache of loaded clips.
//
// A silent device (headless, --mute, tests, or no sound hardware) accepts every call and keeps
// the same books (the counters below, the clip cache) but makes no OpenAL call at all. Audio
// sources keep their own play state from frame ticks, so a game behaves the same either way.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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

    // The clip in the WAV file at `path`, loaded once and then shared. nullptr, with one log
    // line, when the file is missing or unreadable (never throws).
    std::shared_ptr<AudioClip> LoadClip(const std::string& path);
    // Drops cached clips that nothing outside the cache uses; returns how many.
    int ReleaseUnusedClips();
    int cachedClipCount() const { return static_cast<int>(cache_.size()); }

    // Used by AudioSource. `owner` keys its voices; pitch > 0, volume in [0, 1].
    void Play(const AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float pitch, float volume, bool loop);
    void PlayOneShot(const AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float pitch, float volume);
    // Applies changed settings to the owner's own voice while it plays.
    void Update(const AudioSource& owner, float pitch, float volume, bool loop);
    // Stops the owner's clip and its one-shots.
    void Stop(const AudioSource& owner);
    // Stops and gives back every voice of `owner` (it is going away).
    void Forget(const AudioSource& owner);

    // What OpenAL itself reports (always 0 / false when silent): used to check the real output.
    bool OutputPlaying(const AudioSource& owner) const;  // the owner's own clip
    int outputsPlaying() const;                          // pool sources in the playing state

private:
    struct Voice {
        unsigned source = 0;                // OpenAL source name
        const AudioSource* owner = nullptr;  // nullptr: free
        bool own = false;                    // the owner's own clip (else a one-shot)
        long long started = 0;               // start order, for giving way
        std::shared_ptr<AudioClip> clip;     // keeps the buffer alive while attached
    };

    Voice* OwnVoice(const AudioSource& owner);
    const Voice* OwnVoice(const AudioSource& owner) const;
    Voice* FreeVoice();
    bool Start(Voice& v, const std::shared_ptr<AudioClip>& clip, float pitch, float volume, bool loop);
    void Halt(Voice& v);
    bool Busy(const Voice& v) const;
    void Note(const std::shared_ptr<AudioClip>& clip, float pitch);

    std::shared_ptr<AlContext> context_;
    Log& log_;
    Counters counters_;
    std::vector<Voice> voices_;
    long long startSerial_ = 0;
    bool warnedFull_ = false;
    std::map<std::string, std::shared_ptr<AudioClip>> cache_;
};

}  // namespace hh
