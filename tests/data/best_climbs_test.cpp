// The data manager's book of best climbs: what a climb's end keeps, that it is written with the
// climb's own commit and read back at the next launch, and that a book it cannot trust is never
// written over.
#include <filesystem>

#include "support/data_fixture.hpp"
#include "support/run_game.hpp"

namespace hh::test {
namespace {

namespace fs = std::filesystem;

ClimbRecord Climb(int level, bool won, long long frames, float height) {
    ClimbRecord r;
    r.level = level;
    r.won = won;
    r.firstLeapFrame = 30;
    r.endFrame = 30 + frames;
    r.height = height;
    r.heightsCm = {100};
    r.random = {9, 8, 7, 6};
    r.input = "30 touch 0.5 0.2\n";
    return r;
}

struct BestClimbs : DataFixture {
    void SetUp() override {
        DataFixture::SetUp();
        Boot();
        ASSERT_TRUE(dm->validSetup);
    }
    // A climb's end as the game reports it: the record first, then the win and its end.
    void End(const ClimbRecord& r) {
        dm->ChangeLevel(r.level);
        dm->OfferClimb(r);
        if (r.won) dm->LevelWon();
        dm->LevelEnded(r.height);
    }
    long long KeptFrames(int level) const {
        const ClimbRecord* r = dm->ghosts().Find(level);
        return r != nullptr ? r->climbFrames() : -1;
    }
};

TEST_F(BestClimbs, AWinKeepsItsClimbAndOnlyAFasterOneReplacesIt) {
    End(Climb(2, false, 500, 12));  // an unwon level: the higher climb stays
    End(Climb(2, false, 400, 11));
    EXPECT_EQ(KeptFrames(2), 500);
    End(Climb(2, true, 900, 30));   // the first win, slow as it is
    EXPECT_EQ(KeptFrames(2), 900);
    End(Climb(2, true, 950, 30));
    EXPECT_EQ(KeptFrames(2), 900);
    End(Climb(2, false, 100, 29));  // won now: a climb that did not win is never kept
    EXPECT_EQ(KeptFrames(2), 900);
    End(Climb(2, true, 800, 30));
    EXPECT_EQ(KeptFrames(2), 800);
    End(Climb(4, false, ClimbRecord::kMaxFrames + 1, 3));  // longer than three hours
    EXPECT_EQ(KeptFrames(4), -1);

    // What the file holds is what the next launch reads.
    engine->dataFolder().FinishWrites();
    const GhostBook before = dm->ghosts();
    Start();
    Boot();
    EXPECT_EQ(dm->ghosts().records(), before.records());
}

TEST_F(BestClimbs, ADamagedBookIsKeptAsideAndTheGamePlaysWithoutRecords) {
    End(Climb(1, true, 300, 20));
    engine->dataFolder().FinishWrites();
    for (int launch = 0; launch < 2; ++launch) {
        const std::string damaged = "{\"game\": \"handhold\", \"kind\": \"ghosts\", \"version\": 1, \"records\": [7]}" +
                                    std::to_string(launch);
        Put(GhostBook::kFileName, std::vector<std::uint8_t>(damaged.begin(), damaged.end()));
        Start();
        Boot();
        EXPECT_TRUE(dm->validSetup);
        EXPECT_TRUE(dm->ghosts().empty());
        EXPECT_EQ(ReadFile(dir.path() + GhostBook::kDamagedName), damaged);
        EXPECT_EQ(Lines("data: /ghosts.json is damaged").size(), 1u);
        // Records start again, in a fresh book.
        End(Climb(1, true, 300, 20));
        engine->dataFolder().FinishWrites();
        EXPECT_NE(ReadFile(dir.path() + GhostBook::kFileName).find("\"records\":[{"), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(dir.path() + GhostBook::kDamagedName + ".1"));  // the older copy
}

TEST_F(BestClimbs, ABookThatCannotBeReadIsNeverWrittenOver) {
    // A folder where the file should be: there, but not a file that can be read.
    fs::create_directory(dir.path() + GhostBook::kFileName);
    fs::create_directory(dir.path() + GhostBook::kFileName + "/inside");
    Start();
    Boot();
    EXPECT_TRUE(dm->validSetup);
    EXPECT_FALSE(dm->ghostsKept());
    EXPECT_EQ(Lines("data: /ghosts.json: cannot be read").size(), 1u);
    End(Climb(0, true, 300, 10));
    engine->dataFolder().FinishWrites();
    EXPECT_EQ(dm->saveFailures(), 0);  // the win's other files are written as ever
    EXPECT_TRUE(dm->getMainData() != nullptr && dm->GetlevelData(0).levelWon);
    EXPECT_TRUE(fs::is_directory(dir.path() + GhostBook::kFileName + "/inside"));
}

}  // namespace
}  // namespace hh::test
