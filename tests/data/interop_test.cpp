// The save files against the .NET binary formatter (mono): a small C# peer with the same record
// classes, compiled here with mcs. A missing mono fails these tests (see support/peers.hpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "data/save_format.hpp"
#include "support/data_fixture.hpp"
#include "support/peers.hpp"
#include "support/run_game.hpp"

namespace hh::test {
namespace {

const std::string kPeerSource = std::string(HANDHOLD_FIXTURE_DIR) + "/../data/peer/Handhold.cs";

// Runs a shell command; its standard output, and whether it exited 0.
bool Run(const std::string& command, std::string* out = nullptr) {
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return false;
    std::string text;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int status = ::pclose(p);
    if (out != nullptr) *out = text;
    return status == 0;
}

// The peer, built once per test run (after REQUIRE_PEERS found mcs). Empty when mcs failed.
const std::string& PeerExe() {
    static TempDir buildDir;
    static const std::string exe = [] {
        const std::string path = buildDir.path() + "/Handhold.exe";
        std::string log;
        if (!Run("mcs -nologo -out:" + path + " " + kPeerSource, &log)) {
            ADD_FAILURE() << "mcs failed:\n" << log;
            return std::string();
        }
        return path;
    }();
    return exe;
}

#define REQUIRE_PEER()                                              \
    do {                                                            \
        REQUIRE_PEERS(kMono, kMcs);                                 \
        ASSERT_FALSE(PeerExe().empty()) << "the C# peer did not build"; \
    } while (0)

std::string Peer(const std::string& args) {
    std::string out;
    EXPECT_TRUE(Run("mono " + PeerExe() + " " + args, &out)) << out;
    return out;
}

// The peer's canonical line for one file's records (see Dump in Handhold.cs).
std::string Num(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string Dump(const UserData& u) {
    return "UserData " + std::to_string(u.currentCharacter) + " " + std::to_string(u.recordHeight) + " " +
           std::to_string(u.selectedLevel) + " " + std::to_string(u.selectedBackground);
}
template <class T>
std::string Head(const char* name, const RecordList<T>& l) {
    return std::string(name) + " " + std::to_string(l.Count()) + " " + std::to_string(l.capacity()) + " " + std::to_string(l.version());
}
std::string Dump(const RecordList<PlayerData>& l) {
    std::string s = Head("PlayerData", l);
    for (const PlayerData& p : l.items()) s += " |" + std::string(p.unlocked ? "1" : "0") + " " + p.name;
    return s;
}
std::string Dump(const RecordList<LevelData>& l) {
    std::string s = Head("LevelData", l);
    for (const LevelData& p : l.items())
        s += " |" + std::string(p.unlocked ? "1" : "0") + " " + (p.levelWon ? "1" : "0") + " " + p.levelName + " " +
             Num(p.levelTime) + " " + Num(p.levelHeight);
    return s;
}
std::string Dump(const RecordList<HeightRecords>& l) {
    std::string s = Head("HeightRecords", l);
    for (const HeightRecords& p : l.items()) s += " |" + std::string(p.unlocked ? "1" : "0") + " " + std::to_string(p.height);
    return s;
}

// Our reading of one file, in the peer's words.
std::string OurDump(const std::vector<std::uint8_t>& bytes) {
    for (auto decode : {+[](const std::vector<std::uint8_t>& b) { return Dump(SaveFormat::DecodeUserData(b)); },
                        +[](const std::vector<std::uint8_t>& b) { return Dump(SaveFormat::DecodeCharacters(b)); },
                        +[](const std::vector<std::uint8_t>& b) { return Dump(SaveFormat::DecodeLevels(b)); },
                        +[](const std::vector<std::uint8_t>& b) { return Dump(SaveFormat::DecodeHeightRecords(b)); }}) {
        try {
            return decode(bytes);
        } catch (const SaveFormatError&) {
        }
    }
    try {
        const MainData m = SaveFormat::DecodeMainData(bytes);
        return "MainData " + std::to_string(m.currentCharacter) + " " + std::to_string(m.recordHeight) + " " +
               std::to_string(m.selectedLevel) + " " + std::to_string(m.selectedBackground);
    } catch (const SaveFormatError& e) {
        return std::string("unreadable: ") + e.what();
    }
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct Interop : DataFixture {};

TEST_F(Interop, PeerReadsEveryFileWeWrite) {
    REQUIRE_PEER();
    Boot();
    std::vector<std::string> files, expected;
    auto keep = [&](const std::string& name, const std::string& dump) {
        files.push_back(dir.path() + name);
        expected.push_back(dump);
    };
    auto copyAs = [&](const char* prefix) {
        for (const char* f : {"/zmain.dat", "/zchar.dat", "/zlev.dat", "/zrec.dat"})
            std::filesystem::copy_file(dir.path() + f, dir.path() + "/" + prefix + (f + 1));
    };
    copyAs("first");
    keep("/firstzmain.dat", Dump(*dm->getMainData()));
    keep("/firstzchar.dat", Dump(dm->listCharacterData));
    keep("/firstzlev.dat", Dump(dm->listLevelData));
    keep("/firstzrec.dat", Dump(dm->listHeightRecords));
    // Records after play: wins, milestones, choices, a list made shorter than its capacity.
    dm->ChangeLevel(10);
    dm->listLevelData.Item(21).levelWon = true;
    dm->LevelWon();
    dm->LevelEnded(1234.9f);
    dm->SetCurrentCharacter(12);
    dm->SetBackGround(2);
    copyAs("played");
    keep("/playedzmain.dat", Dump(*dm->getMainData()));
    keep("/playedzchar.dat", Dump(dm->listCharacterData));
    keep("/playedzlev.dat", Dump(dm->listLevelData));
    keep("/playedzrec.dat", Dump(dm->listHeightRecords));
    RecordList<LevelData> odd = dm->listLevelData;
    odd.RemoveAt(0);
    odd.Set(0, {true, true, "naïve — 登る", 0.125f, -3.5f});
    Put("/odd.dat", SaveFormat::Encode(odd));
    keep("/odd.dat", Dump(odd));
    Put("/main.dat", SaveFormat::Encode(MainData{5, 6, 7, 8}));
    keep("/main.dat", "MainData 5 6 7 8");
    std::string args = "dump";
    for (const std::string& f : files) args += " " + f;
    EXPECT_EQ(SplitLines(Peer(args)), expected);
}

TEST_F(Interop, WeReadEveryFileThePeerWrites) {
    REQUIRE_PEER();
    Peer("defaults " + dir.path());
    Peer("fixtures " + dir.path());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".dat") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"maindata.dat", "nullrun.dat", "repeated.dat", "shared.dat", "spare.dat",
                                               "zchar.dat", "zlev.dat", "zmain.dat", "zrec.dat"}));
    std::string args = "dump";
    for (const std::string& name : names) args += " " + dir.path() + "/" + name;
    const std::vector<std::string> theirs = SplitLines(Peer(args));
    ASSERT_EQ(theirs.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(OurDump(Bytes("/" + names[i])), theirs[i]) << names[i];
    // The peer's first-launch files boot like our own.
    Boot();
    EXPECT_TRUE(dm->validSetup);
    EXPECT_EQ(dm->listCharacterData.version(), 43);
}

TEST_F(Interop, FirstLaunchBytesEqualThePeers) {
    REQUIRE_PEER();
    Boot();
    TempDir peerDir;
    Peer("defaults " + peerDir.path());
    for (const char* f : {"/zmain.dat", "/zchar.dat", "/zlev.dat", "/zrec.dat"}) {
        const std::string theirs = ReadFile(peerDir.path() + f);
        EXPECT_EQ(Bytes(f), std::vector<std::uint8_t>(theirs.begin(), theirs.end())) << f;
    }
}

}  // namespace
}  // namespace hh::test
