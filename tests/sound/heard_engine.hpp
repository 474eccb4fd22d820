// The game's sound as it is heard: an engine whose audio goes into OpenAL Soft's loopback
// device, the mix rendered one frame's worth (1/60 s: 735 stereo frames at 44100 Hz) before
// each step, exactly as --audio-out does, and kept whole for the test to measure. A sound
// played during frame F (or by the test after Run has reached frame F) starts at F / 60 s and
// is heard kLookAhead later.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "support/temp_dir.hpp"

namespace hh {
class AudioClip;
}

namespace hh::test {

class HeardEngine {
public:
    static constexpr int kRate = 44100;
    static constexpr int kBlock = kRate / 60;  // frames of sound per game frame
    // The output limiter's look-ahead (1 ms in OpenAL Soft): a sound started at t is heard from
    // t + kLookAhead on.
    static constexpr int kLookAheadFrames = 44;
    static constexpr double kLookAhead = static_cast<double>(kLookAheadFrames) / kRate;

    explicit HeardEngine(std::uint64_t seed = 1);

    TempDir dir;
    Engine engine;
    std::string mixError;  // why the loopback mix could not be opened; empty when it is open

    // Steps `frames` frames, rendering each frame's block of sound first.
    void Run(int frames);
    // A tap at pixel (x, y) in the next frame, then that frame.
    void TapAndStep(Vec2 pixels);
    // Boots the real game: "Boot", then "Main" set up and ready to climb.
    void BootGame();

    // Seconds of sound rendered so far.
    double seconds() const { return static_cast<double>(heard_.size() / 2) / kRate; }
    // Root mean square of both channels over [from, to) seconds, full scale 1.
    double Rms(double from, double to) const;
    // Largest |sample| over [from, to) seconds, in 16-bit units.
    int Peak(double from, double to) const;
    // The left channel at `t` seconds, in 16-bit units.
    int At(double t) const;
    // Seconds from `from` until the left channel's magnitude stays below `threshold` for good
    // (up to what has been rendered): how long a sound starting at `from` lasts.
    double SoundingFor(double from, int threshold) const;

private:
    size_t Index(double t) const;

    std::vector<std::int16_t> heard_;  // stereo, interleaved
    std::vector<std::int16_t> block_;
};

// A clip holding one constant level for `seconds` at 44100 Hz, mono. Through the mixer a level
// clip is a plateau whose height says which clips sound together (levels that are sums of
// distinct powers of two tell apart every mix) and whose width says the pitch it played at.
std::shared_ptr<AudioClip> LevelClip(const std::string& name, int level, double seconds);

}  // namespace hh::test
