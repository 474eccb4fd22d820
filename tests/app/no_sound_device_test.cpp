// A window without a sound device: the audio libraries keep their own complaints off the
// terminal and the game's one line says it runs silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/peers.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace hh {
namespace {

using test::ReadFile;
using test::TempDir;

TEST(NoSoundDeviceTest, TheAudioLibrariesSayNothingAndTheGameSaysItRunsSilent) {
    REQUIRE_PEERS(test::kXvfb);
    TempDir dir;
    test::Xvfb xvfb(dir.File("xvfb.log"));
    ASSERT_FALSE(xvfb.display().empty()) << ReadFile(dir.File("xvfb.log"));
    // OpenAL through ALSA, to a device no machine has, so that both libraries fail to open it
    // here as they do on a machine without a sound card.
    std::ofstream(dir.File("alsoft.conf")) << "[alsa]\ndevice = handhold-no-such-device\n";
    ::unsetenv("ALSOFT_LOGLEVEL");  // a level of the user's own would win over the game's
    const std::string err = dir.File("err");
    const int status = test::WaitExit(test::Spawn(
        {HANDHOLD_BINARY, "--frames", "3", "--size", "270x480", "--data-dir", dir.File("data")},
        // Mesa's GL driver keeps a few allocations until exit that LeakSanitizer cannot name.
        {"DISPLAY=" + xvfb.display(), "ALSOFT_DRIVERS=alsa", "ALSOFT_CONF=" + dir.File("alsoft.conf"), "ASAN_OPTIONS=detect_leaks=0"},
        dir.File("out"), err));
    const std::string text = ReadFile(err);
    ASSERT_EQ(status, 0) << text;
    int silent = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        EXPECT_NE(line.rfind("ALSA lib", 0), 0u) << line;
        EXPECT_NE(line.rfind("AL lib:", 0), 0u) << line;
        silent += line.rfind("audio: no sound device (", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(silent, 1) << text;
}

}  // namespace
}  // namespace hh
