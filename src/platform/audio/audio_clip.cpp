/*
 * Turns a WAV file into 16-bit samples in memory and, on demand, into an OpenAL buffer. Loading
 * checks the file, has SDL decode it, converts the result to native 16-bit mono or stereo and
 * hands it to the constructor. The samples stay in the clip after upload, so a buffer can be made
 * again in another context. At most one buffer exists at a time, and the clip shares ownership of
 * its context until that buffer is deleted.
 */
#include "platform/audio/audio_clip.hpp"

#include <AL/al.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/audio/al_context.hpp"

namespace hh {

namespace {

struct WavFree {
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(sampleRate, 1)),
      channels_(std::clamp(channels, 1, 2)),
      samples_(std::move(samples)) {
    // A trailing partial frame is cut: 7 stereo samples become 6, which is 3 frames.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));  // whole frames
}

AudioClip::~AudioClip() { ReleaseBuffer(); }

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return nullptr;
    }
    // Decoding needs no SDL_Init: the WAV reader and the converter are plain functions.
    SDL_AudioSpec wav{};
    Uint8* raw = nullptr;
    Uint32 rawLength = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1, &wav, &raw, &rawLength) == nullptr) {
        error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Owned from here on, so each return below frees SDL's block.
    const std::unique_ptr<Uint8, WavFree> owned(raw);
    if (wav.channels == 0 || wav.freq <= 0) {
        error = "a WAV file with no channels or no sample rate";
        return nullptr;
    }
    const int channels = wav.channels == 1 ? 1 : 2;
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, so only the sample format and channel count change,
    // never the frame count.
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, static_cast<Uint8>(channels), wav.freq) < 0) {
        error = std::string("an unsupported WAV sample format (") + SDL_GetError() + ")";
        return nullptr;
    }
    // The converter works in place in a buffer len_mult times the input.
    std::vector<Uint8> work(static_cast<size_t>(rawLength) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), raw, rawLength);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(rawLength);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
        error = std::string("cannot convert the samples (") + SDL_GetError() + ")";
        return nullptr;
    }
    // 1000 bytes of 8-bit mono convert to 2000 bytes, giving 1000 samples; with no conversion
    // needed, the copied input is used as it is.
    const size_t bytes = cvt.needed != 0 ? static_cast<size_t>(cvt.len_cvt) : rawLength;
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    return std::make_shared<AudioClip>(std::filesystem::path(path).stem().string(), wav.freq, channels, std::move(samples));
}

unsigned AudioClip::BufferIn(const std::shared_ptr<AlContext>& context) {
    if (buffer_ != 0 && bufferContext_ == context) return buffer_;
    ReleaseBuffer();
    // Must follow the release, which makes the old context current and may destroy it.
    context->MakeCurrent();
    alGetError();  // clear a stale error so the checks below see only ours
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(name, format, samples_.data(), static_cast<ALsizei>(samples_.size() * sizeof(std::int16_t)), sampleRate_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        return 0;
    }
    // Recorded only on success, so after a failure buffer_ is still 0 and the next call tries
    // again.
    buffer_ = name;
    bufferContext_ = context;
    return buffer_;
}

void AudioClip::ReleaseBuffer() {
    if (buffer_ == 0) return;
    // No source still holds it: the device keeps each clip it plays alive until the source
    // that played it has let go of the buffer.
    bufferContext_->MakeCurrent();
    const ALuint name = buffer_;
    alDeleteBuffers(1, &name);
    buffer_ = 0;
    // Comes after the delete, since this may be the last reference and close the context.
    bufferContext_.reset();
}

}  // namespace hh
