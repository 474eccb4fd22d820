// The loudest moment of whole climbs, as --audio-out writes them: the clips are as loud as a
// clip may be and pile up (a grunt, a grab and a wall bounce in one frame), and the master
// gain keeps the mix under -1 dBFS. Two seeds here; scripts/mix_peaks.py runs ten or more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

constexpr int kFrames = 5000;

// The samples of a 16-bit WAV file the game wrote (a 44-byte header, then the data).
std::vector<std::int16_t> Samples(const std::string& path) {
    const std::string b = test::ReadFile(path);
    std::vector<std::int16_t> out(b.size() > 44 ? (b.size() - 44) / 2 : 0);
    if (!out.empty()) std::memcpy(out.data(), b.data() + 44, out.size() * 2);  // little-endian host
    return out;
}

// The built-in player carried from level to level: it never presses a button, so the next-
// level, restart and unlock buttons are pressed every 20 frames (as scripts/mix_peaks.py does).
std::string KeepClimbing() {
    std::string replay;
    for (int f = 100; f < kFrames; f += 20)
        replay += std::to_string(f) + " button buttonNext\n" + std::to_string(f + 5) + " button buttonDie\n" +
                  std::to_string(f + 10) + " button buttonUnlock\n";
    return replay;
}

TEST(MixPeak, AutoplayedClimbsStayUnderMinus1Dbfs) {
    for (const int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test::TempDir dir;
        const std::string data = dir.File("data");
        std::filesystem::create_directories(data);
        std::ofstream(data + "/prefs.json") << "{\"TutorialCharacters\": 2}\n";  // past the tutorial's hints
        std::ofstream(dir.File("replay.txt")) << KeepClimbing();
        const test::GameRun run = test::RunGameBinary({"--headless", "--autoplay", "--seed", std::to_string(seed), "--frames",
                                                       std::to_string(kFrames), "--data-dir", data, "--replay",
                                                       dir.File("replay.txt"), "--audio-out", dir.File("mix.wav"),
                                                       "--state", dir.File("state.json")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json state = nlohmann::json::parse(test::ReadFile(dir.File("state.json")), nullptr, false);
        ASSERT_TRUE(state.is_object());
        const auto& log = state["log"];
        const auto won = [](const nlohmann::json& line) { return line.get<std::string>().rfind("Level Won", 0) == 0; };
        EXPECT_GE(std::count_if(log.begin(), log.end(), won), 2) << "several levels climbed, not one win and silence";

        const std::vector<std::int16_t> mix = Samples(dir.File("mix.wav"));
        ASSERT_EQ(mix.size(), static_cast<size_t>(kFrames) * 735 * 2);
        int peak = 0;
        for (const std::int16_t s : mix) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LT(20.0 * std::log10(peak / 32767.0), -1.0) << "peak " << peak;
        EXPECT_GT(peak, 32767 / 8) << "the climbs are heard";
    }
}

}  // namespace
}  // namespace hh
