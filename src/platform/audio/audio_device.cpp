#include "platform/audio/audio_device.hpp"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/al_context.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/core/log.hpp"

namespace hh {

std::unique_ptr<AudioDevice> AudioDevice::Create(bool silent, Log& log) {
    std::shared_ptr<AlContext> context;
    if (!silent) {
        std::string error;
        context = AlContext::Open(error);
        if (!context) log.Write("audio: no sound device (" + error + "); running silent");
    }
    return std::make_unique<AudioDevice>(std::move(context), log);
}

AudioDevice::AudioDevice(std::shared_ptr<AlContext> context, Log& log) : context_(std::move(context)), log_(log) {
    MakeVoices();
    if (!silent() && voices_.empty()) {
        log_.Write("audio: no sound device (it has no free sources); running silent");
        context_.reset();
    }
}

AudioDevice::~AudioDevice() {
    DropVoices();
    // Clips (and their buffers) go after the sources; the context after the last clip.
    cache_.clear();
}

void AudioDevice::MakeVoices() {
    if (silent()) return;
    context_->MakeCurrent();
    alGetError();
    voices_.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;  // a device with fewer voices: use what it has
        // Sounds are not placed in space: every source sits on the listener.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        Voice v;
        v.source = source;
        voices_.push_back(std::move(v));
    }
}

void AudioDevice::DropVoices() {
    if (!silent()) {
        context_->MakeCurrent();
        for (const Voice& v : voices_) {
            const ALuint source = v.source;
            alDeleteSources(1, &source);  // stops it and lets go of its buffer
        }
    }
    voices_.clear();
}

bool AudioDevice::OpenLoopback(int sampleRate, std::string& error) {
    std::shared_ptr<AlContext> mix = AlContext::OpenLoopback(sampleRate, error);
    if (!mix) return false;
    DropVoices();
    context_ = std::move(mix);
    MakeVoices();
    if (voices_.empty()) {
        error = "the loopback device has no free sources";
        context_.reset();
        mixRate_ = 0;
        return false;
    }
    mixRate_ = sampleRate;
    return true;
}

bool AudioDevice::loopback() const { return context_ != nullptr && context_->loopback(); }

void AudioDevice::RenderMix(std::span<std::int16_t> out) {
    if (!loopback()) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    if (mix_.size() < out.size()) mix_.resize(out.size());
    const std::span<float> block(mix_.data(), out.size());
    context_->Render(block);
    for (size_t i = 0; i < out.size(); ++i) {
        // Overlapping sounds can add up past full scale: they clip here rather than wrap.
        const float v = std::clamp(block[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<std::int16_t>(std::lround(v));
    }
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(const std::string& path) {
    if (const auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::string error;
    std::shared_ptr<AudioClip> clip = AudioClip::LoadWav(path, error);
    if (!clip) {
        log_.Write("audio: cannot load " + path + ": " + error);
        return nullptr;
    }
    cache_.emplace(path, clip);
    return clip;
}

int AudioDevice::ReleaseUnusedClips() {
    // Voices that have finished still hold their last clip; let go of it first.
    for (Voice& v : voices_) {
        if (!v.clip || Busy(v)) continue;
        Halt(v);
        if (!v.own) v.owner = nullptr;
    }
    return static_cast<int>(std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; }));
}

void AudioDevice::Play(const AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float pitch, float volume, bool loop) {
    if (!clip) return;
    ++counters_.plays;
    Note(clip, pitch);
    if (silent()) return;
    Voice* v = OwnVoice(owner);
    if (v == nullptr) {
        v = FreeVoice();
        if (v == nullptr) return;
        v->owner = &owner;
        v->own = true;
        v->volumeScale = 1.0f;
    }
    Start(*v, clip, pitch, volume, loop);
}

void AudioDevice::PlayOneShot(const AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float pitch, float volume,
                              float volumeScale) {
    if (!clip) return;
    ++counters_.oneShots;
    Note(clip, pitch);
    if (silent()) return;
    Voice* v = FreeVoice();
    if (v == nullptr) return;
    v->owner = &owner;
    v->own = false;
    v->volumeScale = volumeScale;
    Start(*v, clip, pitch, std::clamp(volume * volumeScale, 0.0f, 1.0f), false);
}

void AudioDevice::Update(const AudioSource& owner, float pitch, float volume, bool loop) {
    if (silent()) return;
    context_->MakeCurrent();
    for (const Voice& v : voices_) {
        if (v.owner != &owner || !v.clip) continue;
        alSourcef(v.source, AL_PITCH, pitch);
        alSourcef(v.source, AL_GAIN, v.own ? volume : std::clamp(volume * v.volumeScale, 0.0f, 1.0f));
        if (v.own) alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioDevice::Stop(const AudioSource& owner) {
    ++counters_.stops;
    for (Voice& v : voices_) {
        if (v.owner != &owner) continue;
        Halt(v);
        if (!v.own) v.owner = nullptr;
    }
}

void AudioDevice::Forget(const AudioSource& owner) {
    for (Voice& v : voices_) {
        if (v.owner != &owner) continue;
        // The source's own clip goes with it; a one-shot already sounding plays to its end
        // (a button's click outlives the scene its press unloads). Ownerless, it keeps the
        // pitch and gain it had and its clip stays attached until the voice is taken again.
        if (v.own) Halt(v);
        v.owner = nullptr;
        v.own = false;
    }
}

bool AudioDevice::OutputPlaying(const AudioSource& owner) const {
    const Voice* v = OwnVoice(owner);
    return v != nullptr && Busy(*v);
}

int AudioDevice::outputsPlaying() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return Busy(v); }));
}

