// The programs some tests run beside the game: mono for the .NET formatter, Xvfb and xdotool for
// the real window. scripts/setup.sh installs them with everything else, so a missing one fails
// the test that needs it. On a machine that cannot have them, HANDHOLD_SKIP_PEERS=1 turns those
// failures into skips; nothing in the repository sets it, and scripts/test.sh clears it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace hh::test {

struct PeerTool {
    const char* program;  // looked up on the PATH
    const char* package;  // the Debian package that installs it
};

inline constexpr PeerTool kMono{"mono", "mono-runtime"};
inline constexpr PeerTool kMcs{"mcs", "mono-mcs"};
inline constexpr PeerTool kXvfb{"Xvfb", "xvfb"};
inline constexpr PeerTool kXdotool{"xdotool", "xdotool"};
inline constexpr PeerTool kOpenbox{"openbox", "openbox"};
inline constexpr PeerTool kXprop{"xprop", "x11-utils"};
inline constexpr PeerTool kXwininfo{"xwininfo", "x11-utils"};
inline constexpr PeerTool kXmessage{"xmessage", "x11-utils"};

// True when `program` names an executable file in a folder of the PATH.
bool OnPath(const std::string& program);

// Empty when every tool is on the PATH; otherwise one line naming each missing program and the
// package to install.
std::string MissingPeers(std::initializer_list<PeerTool> tools);

// True when HANDHOLD_SKIP_PEERS is set to 1.
bool SkipMissingPeers();

}  // namespace hh::test

// Fails the current test (or skips it under HANDHOLD_SKIP_PEERS=1) when a tool is missing.
#define REQUIRE_PEERS(...)                                                                                  \
    do {                                                                                                    \
        const std::string hhMissingPeers = ::hh::test::MissingPeers({__VA_ARGS__});                        \
        if (!hhMissingPeers.empty()) {                                                                      \
            if (::hh::test::SkipMissingPeers()) GTEST_SKIP() << hhMissingPeers << " (HANDHOLD_SKIP_PEERS=1)"; \
            FAIL() << hhMissingPeers << "; bash scripts/setup.sh installs them, or set HANDHOLD_SKIP_PEERS=1 "  \
                      "to skip these tests on a machine without them";                                      \
        }                                                                                                   \
    } while (0)
