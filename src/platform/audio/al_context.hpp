// The OpenAL output device and its context, opened together and closed together (RAII).
// Shared: the audio device holds it, and so does every clip buffer made in it, so that the
// context outlives the last buffer even when a clip outlives the audio device.
//
// Two kinds of device: the default output (speakers), mixed by OpenAL on its own clock, and a
// loopback device (ALC_SOFT_loopback), which plays nowhere and mixes only when asked to render
// a block of samples: the game renders one block a frame, so the mix follows the simulation
// sample for sample, headless too.
#pragma once

#include <memory>
#include <span>
#include <string>

namespace hh {

class AlContext {
public:
    // The gain of the whole mix (the listener's), the same on every output. Each clip is made
    // as loud as a clip may be (assets/make_sounds.sh), and a grunt, a grab and a wall bounce
    // can start in the same frame: this headroom keeps such a pile-up under -1 dBFS (see
    // scripts/mix_peaks.py), and the output limiter catches whatever goes past full scale.
    static constexpr float kMasterGain = 0.8f;

    // Opens the default output device and a context on it. nullptr, with `error` saying why,
    // when there is no device or no context can be made.
    static std::shared_ptr<AlContext> Open(std::string& error);
    // Opens a loopback device mixing stereo at `sampleRate` frames per second, and a context on
    // it. nullptr, with `error` set, when OpenAL has no loopback or refuses the format.
    static std::shared_ptr<AlContext> OpenLoopback(int sampleRate, std::string& error);

    struct Handles;  // the OpenAL handles, known only to the .cpp
    AlContext(std::unique_ptr<Handles> handles, std::string deviceName);
    ~AlContext();
    AlContext(const AlContext&) = delete;
    AlContext& operator=(const AlContext&) = delete;

    // Every OpenAL call about this context's sources and buffers runs after this.
    void MakeCurrent() const;
    const std::string& deviceName() const { return deviceName_; }

    // Loopback only: mixes the next out.size() / 2 stereo frames (left, right interleaved,
    // full scale at +-1). A device that is not a loopback fills `out` with silence.
    bool loopback() const;
    void Render(std::span<float> out) const;

private:
    std::unique_ptr<Handles> handles_;
    std::string deviceName_;
};

}  // namespace hh
