// The clips of assets/sound as a phone's speaker plays them: each carries its character above
// 400 Hz (which is all such a speaker plays), the voices and the thuds share one loudness, and
// the party's fanfare ends before the next dancer's begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/asset_root.hpp"
#include "sound/sound_manager.hpp"
#include "winparty/party_fixture.hpp"

namespace hh {
namespace {

// Loudness: the RMS over the whole clip (the clips are trimmed to their sounding part), in
// dBFS with full scale 32768, as `sox CLIP -n stats` gives it ("RMS lev dB").
double RmsDb(const std::vector<double>& samples) {
    double sum = 0.0;
    for (const double s : samples) sum += s * s;
    return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

// A two-pole Butterworth high-pass at `hz` (the audio cookbook's biquad, Q = 1/sqrt 2): the
// filter of `sox CLIP -n highpass 400 stats`.
std::vector<double> HighPass(const std::vector<double>& in, double hz, double rate) {
    constexpr double q = std::numbers::sqrt2 / 2.0;
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> out(in.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const double y = b0 * in[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = in[i], y2 = y1, y1 = y;
        out[i] = y;
    }
    return out;
}

enum class Kind { kVoice, kThud, kOther };

struct Measured {
    double rmsDb = 0;    // loudness
    double peakDb = 0;   // largest sample, dBFS
    double above400 = 0; // dB of the energy above 400 Hz under the whole energy (<= 0)
};

Measured Measure(const AudioClip& clip) {
    std::vector<double> samples;
    for (const std::int16_t s : clip.samples()) samples.push_back(s / 32768.0);
    Measured m;
    m.rmsDb = RmsDb(samples);
    double peak = 0.0;
    for (const double s : samples) peak = std::max(peak, std::abs(s));
    m.peakDb = 20.0 * std::log10(peak);
    m.above400 = RmsDb(HighPass(samples, 400.0, clip.sampleRate())) - m.rmsDb;
    return m;
}

TEST(SoundClips, EachCarriesItsCharacterAbove400HzAndVoicesAndThudsShareOneLoudness) {
    const struct {
        const char* name;
        Kind kind;
    } clips[] = {
        {"grunt_1", Kind::kVoice},  {"grunt_2", Kind::kVoice},  {"grunt_3", Kind::kVoice},  {"grunt_4", Kind::kVoice},
        {"grunt_5", Kind::kVoice},  {"grunt_6", Kind::kVoice},  {"scream_1", Kind::kVoice}, {"scream_2", Kind::kVoice},
        {"scream_3", Kind::kVoice}, {"scream_4", Kind::kVoice}, {"death_1", Kind::kVoice},  {"death_2", Kind::kVoice},
        {"death_3", Kind::kVoice},  {"grab_1", Kind::kThud},    {"grab_2", Kind::kThud},    {"grab_3", Kind::kThud},
        {"bounce_1", Kind::kThud},  {"bounce_2", Kind::kThud},  {"click", Kind::kThud},     {"click_2", Kind::kThud},
        {"win", Kind::kOther},      {"unlock", Kind::kOther},   {"party_loop", Kind::kOther},
    };
    double loudest = -1e9, quietest = 1e9;
    std::string loudestName, quietestName;
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::shared_ptr<AudioClip> clip = AudioClip::LoadWav(AssetPath(std::string("sound/") + c.name + ".wav"), error);
        ASSERT_NE(clip, nullptr) << error;
        const Measured m = Measure(*clip);
        EXPECT_GE(m.above400, -12.0) << "RMS " << m.rmsDb << " dBFS, above 400 Hz " << m.above400 << " dB";
        EXPECT_LE(m.peakDb, -0.99) << "peaks at -1 dBFS or under";
        if (c.kind == Kind::kOther) continue;
        if (m.rmsDb > loudest) loudest = m.rmsDb, loudestName = c.name;
        if (m.rmsDb < quietest) quietest = m.rmsDb, quietestName = c.name;
    }
    EXPECT_LE(loudest - quietest, 4.0) << "voices and thuds from " << quietestName << " (" << quietest << " dBFS RMS) to "
                                       << loudestName << " (" << loudest << ")";
}

TEST(SoundClips, ThePartysFanfareEndsBeforeTheNextDancerArrivesWithItsOwn) {
    test::RealParty party;
    const SoundManager* sound = SoundManager::instance;
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->winSound, nullptr);
    const WinControl& control = party.control();
    ASSERT_GT(control.displaySpeed, 0.0f);
    // Each arrival restarts the fanfare (PlayWin stops what the source plays), at its pitch.
    EXPECT_LT(sound->winSound->length() / SoundManager::kWinPitch, 1.0f / control.displaySpeed);
}

}  // namespace
}  // namespace hh
