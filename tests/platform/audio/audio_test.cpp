// Audio: WAV decoding, the clip cache, audio sources in silent mode, and the real OpenAL path
// through OpenAL Soft's "null" output (a device that mixes but needs no hardware).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "support/scene_test.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::SceneTest;
using test::TempDir;

// Writes a canonical WAV file: format 1 (integer PCM) or 3 (float), little-endian.
void WriteWav(const std::string& path, int format, int bits, int channels, int rate, const std::vector<std::uint8_t>& data) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    const int blockAlign = channels * bits / 8;
    f.write("RIFF", 4);
    u32(36 + static_cast<std::uint32_t>(data.size()));
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(static_cast<std::uint16_t>(format));
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * blockAlign));
    u16(static_cast<std::uint16_t>(blockAlign));
    u16(static_cast<std::uint16_t>(bits));
    f.write("data", 4);
    u32(static_cast<std::uint32_t>(data.size()));
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// A 16-bit mono tone of `seconds` (a square wave, loud enough to be a real sound).
void WriteTone(const std::string& path, float seconds, int rate = 8000) {
    std::vector<std::uint8_t> data;
    const int frames = static_cast<int>(seconds * static_cast<float>(rate));
    for (int i = 0; i < frames; ++i) {
        const std::int16_t v = (i / 20) % 2 == 0 ? 8000 : -8000;
        data.push_back(static_cast<std::uint8_t>(v & 0xFF));
        data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    WriteWav(path, 1, 16, 1, rate, data);
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float v : values) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

TEST(AudioClipLoad, DecodesPcmAndFloatFormatsTo16Bit) {
    struct Case {
        const char* what;
        int format, bits, channels, rate;
        std::vector<std::uint8_t> data;
        int frames;
        std::vector<int> firstSamples;  // expected 16-bit values, interleaved
    };
    const std::vector<Case> cases = {
        {"8-bit unsigned mono", 1, 8, 1, 11025, Bytes({0xC0, 0x40, 0x80, 0x80}), 4, {16384, -16384, 0}},
        {"16-bit stereo", 1, 16, 2, 22050, Bytes({0xE8, 0x03, 0x18, 0xFC, 0, 0, 0, 0}), 2, {1000, -1000, 0, 0}},
        {"32-bit float mono", 3, 32, 1, 44100, FloatBytes({0.5f, -1.0f}), 2, {16384, -32767}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("clip.wav");
        WriteWav(path, c.format, c.bits, c.channels, c.rate, c.data);
        std::string error;
        const std::shared_ptr<AudioClip> clip = AudioClip::LoadWav(path, error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->name(), "clip");
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_EQ(clip->frameCount(), c.frames);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.rate));
        for (size_t i = 0; i < c.firstSamples.size(); ++i)
            EXPECT_NEAR(clip->samples().at(i), c.firstSamples[i], 1) << "sample " << i;
    }
}

TEST(AudioClipLoad, MissingOrGarbageFileGivesNullAndOneLogLine) {
    TempDir dir;
    std::ofstream(dir.File("noise.wav"), std::ios::binary) << std::string("\x13\x37 not a wave at all \xFF\xFE", 24);
    std::ofstream(dir.File("cut.wav"), std::ios::binary) << std::string("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00", 18);
    WriteWav(dir.File("adpcm.wav"), 0x55, 16, 1, 8000, Bytes({1, 2, 3, 4}));  // MP3 in a WAV: not PCM
    Log log;
    log.SetEchoToStderr(false);
    AudioDevice audio(nullptr, log);
    for (const char* name : {"absent.wav", "noise.wav", "cut.wav", "adpcm.wav"}) {
        SCOPED_TRACE(name);
        log.Clear();
        const std::string path = dir.File(name);
        EXPECT_EQ(audio.LoadClip(path), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].rfind("audio: cannot load " + path + ": ", 0), 0u) << log.Lines()[0];
    }
    EXPECT_EQ(audio.cachedClipCount(), 0);
}

