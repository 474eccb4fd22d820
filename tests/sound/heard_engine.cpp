/*
 * Runs the engine without speakers and keeps its whole mix, so that tests can measure what would
 * be heard. Each frame renders one block through the loopback and appends it to heard_; the
 * measuring methods turn seconds since the first block into positions there. Only what has been
 * run can be measured, so a test steps the engine past a moment before asking about it.
 */
#include "sound/heard_engine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "scenes/scene_list.hpp"

namespace hh::test {

namespace {

EngineConfig Config(const std::string& dataDir, std::uint64_t seed) {
    EngineConfig cfg;
    cfg.dataDir = dataDir;
    cfg.seed = seed;
    cfg.echoLog = false;
    cfg.silent = true;  // no speakers: the loopback below takes the sound
    return cfg;
}

}  // namespace

HeardEngine::HeardEngine(std::uint64_t seed)
    : engine(Config(dir.path(), seed)), block_(static_cast<size_t>(kBlock * AudioDevice::kMixChannels)) {
    engine.audio().OpenLoopback(kRate, mixError);
}

void HeardEngine::Run(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine.input().BeginFrame();
        // The block is rendered before the step, so a sound started by this step is first heard in
        // the next block.
        engine.audio().RenderMix(block_);
        heard_.insert(heard_.end(), block_.begin(), block_.end());
        engine.Step();
    }
}

void HeardEngine::TapAndStep(Vec2 pixels) {
    engine.input().BeginFrame();
    // Placed between BeginFrame and Step, so this same step handles the tap.
    engine.input().Tap(pixels);
    engine.audio().RenderMix(block_);
    heard_.insert(heard_.end(), block_.begin(), block_.end());
    engine.Step();
}

void HeardEngine::BootGame() {
    RegisterGameScenes(engine, GameSettings{});
    engine.LoadSceneNow("Boot");
    Run(2);  // boot -> "Main" at the end of frame 1 -> set-up at its start in frame 2
}

size_t HeardEngine::Index(double t) const {
    const auto frame = static_cast<long long>(std::llround(t * kRate));
    // Doubling lands on a frame's left sample. Times before 0 become 0, and times past the end
    // give the end.
    return std::min(static_cast<size_t>(std::max(frame, 0LL)) * 2, heard_.size());
}

double HeardEngine::Rms(double from, double to) const {
    const size_t a = Index(from);
    const size_t b = Index(to);
    // An empty range is silent; this also avoids dividing by zero.
    if (b <= a) return 0.0;
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(heard_[i]) * heard_[i];
    return std::sqrt(sum / static_cast<double>(b - a)) / 32767.0;
}

int HeardEngine::Peak(double from, double to) const {
    int peak = 0;
    for (size_t i = Index(from); i < Index(to); ++i) peak = std::max(peak, std::abs(static_cast<int>(heard_[i])));
    return peak;
}

int HeardEngine::At(double t) const {
    const size_t i = Index(t);
    return i < heard_.size() ? heard_[i] : 0;
}

double HeardEngine::SoundingFor(double from, int threshold) const {
    size_t last = Index(from);
    // Looks at the left channel only, and quiet gaps don't end the sound: left samples 500, 0,
    // 500, 0 at threshold 100 leave `last` 6 past the start, which is 3 frames.
    for (size_t i = Index(from); i < heard_.size(); i += 2)
        if (std::abs(static_cast<int>(heard_[i])) >= threshold) last = i + 2;
    return static_cast<double>(last - Index(from)) / 2.0 / kRate;
}

std::shared_ptr<AudioClip> LevelClip(const std::string& name, int level, double seconds) {
    const auto frames = static_cast<size_t>(std::llround(seconds * HeardEngine::kRate));
    return std::make_shared<AudioClip>(name, HeardEngine::kRate, 1, std::vector<std::int16_t>(frames, static_cast<std::int16_t>(level)));
}

}  // namespace hh::test