AudioDevice::Voice* AudioDevice::OwnVoice(const AudioSource& owner) {
    for (Voice& v : voices_)
        if (v.owner == &owner && v.own) return &v;
    return nullptr;
}

const AudioDevice::Voice* AudioDevice::OwnVoice(const AudioSource& owner) const {
    for (const Voice& v : voices_)
        if (v.owner == &owner && v.own) return &v;
    return nullptr;
}

AudioDevice::Voice* AudioDevice::FreeVoice() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (v.own) continue;  // a source's own voice is never taken from it
        if (!Busy(v)) {  // never used, finished, or stopped: ownerless or not
            Halt(v);
            v.owner = nullptr;
            return &v;
        }
        // Still sounding, its source gone or not: it gives way only when every one-shot voice
        // is busy.
        if (oldest == nullptr || v.started < oldest->started) oldest = &v;
    }
    if (oldest != nullptr) {
        Halt(*oldest);  // every one-shot voice is busy: the oldest sound gives way
        return oldest;
    }
    if (!warnedFull_) {
        warnedFull_ = true;
        log_.Write("audio: all " + std::to_string(voices_.size()) + " sources are taken by audio sources; a sound is dropped");
    }
    return nullptr;
}

bool AudioDevice::Start(Voice& v, const std::shared_ptr<AudioClip>& clip, float pitch, float gain, bool loop) {
    const ALuint buffer = clip->BufferIn(context_);
    if (buffer == 0) {
        log_.Write("audio: cannot make an OpenAL buffer for " + clip->name());
        return false;
    }
    context_->MakeCurrent();
    alSourceStop(v.source);  // a buffer cannot be swapped on a playing source
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(v.source, AL_PITCH, pitch);
    alSourcef(v.source, AL_GAIN, gain);
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(v.source);
    v.clip = clip;  // the clip played before may go now: its buffer is detached
    v.started = ++startSerial_;
    return true;
}

void AudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (silent()) return;
    context_->MakeCurrent();
    for (const Voice& v : voices_) {
        if (!v.clip) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
    }
}

void AudioDevice::Halt(Voice& v) {
    if (!v.clip) return;
    if (!silent()) {
        context_->MakeCurrent();
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
    v.clip.reset();
}

bool AudioDevice::Busy(const Voice& v) const {
    if (silent() || !v.clip) return false;
    context_->MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void AudioDevice::Note(const std::shared_ptr<AudioClip>& clip, float pitch) {
    counters_.lastClip = clip->name();
    counters_.lastPitch = pitch;
}

}  // namespace hh
