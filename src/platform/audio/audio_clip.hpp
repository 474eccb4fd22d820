// A sound clip: 16-bit PCM samples, mono or stereo, interleaved, kept in memory. The OpenAL
// buffer that plays them is made lazily by the audio device the first time the clip is played
// through a real output, and is released with the clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hh {

class AlContext;

class AudioClip {
public:
    // Decodes a WAV file (any PCM or float format SDL reads) into 16-bit samples with one or two
    // channels (more are mixed down to two). nullptr, with `error` set, when the file is missing
    // or is not a WAV it can read.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string& error);

    // A clip from samples already in memory. `samples` holds `channels` (1 or 2) values per frame.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without folder and extension ("grunt3"), or the name given.
    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }  // frames per second
    int channels() const { return channels_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    int frameCount() const { return static_cast<int>(samples_.size()) / channels_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }

    // The OpenAL buffer name holding these samples in `context`, made on first use; 0 when it
    // cannot be made. Called by the audio device only.
    unsigned BufferIn(const std::shared_ptr<AlContext>& context);
    bool hasBuffer() const { return buffer_ != 0; }

private:
    void ReleaseBuffer();

    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
    unsigned buffer_ = 0;                     // OpenAL buffer name; 0 until played for real
    std::shared_ptr<AlContext> bufferContext_;  // keeps the buffer's context alive
};

}  // namespace hh