TEST(AudioClipCache, SharesClipsByPathAndReleasesOnlyUnusedOnes) {
    TempDir dir;
    WriteTone(dir.File("kept.wav"), 0.1f);
    WriteTone(dir.File("dropped.wav"), 0.1f);
    Log log;
    AudioDevice audio(nullptr, log);
    const std::shared_ptr<AudioClip> kept = audio.LoadClip(dir.File("kept.wav"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(audio.LoadClip(dir.File("kept.wav")), kept);
    const AudioClip* dropped = audio.LoadClip(dir.File("dropped.wav")).get();
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(audio.cachedClipCount(), 2);

    EXPECT_EQ(audio.ReleaseUnusedClips(), 1);
    EXPECT_EQ(audio.cachedClipCount(), 1);
    EXPECT_EQ(audio.LoadClip(dir.File("kept.wav")), kept);  // still the same clip
    EXPECT_EQ(audio.ReleaseUnusedClips(), 0);
}

// A scene with one audio source and two clips made in memory.
struct SourceScene {
    SceneTest t;
    AudioSource* source = nullptr;
    SceneObject* object = nullptr;
    // 0.5 s and 1 s at 1000 frames per second.
    std::shared_ptr<AudioClip> half = std::make_shared<AudioClip>("half", 1000, 1, std::vector<std::int16_t>(500));
    std::shared_ptr<AudioClip> second = std::make_shared<AudioClip>("second", 1000, 1, std::vector<std::int16_t>(1000));

    SourceScene() {
        t.engine.RegisterScene("S", [this](Engine& e) {
            object = &e.CreateObject("Sound");
            source = &object->AddComponent<AudioSource>();
            source->clip = half;
        });
        t.engine.LoadSceneNow("S");
        t.Run(1);
    }
    const AudioDevice::Counters& counters() { return t.engine.audio().counters(); }
};

TEST(AudioSourceSilent, PlayRunsForTheClipLengthAtItsPitchAndStopEndsIt) {
    SourceScene s;
    ASSERT_TRUE(s.t.engine.audio().silent());
    s.source->pitch = 2.0f;  // 0.5 s of clip lasts 0.25 s: 15 frames
    s.source->Play();
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_EQ(s.counters().plays, 1);
    EXPECT_EQ(s.counters().lastClip, "half");
    EXPECT_FLOAT_EQ(s.counters().lastPitch, 2.0f);
    s.t.Run(14);
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->time(), 14.0f / 60.0f * 2.0f, 1e-4f);
    s.t.Run(1);
    EXPECT_FALSE(s.source->isPlaying());

    s.source->Play();
    s.t.Run(10);
    s.source->Play();  // restarts from the beginning
    EXPECT_FLOAT_EQ(s.source->time(), 0.0f);
    s.source->Stop();
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_EQ(s.counters().plays, 3);
    EXPECT_EQ(s.counters().stops, 1);

    s.source->loop = true;
    s.source->Play();
    s.t.Run(125);  // 125 / 30 s of clip: eight times round the 0.5 s clip and 1/6 s into the ninth
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->time(), 1.0f / 6.0f, 1e-3f);
}

TEST(AudioSourceSilent, OneShotsOverlapKeepTheClipAndStopWithTheSource) {
    SourceScene s;
    s.source->Play();
    s.source->PlayOneShot(s.second);
    s.source->PlayOneShot(s.half, 0.5f);
    EXPECT_EQ(s.source->clip, s.half);  // one-shots leave the clip alone
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_EQ(s.source->oneShotsPlaying(), 2);
    EXPECT_EQ(s.counters().oneShots, 2);
    EXPECT_EQ(s.counters().lastClip, "half");
    s.t.Run(31);  // past 0.5 s: the short one-shot is over, the long one still sounds
    EXPECT_EQ(s.source->oneShotsPlaying(), 1);
    EXPECT_FALSE(s.source->isPlaying());
    s.source->Stop();
    EXPECT_EQ(s.source->oneShotsPlaying(), 0);

    s.source->PlayOneShot(s.second);
    s.source->PlayOneShot(nullptr);  // nothing to play: ignored
    EXPECT_EQ(s.source->oneShotsPlaying(), 1);
    EXPECT_EQ(s.counters().oneShots, 3);
}

TEST(AudioSourceSilent, FallsQuietWhenItsObjectGoesInactiveAndCannotPlayThen) {
    SourceScene s;
    s.source->Play();
    s.source->PlayOneShot(s.second);
    s.object->SetActive(false);
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_EQ(s.source->oneShotsPlaying(), 0);
    s.source->Play();
    s.source->PlayOneShot(s.second);
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_EQ(s.counters().plays, 1);
    s.object->SetActive(true);
    s.source->Play();
    EXPECT_TRUE(s.source->isPlaying());
    s.object->Destroy();
    s.t.Run(1);  // destroyed while playing: nothing left behind
    EXPECT_EQ(s.t.engine.FindComponent<AudioSource>(), nullptr);
}

