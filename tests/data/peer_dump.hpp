// The .NET peer of the save files (tests/data/peer/Handhold.cs, run under mono) and the one-line
// dumps of records that it and our reader print for the same file.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data/save_format.hpp"
#include "support/peers.hpp"
#include "support/shell.hpp"
#include "support/temp_dir.hpp"

namespace hh::test {

// Compiles a small C# program, runs it under mono, and renders save records as the same one-line
// text that the program prints. A test compares the two texts, so the field order, separators and
// number format here form a contract with the C# source and must change together with it.
// REQUIRE_PEER comes first in a test, since it checks the tools and triggers the build; Peer then
// runs the program. OurDump takes the bytes of a file through our decoders to the Dump overload
// for its type.
inline const std::string kPeerSource = std::string(HANDHOLD_FIXTURE_DIR) + "/../data/peer/Handhold.cs";

// The peer, built once per test run (after REQUIRE_PEERS found mcs). Empty when mcs failed.
inline const std::string& PeerExe() {
    // Declared before exe because the build writes into it. Both are static, so the folder lasts
    // until the test program ends, and a failed build is remembered as an empty path instead of
    // being tried again.
    static TempDir buildDir;
    static const std::string exe = [] {
        const std::string path = buildDir.path() + "/Handhold.exe";
        std::string log;
        if (!Run("mcs -nologo -out:" + path + " " + kPeerSource, &log)) {
            // ADD_FAILURE does not return, so it can be used in a function with a result; an
            // ASSERT could not.
            ADD_FAILURE() << "mcs failed:\n" << log;
            return std::string();
        }
        return path;
    }();
    return exe;
}

// A macro because its ASSERT has to return from the test body itself; inside a helper function it
// would leave only the helper. It therefore fits only functions that return void.
#define REQUIRE_PEER()                                              \
    do {                                                            \
        REQUIRE_PEERS(kMono, kMcs);                                 \
        ASSERT_FALSE(PeerExe().empty()) << "the C# peer did not build"; \
    } while (0)

inline std::string Peer(const std::string& args) {
    std::string out;
    // Not fatal: on failure the output so far is still returned, and the caller's comparison runs
    // on it.
    EXPECT_TRUE(Run("mono " + PeerExe() + " " + args, &out)) << out;
    return out;
}

// The peer's canonical line for one file's records (see Dump in Handhold.cs).
inline std::string Num(float v) {
    char buf[32];
    // Gives the shortest digits that read back as the same float, whatever the locale: 0.125 stays
    // "0.125". The buffer is not terminated, so the length comes from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
inline std::string Dump(const UserData& u) {
    return "UserData " + std::to_string(u.currentCharacter) + " " + std::to_string(u.recordHeight) + " " +
           std::to_string(u.selectedLevel) + " " + std::to_string(u.selectedBackground);
}
template <class T>
inline std::string Head(const char* name, const RecordList<T>& l) {
    // Capacity and version are printed because a .NET list stores them too; a list may hold 2
    // entries with room for 24000.
    return std::string(name) + " " + std::to_string(l.Count()) + " " + std::to_string(l.capacity()) + " " + std::to_string(l.version());
}
inline std::string Dump(const RecordList<PlayerData>& l) {
    std::string s = Head("PlayerData", l);
    // The bar marks where an entry starts, since names can contain spaces.
    for (const PlayerData& p : l.items()) s += " |" + std::string(p.unlocked ? "1" : "0") + " " + p.name;
    return s;
}
inline std::string Dump(const RecordList<LevelData>& l) {
    std::string s = Head("LevelData", l);
    for (const LevelData& p : l.items())
        s += " |" + std::string(p.unlocked ? "1" : "0") + " " + (p.levelWon ? "1" : "0") + " " + p.levelName + " " +
             Num(p.levelTime) + " " + Num(p.levelHeight);
    return s;
}
inline std::string Dump(const RecordList<HeightRecords>& l) {
    std::string s = Head("HeightRecords", l);
    for (const HeightRecords& p : l.items()) s += " |" + std::string(p.unlocked ? "1" : "0") + " " + std::to_string(p.height);
    return s;
}

// Our reading of one file, in the peer's words.
inline std::string OurDump(const std::vector<std::uint8_t>& bytes) {
    // Tries each decoder in turn, as the bytes alone decide the type. The plus turns each lambda
    // into a plain function pointer; without it the four would have different types and could not
    // share one list.
    for (auto decode : {+[](const std::vector<std::uint8_t>& b) { return Dump(SaveFormat::DecodeUserData(b)); },
                        +[](const std::vector<std::uint8_t>& b) { return Dump(SaveFormat::DecodeCharacters(b)); },
                        +[](const std::vector<std::uint8_t>& b) { return Dump(SaveFormat::DecodeLevels(b)); },
                        +[](const std::vector<std::uint8_t>& b) { return Dump(SaveFormat::DecodeHeightRecords(b)); }}) {
        try {
            // A type that does not match throws SaveFormatError and the loop goes on; other
            // exceptions pass through to the test.
            return decode(bytes);
        } catch (const SaveFormatError&) {
        }
    }
    try {
        const MainData m = SaveFormat::DecodeMainData(bytes);
        return "MainData " + std::to_string(m.currentCharacter) + " " + std::to_string(m.recordHeight) + " " +
               std::to_string(m.selectedLevel) + " " + std::to_string(m.selectedBackground);
    } catch (const SaveFormatError& e) {
        // Returned as a line so that the comparison fails with a reason. The reason is the one
        // from this last decoder, even if the file was meant to be of another type.
        return std::string("unreadable: ") + e.what();
    }
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A newline at the end adds no empty last entry, so the number of lines equals the number of
    // files dumped.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace hh::test
