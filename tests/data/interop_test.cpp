// The save files against the .NET binary formatter (mono): a small C# peer with the same record
// classes, compiled here with mcs. A missing mono fails these tests (see support/peers.hpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "data/peer_dump.hpp"
#include "data/save_format.hpp"
#include "support/data_fixture.hpp"
#include "support/peers.hpp"
#include "support/run_game.hpp"

namespace hh::test {
namespace {

// Passes save files both ways between our code and the .NET formatter and compares what each side
// reads as one line of text per file. For our files, a test gathers paths and expected lines side
// by side, then hands all paths to the peer in one run, so the order of the two lists must match.
// For the peer's files, our decoder produces the line and the peer's own dump is the expectation.
// The tests need the peer built before they use it, and one of them compares raw bytes instead of
// dumps.
struct Interop : DataFixture {};

TEST_F(Interop, PeerReadsEveryFileWeWrite) {
    REQUIRE_PEER();
    Boot();
    std::vector<std::string> files, expected;
    // Adds to both lists together so that equal indexes mean the same file. The dump is made when
    // keep is called, so later changes to the data manager do not alter what is expected.
    auto keep = [&](const std::string& name, const std::string& dump) {
        files.push_back(dir.path() + name);
        expected.push_back(dump);
    };
    // The game writes to the same four names again after play, but the peer runs once at the end,
    // so each state is copied aside first. f + 1 skips the slash: "/zmain.dat" with "first"
    // becomes "/firstzmain.dat".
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
    // Set in memory only; the saves that follow the win carry it to the level file.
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
    // A copy, so removing and changing entries leaves the data manager's own list alone.
    RecordList<LevelData> odd = dm->listLevelData;
    odd.RemoveAt(0);
    // The name has characters of two and three bytes in UTF-8, so a length counted in characters
    // would be wrong. The two floats are exact in binary.
    odd.Set(0, {true, true, "naïve — 登る", 0.125f, -3.5f});
    Put("/odd.dat", SaveFormat::Encode(odd));
    keep("/odd.dat", Dump(odd));
    Put("/main.dat", SaveFormat::Encode(MainData{5, 6, 7, 8}));
    // Written out by hand because Dump has no overload for MainData.
    keep("/main.dat", "MainData 5 6 7 8");
    std::string args = "dump";
    for (const std::string& f : files) args += " " + f;
    EXPECT_EQ(SplitLines(Peer(args)), expected);
}

// Files that our reader accepts although we would not write them so: what we write back after
// reading them is read by the .NET formatter as the same records (in our own library version).
TEST_F(Interop, PeerReadsWhatWeWriteBackAfterReadingForeignFiles) {
    REQUIRE_PEER();
    auto asVersion = [](std::vector<std::uint8_t> bytes, const std::string& version) {
        const std::string ours = "Version=1.0.0.0";
        std::string s(bytes.begin(), bytes.end());
        for (size_t at = s.find(ours); at != std::string::npos; at = s.find(ours, at + 1)) s.replace(at, ours.size(), version);
        return std::vector<std::uint8_t>(s.begin(), s.end());
    };
    auto withTail = [](std::vector<std::uint8_t> bytes) {
        bytes.insert(bytes.end(), {0, 11, 42});
        return bytes;
    };
    RecordList<PlayerData> roomy;
    roomy.Add({true, "Dave"});
    roomy.Add({false, "Linda"});
    // Adding two entries would not give this capacity and version, so Loaded sets them directly.
    roomy = RecordList<PlayerData>::Loaded(roomy.items(), 24000, 77);
    RecordList<LevelData> levels;
    levels.Add({true, true, "10m", 0.0f, 10.0f});
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::uint8_t> bytes;
        // The smallest change that makes the data manager save the file under test.
        std::function<void(DataManager&)> writeBack;
    } cases[] = {
        {"another version of the library", "/zmain.dat", asVersion(SaveFormat::Encode(UserData{3, 0, 2, 1}), "Version=1.0.0.1"),
         [](DataManager& d) { d.SetBackGround(2); }},
        {"bytes after the end record", "/zlev.dat", withTail(SaveFormat::Encode(levels)), [](DataManager& d) { d.SaveLevelData(); }},
        {"a big spare capacity", "/zchar.dat", asVersion(SaveFormat::Encode(roomy), "Version=1.0.0.1"),
         [](DataManager& d) { d.UnlockCharacter(1); }},
    };
    // Copies are gathered here because each case begins with a fresh launch, while the peer reads
    // them all after the loop.
    TempDir out;
    std::vector<std::string> files, expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first boot writes a full set of files, one is then replaced, and the second start
        // has to load it.
        FreshLaunch();
        Boot();
        Put(c.file, c.bytes);
        Start();
        Boot();
        ASSERT_TRUE(dm->validSetup);
        c.writeBack(*dm);
        const std::vector<std::uint8_t> written = Bytes(c.file);
        // Proves that the file was really written again; otherwise the peer would be given the
        // foreign bytes and the test would show nothing.
        EXPECT_NE(written, c.bytes);
        // The index in front keeps names apart, giving 0zmain.dat, 1zlev.dat and 2zchar.dat.
        files.push_back(out.path() + "/" + std::to_string(files.size()) + (c.file + 1));
        std::filesystem::copy_file(dir.path() + c.file, files.back());
        expected.push_back(OurDump(written));
    }
    // Unlocking the second character turns its 0 into 1 and leaves capacity 24000 and version 77
    // as they were loaded. A setup failure in the loop ends the test, so index 2 exists here.
    EXPECT_NE(expected[2].find("PlayerData 2 24000 77 |1 Dave |1 Linda"), std::string::npos) << expected[2];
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
    // Directory order is unspecified; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    // An exact list, so that a file the peer stops writing cannot drop out of the comparison
    // unnoticed.
    ASSERT_EQ(names, (std::vector<std::string>{"maindata.dat", "nullrun.dat", "repeated.dat", "shared.dat", "spare.dat",
                                               "zchar.dat", "zlev.dat", "zmain.dat", "zrec.dat"}));
    std::string args = "dump";
    for (const std::string& name : names) args += " " + dir.path() + "/" + name;
    const std::vector<std::string> theirs = SplitLines(Peer(args));
    // Checked first because the loop indexes both lists together.
    ASSERT_EQ(theirs.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(OurDump(Bytes("/" + names[i])), theirs[i]) << names[i];
    // The peer's first-launch files boot like our own.
    Boot();
    EXPECT_TRUE(dm->validSetup);
    // The version comes from the file along with the list, and is one more than its 42 characters.
    EXPECT_EQ(dm->listCharacterData.version(), 43);
}

TEST_F(Interop, FirstLaunchBytesEqualThePeers) {
    REQUIRE_PEER();
    Boot();
    // A folder of its own, because dir already holds our files under the same names.
    TempDir peerDir;
    Peer("defaults " + peerDir.path());
    for (const char* f : {"/zmain.dat", "/zchar.dat", "/zlev.dat", "/zrec.dat"}) {
        const std::string theirs = ReadFile(peerDir.path() + f);
        // Stricter than equal dumps: it also covers parts of the encoding that no dump prints.
        EXPECT_EQ(Bytes(f), std::vector<std::uint8_t>(theirs.begin(), theirs.end())) << f;
    }
}

}  // namespace
}  // namespace hh::test