TEST(AudioDeviceFallback, NoOutputMeansOneLogLineAndSilence) {
    // A fresh process, so OpenAL reads a driver list that names no real output.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            Log log;
            log.SetEchoToStderr(false);
            const std::unique_ptr<AudioDevice> audio = AudioDevice::Create(false, log);
            const bool ok = audio->silent() && log.Lines().size() == 1 &&
                            log.Lines()[0].rfind("audio: no sound device (", 0) == 0 &&
                            log.Lines()[0].ends_with("); running silent");
            std::fprintf(stderr, "%s\n", log.Lines().empty() ? "(no log line)" : log.Lines()[0].c_str());
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "running silent");
    GTEST_FLAG_SET(death_test_style, style);
}

// The real output: OpenAL Soft's null backend mixes on its own clock with no hardware.
class AudioOpenAl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("ALSOFT_DRIVERS", "null", 1); }

    TempDir dir;
    Engine engine{[&] {
        EngineConfig cfg = test::QuietConfig(dir.path());
        cfg.silent = false;
        return cfg;
    }()};
};

TEST_F(AudioOpenAl, PlayAndOneShotsReallyPlayOnOpenAlSources) {
    AudioDevice& audio = engine.audio();
    ASSERT_FALSE(audio.silent()) << (engine.log().Lines().empty() ? "" : engine.log().Lines().back());
    WriteTone(dir.File("tone.wav"), 2.0f);
    WriteTone(dir.File("blip.wav"), 2.0f);
    std::shared_ptr<AudioClip> tone = audio.LoadClip(dir.File("tone.wav"));
    ASSERT_NE(tone, nullptr);

    AudioSource* source = nullptr;
    engine.RegisterScene("S", [&](Engine& e) {
        source = &e.CreateObject("Sound").AddComponent<AudioSource>();
        source->clip = tone;
    });
    engine.LoadSceneNow("S");
    source->Play();
    EXPECT_TRUE(tone->hasBuffer());
    EXPECT_TRUE(audio.OutputPlaying(*source));
    source->PlayOneShot(audio.LoadClip(dir.File("blip.wav")));
    EXPECT_EQ(audio.outputsPlaying(), 2);
    source->Stop();
    EXPECT_FALSE(audio.OutputPlaying(*source));
    EXPECT_EQ(audio.outputsPlaying(), 0);

    // More one-shots than the pool has sources: the oldest give way, nothing breaks.
    for (int i = 0; i < AudioDevice::kPoolSize + 4; ++i) source->PlayOneShot(tone);
    EXPECT_EQ(audio.outputsPlaying(), AudioDevice::kPoolSize - 1);  // one source is the clip's own
    source->Stop();

    // A clip dropped from the cache while held elsewhere keeps its buffer until let go.
    source->clip.reset();
    tone.reset();
    EXPECT_EQ(audio.ReleaseUnusedClips(), 2);
    EXPECT_EQ(audio.cachedClipCount(), 0);

    // A new scene destroys the playing source: its sounds end with it.
    source->clip = audio.LoadClip(dir.File("tone.wav"));
    source->loop = true;
    source->Play();
    EXPECT_EQ(audio.outputsPlaying(), 1);
    engine.RegisterScene("Empty", [](Engine&) {});
    engine.LoadSceneNow("Empty");
    EXPECT_EQ(audio.outputsPlaying(), 0);
}

TEST_F(AudioOpenAl, ClipHeldPastItsEngineStillReleasesItsBuffer) {
    WriteTone(dir.File("tone.wav"), 0.2f);
    std::shared_ptr<AudioClip> clip;
    {
        TempDir other;
        EngineConfig cfg = test::QuietConfig(other.path());
        cfg.silent = false;
        Engine second(cfg);
        clip = second.audio().LoadClip(dir.File("tone.wav"));
        ASSERT_NE(clip, nullptr);
        second.RegisterScene("S", [&](Engine& e) { e.CreateObject("Sound").AddComponent<AudioSource>().clip = clip; });
        second.LoadSceneNow("S");
        second.FindComponent<AudioSource>()->Play();
        EXPECT_EQ(second.audio().outputsPlaying(), 1);
        EXPECT_EQ(engine.audio().outputsPlaying(), 0);  // each engine has its own context
    }
    // The clip keeps its buffer's context open; deleting the buffer now must be clean.
    EXPECT_TRUE(clip->hasBuffer());
    clip.reset();
}

}  // namespace
}  // namespace hh
