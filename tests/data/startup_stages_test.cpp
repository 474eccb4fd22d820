// The data manager's start-up: each stage, its log lines and what it leaves on disk.
#include <cerrno>
#include <fstream>

#include "data/save_format.hpp"
#include "platform/storage/nrbf_writer.hpp"
#include "support/boot_lines.hpp"
#include "support/data_fixture.hpp"

namespace hh::test {
namespace {

using Strings = std::vector<std::string>;

const char* const kFiles[] = {"/zmain.dat", "/zchar.dat", "/zlev.dat", "/zrec.dat"};

struct StartupStages : DataFixture {
    // Boots once so that all four files exist, then starts a new launch on them.
    void SecondLaunch() {
        Boot();
        Start();
    }
};

TEST_F(StartupStages, FirstLaunchCreatesTheFourFiles) {
    Boot();
    EXPECT_EQ(Lines(), DataManagerLines(kBootLines));
    for (const char* f : kFiles) EXPECT_TRUE(engine->dataFolder().Exists(f)) << f;
    EXPECT_TRUE(engine->prefs().HasKey("recordHeight"));
    EXPECT_EQ(Pref("recordHeight"), 0);
    EXPECT_TRUE(dm->validSetup);
    EXPECT_EQ(dm->currentLevel, 0);
    EXPECT_EQ(*dm->getMainData(), UserData{});
    // Capacity and change counter as the .NET list gives them: cleared, then filled by adds.
    EXPECT_EQ(dm->listCharacterData.capacity(), 64);
    EXPECT_EQ(dm->listCharacterData.version(), 43);
    EXPECT_EQ(dm->listLevelData.capacity(), 32);
    EXPECT_EQ(dm->listLevelData.version(), 22);
    EXPECT_EQ(dm->listHeightRecords.capacity(), 32);
    EXPECT_EQ(dm->listHeightRecords.version(), 21);
    const auto milestones = SaveFormat::DecodeHeightRecords(Bytes("/zrec.dat"));
    ASSERT_EQ(milestones.Count(), 20);
    EXPECT_EQ(milestones[0].height, 75);
    EXPECT_EQ(milestones[19].height, 4500);
}

TEST_F(StartupStages, SecondLaunchLoadsWhatTheFirstSaved) {
    Boot();
    dm->ChangeLevel(4);
    dm->LevelWon();
    const int version = dm->listLevelData.version();
    Start();
    Boot();
    EXPECT_EQ(Lines(), DataManagerLines(kBootLines));
    EXPECT_EQ(dm->currentLevel, 5);
    EXPECT_TRUE(dm->GetlevelData(4).levelWon);
    EXPECT_TRUE(dm->CharacterStatus(1));
    EXPECT_EQ(dm->listLevelData.version(), version) << "a loaded list keeps its change counter";
}

TEST_F(StartupStages, DamagedUserFileFailsTheBootAndStaysAsItWas) {
    SecondLaunch();
    const std::vector<std::uint8_t> damaged = {0, 1, 2, 3, 'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    Put("/zmain.dat", damaged);
    Boot();
    EXPECT_EQ(Lines(), DataManagerLines(kDamagedUserFileBootLines));
    EXPECT_FALSE(dm->validSetup);
    EXPECT_EQ(dm->getMainData(), nullptr);
    EXPECT_EQ(dm->GetCharacterCount(), 42) << "the three lists still load";
    EXPECT_EQ(dm->listLevelData.Count(), 22);
    EXPECT_EQ(dm->listHeightRecords.Count(), 20);
    EXPECT_EQ(Bytes("/zmain.dat"), damaged);
}

TEST_F(StartupStages, WrongRootsAndNullRootsFailTheirStageUntouched) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"/zmain.dat", SaveFormat::Encode(RecordList<HeightRecords>{}), "Loading User Data"},
        {"/zmain.dat", SaveFormat::Encode(MainData{}), "Loading User Data"},
        {"/zlev.dat", SaveFormat::Encode(UserData{}), "Existing File Check"},
        {"/zchar.dat", SaveFormat::Encode(RecordList<LevelData>{}), "Existing File Check"},
        {"/zrec.dat", NrbfWriter::Write(nrbf::Graph{}), "Existing File Check"},  // a null root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FreshLaunch();
        SecondLaunch();
        Put(c.file, c.bytes);
        Boot();
        EXPECT_EQ(Lines(), (Strings{"boot: DataManager: DATA START", std::string("boot: DataManager: DATA FAILED: ") + c.reason,
                                  "boot: DataManager: DATA FAILED: setup not complete"}));
        EXPECT_EQ(Bytes(c.file), c.bytes);
    }
}

