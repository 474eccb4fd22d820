// --audio-out: the real binary writes what the game plays, mixed, into a WAV file whose
// moments are frames / 60; a path it cannot write stops the run before it starts; and the
// writer never leaves a half-written file in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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
    EXPECT_LT(first, leap + 2 * (44 + 20)) << "within the output limiter's 1 ms look-ahead and the clip's own "
                                              "fade-in of the frame's first sample";
    EXPECT_GT(Rms(w, leap, leap + kRate / 5 * 2), 0.05) << "a grunt is loud";
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// One headless run of the game binary (seed 1) on `replay`, heard through --audio-out.
struct HeardRun {
    Wav mix;
    nlohmann::json state;
};

HeardRun PlayHeard(const test::TempDir& dir, const std::string& name, const std::string& replay, int frames) {
    std::ofstream(dir.File(name + ".txt")) << replay;
    const test::GameRun run = test::RunGameBinary({"--headless", "--seed", "1", "--frames", std::to_string(frames),
                                                   "--data-dir", dir.File(name), "--replay", dir.File(name + ".txt"),
                                                   "--audio-out", dir.File(name + ".wav"), "--state", dir.File(name + ".json")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return {ReadWav(dir.File(name + ".wav")), nlohmann::json::parse(test::ReadFile(dir.File(name + ".json")), nullptr, false)};
}

// The frames of the plays of `op` in the run's sound.played.
std::vector<long long> PlayFrames(const nlohmann::json& state, const std::string& op) {
    std::vector<long long> out;
    for (const nlohmann::json& p : state["sound"]["played"])
        if (p["op"] == op) out.push_back(p["frame"].get<long long>());
    return out;
}

// Leaps at bad moments until the climber falls to the floor and dies (seed 1), then the death
// panel's restart pressed every 20 frames from 400 (it shows by then), and one leap after.
std::string DeathRestartLeap() {
    std::string replay;
    for (int f = 30; f <= 330; f += 60) replay += std::to_string(f) + " touch 0.5 0.2\n";
    for (int f = 400; f <= 600; f += 20) replay += std::to_string(f) + " button buttonDie\n";
    return replay + "650 touch 0.5 0.2\n";
}

TEST(AudioOut, AClickWhoseButtonReloadsTheSceneIsHeardWhole) {
    test::TempDir dir;
    // The menu's click reloads nothing: the click as it should sound. Then the level select,
    // and a level button, which reloads the scene.
    const HeardRun levels =
        PlayHeard(dir, "levels", "20 button buttonMenu\n40 button buttonLevelSelect\n60 button level0\n", 120);
    const HeardRun restart = PlayHeard(dir, "restart", DeathRestartLeap(), 700);
    const std::vector<long long> levelClicks = PlayFrames(levels.state, "PlayClick");
    const std::vector<long long> restartClicks = PlayFrames(restart.state, "PlayClick");
    ASSERT_EQ(levelClicks.size(), 3u) << levels.state["sound"].dump();
    ASSERT_EQ(restartClicks.size(), 1u) << restart.state["sound"].dump();
    EXPECT_EQ(std::count(levels.state["log"].begin(), levels.state["log"].end(), "UI10m"), 2) << "level0 reloaded the scene";
    EXPECT_EQ(std::count(restart.state["log"].begin(), restart.state["log"].end(), "UI10m"), 2) << "the restart did";

    // A click lasts 0.06 s / 1.25, under three frames; six frames from the one it is played in
    // hold all of it, and nothing else sounds there.
    auto window = [](long long frame) {
        const size_t from = static_cast<size_t>(frame) * kFrameSamples * 2;
        return std::pair{from, from + 6 * kFrameSamples * 2};
    };
    const auto [refFrom, refTo] = window(levelClicks[0]);
    const double reference = Rms(levels.mix, refFrom, refTo);
    ASSERT_GT(reference, 0.01) << "the menu's click is heard";
    const struct {
        const char* what;
        const HeardRun& run;
        long long frame;
    } reloads[] = {{"the level button", levels, levelClicks[2]}, {"the restart", restart, restartClicks[0]}};
    for (const auto& c : reloads) {
        SCOPED_TRACE(c.what);
        const auto [from, to] = window(c.frame);
        EXPECT_NEAR(Rms(c.run.mix, from, to), reference, reference * 0.01) << "the whole click, as loud as the menu's";
        EXPECT_EQ(FirstSound(c.run.mix, from) - from, FirstSound(levels.mix, refFrom) - refFrom) << "it starts on time";
        EXPECT_EQ(Rms(c.run.mix, to, to + 4 * kFrameSamples * 2), 0.0) << "and ends where the menu's does";
    }
}

TEST(SoundState, PlayedKeepsThePlaysOfTheWholeRunAcrossSceneLoadsWithTheRunsFrames) {
    test::TempDir dir;
    const HeardRun run = PlayHeard(dir, "restart", DeathRestartLeap(), 700);
    ASSERT_TRUE(run.state.is_object());
    EXPECT_EQ(run.state["scene"], "Main");
    const nlohmann::json& played = run.state["sound"]["played"];
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), (nlohmann::json{{"frame", 30}, {"op", "PlayGrunt"}, {"clip", played.front()["clip"]},
                                              {"pitch", 1.5}, {"oneShot", true}}))
        << "the first leap, before the restart";
    EXPECT_EQ(PlayFrames(run.state, "PlayDie").size(), 1u) << "the death, before the restart";
    const std::vector<long long> clicks = PlayFrames(run.state, "PlayClick");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(PlayFrames(run.state, "PlayGrunt").back(), 650) << "the leap after it, in the reloaded scene";
    long long last = 0;
    for (const nlohmann::json& p : played) {
        EXPECT_GE(p["frame"].get<long long>(), last) << "oldest first, in the run's frames";
        last = p["frame"].get<long long>();
    }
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
