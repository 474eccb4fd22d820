// --audio-out: the real binary writes what the game plays, mixed, into a WAV file whose
// moments are frames / 60; a path it cannot write stops the run before it starts; and the
// writer never leaves a half-written file in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/wav_writer.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;  // 735 per channel

// A 16-bit PCM WAV file as read back: its header fields and its samples.
struct Wav {
    bool canonical = false;  // "RIFF" size, "WAVE", a 16-byte PCM "fmt ", then "data" to the end
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t U32(const std::string& b, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

std::uint16_t U16(const std::string& b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

Wav ReadWav(const std::string& path) {
    const std::string b = test::ReadFile(path);
    Wav w;
    if (b.size() < 44) return w;
    w.format = U16(b, 20);
    w.channels = U16(b, 22);
    w.rate = static_cast<int>(U32(b, 24));
    w.bits = U16(b, 34);
    const std::uint32_t data = U32(b, 40);
    w.canonical = b.compare(0, 4, "RIFF") == 0 && U32(b, 4) == b.size() - 8 && b.compare(8, 8, "WAVEfmt ") == 0 &&
                  U32(b, 16) == 16 && U32(b, 28) == static_cast<std::uint32_t>(w.rate * w.channels * 2) &&
                  b.compare(36, 4, "data") == 0 && data == b.size() - 44;
    w.samples.resize((b.size() - 44) / 2);
    std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);  // little-endian host
    return w;
}

// Index of the first sample (both channels counted) at or after `from` that is not 0.
size_t FirstSound(const Wav& w, size_t from) {
    for (size_t i = from; i < w.samples.size(); ++i)
        if (w.samples[i] != 0) return i;
    return w.samples.size();
}

double Rms(const Wav& w, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to && i < w.samples.size(); ++i) sum += static_cast<double>(w.samples[i]) * w.samples[i];
    return std::sqrt(sum / static_cast<double>(to - from)) / 32767.0;
}

TEST(AudioOut, AReplayIsWrittenAsAStereoWavWithEachFrameAt1Over60Seconds) {
    test::TempDir dir;
    const std::string wav = dir.File("out.wav");
    std::ofstream(dir.File("replay.txt")) << "30 touch 0.5 0.2\n";
    const int frames = 120;
    const test::GameRun run = test::RunGameBinary({"--headless", "--seed", "1", "--frames", std::to_string(frames), "--data-dir",
                                                   dir.File("data"), "--replay", dir.File("replay.txt"), "--audio-out", wav,
                                                   "--state", dir.File("state.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Wav w = ReadWav(wav);
    ASSERT_TRUE(w.canonical);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, kRate);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.samples.size(), static_cast<size_t>(frames * kFrameSamples * 2)) << "frames / 60 s";

    // The leap of frame 30 grunts: silence before 30 / 60 s, the grunt from then on.
    const nlohmann::json state = nlohmann::json::parse(test::ReadFile(dir.File("state.json")));
    const nlohmann::json& grunt = state["sound"]["played"].at(0);
    EXPECT_EQ(grunt["op"], "PlayGrunt");
    EXPECT_EQ(grunt["frame"], 30);
    EXPECT_EQ(grunt["pitch"], 1.5);
    const size_t leap = 30 * kFrameSamples * 2;
    const size_t first = FirstSound(w, 0);
    EXPECT_GE(first, leap);
    EXPECT_LT(first, leap + 2 * 20) << "within the clip's own fade-in of the frame's first sample";
    EXPECT_GT(Rms(w, leap, leap + kRate / 5 * 2), 0.05) << "a grunt is loud";
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(AudioOut, APathThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    test::TempDir dir;
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {dir.File("no-such-folder/out.wav"), "handhold: cannot write the audio file: " + dir.File("no-such-folder/out.wav") + ": No such file or directory\n"},
        {dir.path(), "handhold: cannot write the audio file: " + dir.path() + ": is a folder\n"},
        {"", "handhold: --audio-out needs a file name\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string data = dir.File("data");
        const test::GameRun run = test::RunGameBinary({"--headless", "--frames", "5", "--data-dir", data, "--audio-out", c.path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.says);
        EXPECT_FALSE(std::filesystem::exists(data)) << "the engine never started";
    }
}

TEST(WavFile, IsPutInPlaceWholeOnlyWhenFinished) {
    test::TempDir dir;
    const std::string path = dir.File("mix.wav");
    std::ofstream(path) << "the old file";
    const std::vector<std::int16_t> block(2 * kFrameSamples, 1234);
    std::string error;
    {
        const std::unique_ptr<WavWriter> dropped = WavWriter::Create(path, kRate, 2, error);
        ASSERT_NE(dropped, nullptr) << error;
        ASSERT_TRUE(dropped->Write(block, error)) << error;
    }  // a run that ended without finishing (a crash, an error)
    EXPECT_EQ(test::ReadFile(path), "the old file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";

    const std::unique_ptr<WavWriter> writer = WavWriter::Create(path, kRate, 2, error);
    ASSERT_NE(writer, nullptr) << error;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer->Write(block, error)) << error;
    EXPECT_EQ(test::ReadFile(path), "the old file") << "not yet";
    ASSERT_TRUE(writer->Finish(error)) << error;
    const Wav w = ReadWav(path);
    EXPECT_TRUE(w.canonical);
    EXPECT_EQ(writer->framesWritten(), 3 * kFrameSamples);
    ASSERT_EQ(w.samples.size(), 3u * block.size());
    EXPECT_EQ(w.samples.back(), 1234);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace hh