TEST_F(StartupStages, UnwritableDataFolderFailsEveryCreation) {
    const std::string blocker = dir.path() + "/blocker";
    std::ofstream(blocker) << "a file where the folder should be";
    engine = std::make_unique<Engine>(QuietConfig(blocker + "/data"));
    dm = &engine->CreateObject("Data").AddComponent<DataManager>();
    Boot();
    EXPECT_EQ(Lines(), (Strings{"boot: DataManager: DATA START", "boot: DataManager: DATA FAILED: Create User Data",
                              "boot: DataManager: DATA FAILED: Existing File Check",
                              "boot: DataManager: DATA FAILED: Existing File Check",
                              "boot: DataManager: DATA FAILED: Existing File Check",
                              "boot: DataManager: DATA FAILED: setup not complete"}));
    // What a failed creation leaves in memory: the new user record and the built lists.
    ASSERT_NE(dm->getMainData(), nullptr);
    EXPECT_EQ(dm->GetCharacterCount(), 42);
    EXPECT_EQ(dm->listLevelData.Count(), 22);
}

TEST_F(StartupStages, AFirstLaunchInAFolderThatRefusesWritesPlaysOnInMemory) {
    // A read-only folder or a full disk: the creations fail as writes there do, the boot goes
    // on with the fresh content in memory, and the failure is kept for the notice. Any other
    // write error still fails its stage.
    struct Case {
        int error;
        bool plays;
    } cases[] = {{EROFS, true}, {EACCES, true}, {ENOSPC, true}, {EIO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        FreshLaunch();
        engine->dataFolder().SetWriteHook([&](DataFolder::WriteStage s) {
            if (s == DataFolder::WriteStage::CreateTemp) throw StorageError("simulated", c.error);
        });
        Boot();
        EXPECT_EQ(dm->validSetup, c.plays);
        EXPECT_EQ(Lines().back(), c.plays ? "boot: DataManager: DATA COMPLETE" : "boot: DataManager: DATA FAILED: setup not complete");
        for (const char* f : kFiles) EXPECT_FALSE(engine->dataFolder().Exists(f)) << f;
        if (!c.plays) continue;
        EXPECT_EQ(dm->saveFailures(), 4);
        EXPECT_EQ(dm->saveFailureReason(), DataManager::SaveFailureReason(c.error));
        EXPECT_EQ(dm->GetCharacterCount(), 42);
        EXPECT_EQ(dm->listLevelData.Count(), 22);
        EXPECT_TRUE(dm->CharacterStatus(0));
    }
}

TEST_F(StartupStages, ShortListsReadAsAbsentAndAnOutOfRangeLevelPlaysLevelZero) {
    SecondLaunch();
    RecordList<LevelData> three;
    for (int i = 0; i < 3; ++i) three.Add({true, false, std::to_string(i), 0.0f, 10.0f});
    RecordList<PlayerData> one;
    one.Add({true, "Solo"});
    Put("/zlev.dat", SaveFormat::Encode(three));
    Put("/zchar.dat", SaveFormat::Encode(one));
    Put("/zmain.dat", SaveFormat::Encode(UserData{0, 0, 30, 0}));
    int writes = 0;
    engine->dataFolder().SetWriteHook([&](DataFolder::WriteStage s) { writes += s == DataFolder::WriteStage::Rename; });
    Boot();
    EXPECT_TRUE(dm->validSetup);
    EXPECT_EQ(Lines("data: "), (Strings{"data: the level list holds 3 entries, fewer than 22; missing entries read as locked and empty",
                                       "data: the character list holds 1 entries, fewer than 42; missing entries read as locked and empty",
                                       "data: the selected level 30 lies outside the 3 levels; playing level 0"}));
    EXPECT_EQ(writes, 0) << "start-up rewrites nothing";
    // Every operation on absent entries acts on a locked, unwon, empty record.
    EXPECT_EQ(dm->GetLevelName(), "0");
    EXPECT_EQ(dm->levelTime(30), 0.0f);
    dm->LevelWon();  // level 0 of 3, and levels 10 and 21 absent
    dm->LevelEnded(0.0f);
    EXPECT_TRUE(dm->GetlevelData(0).levelWon);
    EXPECT_EQ(dm->getMainData()->selectedLevel, 1);
    EXPECT_EQ(dm->unlockCount, 0);
    dm->UnlockCharacter(5);
    EXPECT_EQ(dm->unlockCount, 0);
    dm->ChangeLevel(2);
    dm->LevelWon();
    dm->LevelEnded(100.0f);
    EXPECT_EQ(dm->getMainData()->selectedLevel, 0);
    EXPECT_EQ(Pref("DP"), 0);
    EXPECT_EQ(dm->lastUnlockedChar, -1) << "the only character is unlocked";
}

// A selection outside the list used to play as a level of height 0, won at once, and the way
// back into range took several such wins. It plays level 0, and its win is level 0's.
TEST_F(StartupStages, ASelectedLevelOutsideTheListPlaysLevelZero) {
    for (const int selected : {22, 30, -1, -3, 2147483647}) {
        SCOPED_TRACE(selected);
        FreshLaunch();
        SecondLaunch();
        Put("/zmain.dat", SaveFormat::Encode(UserData{0, 0, selected, 0}));
        Boot();
        EXPECT_TRUE(dm->validSetup);
        EXPECT_EQ(Lines("data: "), (Strings{"data: the selected level " + std::to_string(selected) +
                                           " lies outside the 22 levels; playing level 0"}));
        EXPECT_EQ(dm->GetCurrentLevel(), 0);
        EXPECT_EQ(dm->levelHeight(dm->GetCurrentLevel()), 10.0f);
        dm->LevelWon();
        dm->LevelEnded(10.0f);
        EXPECT_TRUE(dm->GetlevelData(0).levelWon);
        EXPECT_TRUE(dm->GetlevelData(1).unlocked);
        EXPECT_TRUE(dm->CharacterStatus(1));
        EXPECT_EQ(SaveFormat::DecodeUserData(Bytes("/zmain.dat")).selectedLevel, 1);
    }
}

// Any Int32 may stand in the file. One outside the character list wears character 0, as a
// bad level plays level 0: said once, in memory only, the file as it was until the next save.
TEST_F(StartupStages, ACurrentCharacterOutsideTheListWearsCharacterZero) {
    const struct {
        int saved, worn;
    } cases[] = {{2147483647, 0}, {-2147483647 - 1, 0}, {-1, 0}, {42, 0}, {41, 41}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        FreshLaunch();
        SecondLaunch();
        const auto saved = SaveFormat::Encode(UserData{c.saved, 0, 3, 0});
        Put("/zmain.dat", saved);
        Boot();
        EXPECT_TRUE(dm->validSetup);
        const Strings expected = c.saved == c.worn ? Strings{}
                                                   : Strings{"data: the current character " + std::to_string(c.saved) +
                                                             " lies outside the 42 characters; wearing character 0"};
        EXPECT_EQ(Lines("data: "), expected);
        EXPECT_EQ(dm->getMainData()->currentCharacter, c.worn);
        EXPECT_EQ(dm->getMainData()->selectedLevel, 3) << "the rest of the record stands";
        EXPECT_EQ(Bytes("/zmain.dat"), saved);
        dm->ChangeLevel(4);  // the next save of the record writes the repair
        EXPECT_EQ(SaveFormat::DecodeUserData(Bytes("/zmain.dat")).currentCharacter, c.worn);
    }
}

TEST_F(StartupStages, AWinOfALevelWithNoRecordRecordsNothing) {
    SecondLaunch();
    Put("/zlev.dat", SaveFormat::Encode(RecordList<LevelData>{}));
    Boot();
    const auto before = DataFolder::CompletedWrites();
    engine->log().Clear();
    dm->LevelWon();
    EXPECT_EQ(engine->log().Lines(), (Strings{"data: level 0 has no record; the win is not recorded"}));
    EXPECT_EQ(dm->getMainData()->selectedLevel, 0);
    EXPECT_EQ(dm->unlockCount, 0);
    EXPECT_FALSE(dm->CharacterStatus(1));
    EXPECT_EQ(DataFolder::CompletedWrites(), before);
}

}  // namespace
}  // namespace hh::test
