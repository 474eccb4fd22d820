// The progression rules of the data manager, on the default content of a first launch.
#include <vector>

#include "data/default_content.hpp"
#include "data/save_format.hpp"
#include "support/data_fixture.hpp"

namespace hh::test {
namespace {

// Drives the data manager through wins, climb ends and selections, and checks the result in
// memory, in the preferences and in the decoded save files. A climb ends in two steps that keep
// their order: LevelWon for a win, then LevelEnded with the height, which also brings the saves to
// disk. The fixture boots a first launch and clears its log so that later log checks see only the
// test's own lines. Tables whose rows would disturb one another start each row from a fresh
// launch; others reset the shared state by hand.
struct Progression : DataFixture {
    void SetUp() override {
        DataFixture::SetUp();
        Boot();
        ASSERT_TRUE(dm->validSetup);
        engine->log().Clear();
    }
    void Select(int level) { dm->ChangeLevel(level); }
    // Changes the flag in memory only: it unlocks no next level, updates no preference and writes
    // no file. Tests use this to build states that a real win would not leave behind.
    void MarkWon(int level) { dm->listLevelData.Item(level).levelWon = true; }
    int UnlockedCharacters() const {
        int n = 0;
        for (const PlayerData& c : dm->listCharacterData.items()) n += c.unlocked ? 1 : 0;
        return n;
    }
};

TEST_F(Progression, LevelWonTable) {
    // The last two columns hinge on pairs of values: "DP" becomes 1 when the second of levels 10
    // and 21 is won, in either order, and the record moves only upwards, so 4999 becomes 5000 but
    // 6000 stays. Winning level 21, the last one, selects level 0 again.
    struct Case {
        const char* name;
        int selected;
        bool wonBefore;  // the selected level was won already
        bool level10Won, level21Won;
        int recordBefore;  // "recordHeight" when the win comes
        int selectedAfter;
        bool newCharacter;
        int dp;
        int recordAfter;  // the level's height only when it beats the record
    } cases[] = {
        {"first win of level 0", 0, false, false, false, 0, 1, true, 0, 10},
        {"repeated win of level 0 below the record", 0, true, false, false, 500, 1, false, 0, 500},
        {"level 10, level 21 not won", 10, false, false, false, 4999, 11, true, 0, 5000},
        {"level 10 with level 21 won", 10, false, false, true, 5000, 11, true, 1, 5000},
        {"level 21 with level 10 not won", 21, false, false, false, 9, 0, true, 0, 5000},
        {"level 21 with level 10 won", 21, false, true, false, 6000, 0, true, 1, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLaunch();
        Boot();
        Select(c.selected);
        dm->currentLevel = 0;  // LevelWon logs currentLevel, which it never changes
        if (c.wonBefore) MarkWon(c.selected);
        if (c.level10Won) MarkWon(10);
        if (c.level21Won) MarkWon(21);
        // Must come before LevelWon, which compares the level's height with this value.
        engine->prefs().SetInt("recordHeight", c.recordBefore);
        engine->log().Clear();
        dm->LevelWon();
        // Height 0 reaches no milestone, so the unlocks counted below come from the win alone.
        dm->LevelEnded(0.0f);  // as the game ends every win; the win's saves are written here
        EXPECT_EQ(dm->getMainData()->selectedLevel, c.selectedAfter);
        EXPECT_EQ(dm->currentLevel, 0);
        EXPECT_TRUE(dm->listLevelData[c.selected].levelWon);
        // Level 21 is the last of 22, so there is no next entry to look at.
        if (c.selected < 21) {
            EXPECT_TRUE(dm->listLevelData[c.selected + 1].unlocked);
        }
        EXPECT_EQ(dm->unlockCount, c.newCharacter ? 1 : 0);
        // Character 0 is open from the start, so the first one to be won is 1; -1 means that
        // nothing was unlocked.
        EXPECT_EQ(dm->lastUnlockedChar, c.newCharacter ? 1 : -1);
        EXPECT_EQ(dm->CharacterStatus(1), c.newCharacter);
        EXPECT_EQ(Pref("DP"), c.dp);
        // While the party is closed the key does not exist at all, which a read giving 0 would not
        // show.
        EXPECT_EQ(engine->prefs().HasKey("DP"), c.dp == 1);
        EXPECT_EQ(Pref("recordHeight"), c.recordAfter);
        EXPECT_TRUE(engine->log().Contains("Level Won 0"));
        EXPECT_EQ(engine->log().Contains("gothere"), c.selected < 21);
        // Both files hold what memory holds.
        EXPECT_EQ(SaveFormat::DecodeUserData(Bytes("/zmain.dat")).selectedLevel, c.selectedAfter);
        // Decoded from disk, so a win that changed only memory would fail here.
        EXPECT_TRUE(SaveFormat::DecodeLevels(Bytes("/zlev.dat"))[c.selected].levelWon);
    }
}

// Saves whose wins prove more than the preferences say (an older game wrote the preferences
// after the win's commit, and a kill could fall in between): the next start restores them.
TEST_F(Progression, AStartRestoresTheBestHeightAndThePartyThatTheSavesProve) {
    // Repairs only raise values: with level 4 won, a best height of 12 becomes that level's 50,
    // while 5210 stays above the 5000 of levels 10 and 21. One of those two levels alone does not
    // open the party.
    struct Case {
        const char* name;
        std::vector<int> won;
        int recordBefore, dpBefore;
        int recordAfter, dpAfter;
        int lines;  // repair lines logged
    } cases[] = {
        {"both last levels won, party closed, best height lost", {0, 10, 21}, 0, 0, 5000, 1, 2},
        {"level 4 won, best height below it", {0, 4}, 12, 0, 50, 0, 1},
        {"consistent: nothing to repair", {0, 10, 21}, 5210, 1, 5210, 1, 0},
        {"only level 10 won: no party", {10}, 5000, 0, 5000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLaunch();
        Boot();
        // The wins are marked without LevelWon, which would have brought the preferences up to
        // date and left nothing to repair.
        for (int level : c.won) MarkWon(level);
        dm->SaveLevelData();
        engine->prefs().SetInt("recordHeight", c.recordBefore);
        engine->prefs().SetInt("DP", c.dpBefore);
        // The next Start reads from disk, so both the level file and the preferences have to be
        // written before it.
        engine->prefs().Flush();
        Start();
        Boot();
        ASSERT_TRUE(dm->validSetup);
        EXPECT_EQ(Pref("recordHeight"), c.recordAfter);
        EXPECT_EQ(Pref("DP"), c.dpAfter);
        // The two messages are counted together: the first row needs both repairs, the second only
        // the height.
        EXPECT_EQ(static_cast<int>(Lines("data: levels 10 and 21 are won").size() + Lines("data: the best height").size()),
                  c.lines);
        engine->Step();  // the repair reaches the disk with the frame's preferences
        // No Boot follows this Start, so the values checked next are those the previous run
        // stored.
        Start();
        EXPECT_EQ(Pref("recordHeight"), c.recordAfter);
        EXPECT_EQ(Pref("DP"), c.dpAfter);
    }
}

TEST_F(Progression, MilestonesAt749And75And160) {
    struct Case {
        float height;
        std::vector<int> reached;
    } cases[] = {{74.9f, {}}, {75.0f, {75}}, {160.0f, {75, 150}}};
    // The rows share one launch and must stay in rising order, because the best height is expected
    // to equal each row's own height: 74, 75, then 160.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // A milestone counts once, so without this reset the third row would not reach 75 again.
        // Characters are not reset; their number is compared as a difference.
        for (std::int32_t i = 0; i < dm->listHeightRecords.Count(); ++i) dm->listHeightRecords.Item(i).unlocked = false;
        // Unlocks add up until they are presented, so the count of the row before would carry
        // over.
        dm->unlockCount = 0;
        // The counter is not tied to this test's folder or launch, so only the difference means
        // something.
        const std::uint64_t writesBefore = DataFolder::CompletedWrites();
        const int unlockedBefore = UnlockedCharacters();
        dm->LevelEnded(c.height);
        const std::uint64_t writes = DataFolder::CompletedWrites() - writesBefore;
        EXPECT_EQ(dm->currentHeightRecords, c.reached);
        EXPECT_EQ(dm->unlockCount, static_cast<int>(c.reached.size()));
        EXPECT_EQ(UnlockedCharacters() - unlockedBefore, static_cast<int>(c.reached.size()));
        EXPECT_EQ(writes, c.reached.empty() ? 0u : 1u) << "the milestone and character files of a climb in one commit";
        // The height is cut to whole units, not rounded: 74.9 is stored as 74.
        EXPECT_EQ(Pref("recordHeight"), static_cast<int>(c.height));
        const auto saved = SaveFormat::DecodeHeightRecords(Bytes("/zrec.dat"));
        // The milestones reached are the first entries of the list, so the position in reached is
        // also the index in the file.
        for (size_t i = 0; i < c.reached.size(); ++i) EXPECT_TRUE(saved[static_cast<int>(i)].unlocked);
        // Each call hands out the next milestone, lowest first, and -1 once none is left.
        for (int h : c.reached) EXPECT_EQ(dm->getHeightRecord(), h);
        EXPECT_EQ(dm->getHeightRecord(), -1);
    }
    // A milestone is reached once: the same height again unlocks nothing.
    dm->LevelEnded(160.0f);
    // The list belongs to the latest climb, so it is emptied even when nothing new is reached.
    EXPECT_TRUE(dm->currentHeightRecords.empty());
}

TEST_F(Progression, UnlocksArePresentedInAscendingOrder) {
    dm->LevelWon();          // character 1
    dm->LevelEnded(160.0f);  // characters 2 and 3
    ASSERT_EQ(dm->unlockCount, 3);
    // Despite its name, it gives the lowest waiting character first, and the count drops to 0 as
    // they are handed out.
    EXPECT_EQ(dm->GetLastUnlocked(), 1);
    EXPECT_EQ(dm->GetLastUnlocked(), 2);
    EXPECT_EQ(dm->GetLastUnlocked(), 3);
    EXPECT_EQ(dm->unlockCount, 0);
}

TEST_F(Progression, WithEverythingUnlockedNothingMoreUnlocks) {
    dm->UnlockAll();
    EXPECT_EQ(UnlockedCharacters(), 42);
    for (const LevelData& l : dm->listLevelData.items()) EXPECT_TRUE(l.unlocked);
    // Unlocking everything at once leaves nothing waiting to be presented.
    EXPECT_EQ(dm->unlockCount, 0);
    dm->LevelWon();
    dm->LevelEnded(5000.0f);
    EXPECT_EQ(dm->lastUnlockedChar, -1);
    EXPECT_EQ(dm->unlockCount, 0);
    // Milestones are still reached and recorded when there is no character left to give for them.
    EXPECT_EQ(dm->currentHeightRecords.size(), 20u);
    EXPECT_TRUE(SaveFormat::DecodeCharacters(Bytes("/zchar.dat"))[41].unlocked);
}

TEST_F(Progression, ChangeSelectedLevelStaysInTheFirstRow) {
    struct Case {
        // The first row is levels 0 to 10. Steps past either end stay put, and so does a step from
        // 11, which lies in the second row.
        int from, dir, to;
    } cases[] = {{0, -1, 0}, {0, 1, 1}, {5, -1, 4}, {9, 1, 10}, {10, 1, 10}, {10, -1, 9}, {11, 1, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.dir));
        Select(c.from);
        dm->ChangeSelectedLevel(c.dir);
        EXPECT_EQ(dm->getMainData()->selectedLevel, c.to);
        EXPECT_EQ(dm->currentLevel, c.to);
        EXPECT_EQ(SaveFormat::DecodeUserData(Bytes("/zmain.dat")).selectedLevel, c.to);
    }
}

TEST_F(Progression, GettersOfTheDefaultContentAndOutOfRange) {
    EXPECT_EQ(dm->GetCharacterCount(), 42);
    EXPECT_TRUE(dm->CharacterStatus(0));
    for (int i = 1; i < 42; ++i) EXPECT_FALSE(dm->CharacterStatus(i));
    // One past the last index. Bad indexes give a neutral answer instead of failing: false, an
    // empty name, a null pointer or a default LevelData.
    EXPECT_FALSE(dm->CharacterStatus(42));
    EXPECT_EQ(dm->GetCharacterName(35), "pumpkin spice");
    EXPECT_EQ(dm->GetCharacterName(-1), "");
    EXPECT_EQ(dm->getCharacterData(42), nullptr);
    // Levels 0 and 11 open the two rows, and are the only ones unlocked at first. A level and the
    // one 11 further on belong together, as the equal names below show for this pair.
    for (int i = 0; i < 22; ++i) EXPECT_EQ(dm->GetlevelData(i).unlocked, i == 0 || i == 11) << i;
    EXPECT_EQ(dm->GetlevelData(0).levelName, dm->GetlevelData(11).levelName);
    EXPECT_EQ(dm->levelTime(0), 0.0f);
    EXPECT_EQ(dm->levelTime(21), 3000.0f);
    EXPECT_EQ(dm->levelTime(15), 25.0f);
    EXPECT_EQ(dm->levelHeight(10), 5000.0f);
    EXPECT_EQ(dm->levelHeight(21), 5000.0f);
    EXPECT_EQ(dm->GetlevelData(22), LevelData{});
    EXPECT_EQ(dm->levelHeight(22), 0.0f);
    EXPECT_EQ(dm->listLevelData.Count(), 22);
    dm->ChangeLevel(16);
    EXPECT_EQ(dm->GetLevelName(), "100m");
    EXPECT_TRUE(engine->log().Contains("LevelName 100m 16"));
    EXPECT_EQ(dm->GetCurrentLevel(), 16);
    dm->SetCurrentCharacter(7);
    dm->SetBackGround(3);
    // The fields are character, record height, level and background. The record height stays 0
    // because no climb has ended, and the level is the 16 chosen above.
    EXPECT_EQ(SaveFormat::DecodeUserData(Bytes("/zmain.dat")), (UserData{7, 0, 16, 3}));
}

}  // namespace
}  // namespace hh::test
