// A data folder that cannot be written during play (read-only, or a full disk): the climb is
// set up and played all the same, the failure is logged, a notice says why for a few seconds,
// and nothing on disk is touched.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "climb/climb_scene.hpp"
#include "data/save_format.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/video/text_label.hpp"
#include "support/run_game.hpp"
#include "ui/save_notice.hpp"

namespace hh::test {
namespace {

std::vector<std::string> LinesWith(const Log& log, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& l : log.Lines())
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

TEST(SaveFailure, TheClimbIsSetUpAndPlayedAndANoticeSaysWhyThenGoes) {
    struct Case {
        int error;
        const char* notice;
        bool background;  // the game's writer thread; else the synchronous writes of the browser
    } cases[] = {{EROFS, "Progress can't be saved: read-only folder", false},
                 {ENOSPC, "Progress can't be saved: disk full", false},
                 {EROFS, "Progress can't be saved: read-only folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.notice) + (c.background ? ", writer thread" : ""));
        ClimbScene t;
        t.engine.dataFolder().WriteInBackground(c.background);
        const std::string saved = ReadFile(t.dir.File("zmain.dat"));
        // From here on every write fails as the folder's file system would make it fail.
        t.engine.dataFolder().SetWriteHook([&](DataFolder::WriteStage s) {
            if (s == DataFolder::WriteStage::CreateTemp) throw StorageError("simulated", c.error);
        });
        t.PlayLevel(1);  // a fresh set-up, whose first act is a save
        t.engine.dataFolder().WaitForWriter();
        t.Run(1);  // the writer's outcome is heard at the start of a frame
        ASSERT_NE(GameControl::instance, nullptr);
        EXPECT_EQ(t.gc().currentLevel, 1);
        EXPECT_TRUE(t.gc().playerActive->activeSelf()) << "the climb was set up";
        EXPECT_FALSE(LinesWith(t.engine.log(), "data: could not save zmain.dat").empty());
        auto* notice = t.engine.FindComponent<SaveNotice>();
        ASSERT_NE(notice, nullptr);
        t.Run(1);
        EXPECT_TRUE(notice->box->activeInHierarchy());
        EXPECT_EQ(notice->text->text(), c.notice);
        // Taps still leap.
        t.Leap();
        t.Run(30);
        EXPECT_TRUE(t.climber().isStarted);
        // A few seconds on the notice has faded and gone; a later failure does not bring it back.
        t.Run(5 * 60);
        EXPECT_FALSE(notice->box->activeInHierarchy());
        const int failures = t.data().saveFailures();
        t.data().SetCurrentCharacter(0);
        t.engine.dataFolder().WaitForWriter();
        if (c.background) {
            EXPECT_EQ(t.data().saveFailures(), failures) << "a failure is heard on the frame thread only";
        }
        t.Run(2);
        EXPECT_FALSE(notice->box->activeInHierarchy());
        EXPECT_EQ(t.data().saveFailures(), failures + 1);
        EXPECT_GE(t.data().saveFailures(), 2);
        // Nothing on disk changed, and nothing was left half-written.
        EXPECT_EQ(ReadFile(t.dir.File("zmain.dat")), saved);
        for (const auto& e : std::filesystem::directory_iterator(t.dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

// Wins while the folder refuses writes, each climb set up afresh (the carousel re-reads the
// character file at every set-up), then the folder takes writes again: the first commit writes
// a consistent set, one character for every win and every milestone.
TEST(SaveFailure, UnlocksEarnedWhileSavesFailAreKeptAndWrittenTogetherLater) {
    ClimbScene t;
    bool refuse = true;
    t.engine.dataFolder().SetWriteHook([&](DataFolder::WriteStage s) {
        if (refuse && s == DataFolder::WriteStage::CreateTemp) throw StorageError("simulated", EROFS);
    });
    // Levels 0 to 8 won, each climb ending at its level's height: 10 m to 1000 m passes ten
    // milestones.
    for (int level = 0; level < 9; ++level) {
        t.PlayLevel(level);
        t.data().LevelWon();
        t.data().LevelEnded(t.data().levelHeight(level) + 0.4f);
    }
    t.PlayLevel(9);  // one more set-up while the folder still refuses writes
    auto unlocked = [](const auto& list) {
        int n = 0;
        for (const auto& r : list.items()) n += r.unlocked ? 1 : 0;
        return n;
    };
    auto won = [](const auto& list) {
        int n = 0;
        for (const auto& r : list.items()) n += r.levelWon ? 1 : 0;
        return n;
    };
    const int wins = won(t.data().listLevelData), milestones = unlocked(t.data().listHeightRecords);
    EXPECT_EQ(wins, 9);
    EXPECT_EQ(milestones, 10);
    EXPECT_EQ(unlocked(t.data().listCharacterData), 1 + wins + milestones) << "the set-ups kept the unlocks in memory";
    refuse = false;
    t.data().SetCurrentCharacter(0);  // the first save after the folder recovers
    const std::string chr = ReadFile(t.dir.File("zchar.dat")), lev = ReadFile(t.dir.File("zlev.dat")),
                      rec = ReadFile(t.dir.File("zrec.dat"));
    const auto chars = SaveFormat::DecodeCharacters(std::vector<std::uint8_t>(chr.begin(), chr.end()));
    const int wonOnDisk = won(SaveFormat::DecodeLevels(std::vector<std::uint8_t>(lev.begin(), lev.end())));
    const int milestonesOnDisk = unlocked(SaveFormat::DecodeHeightRecords(std::vector<std::uint8_t>(rec.begin(), rec.end())));
    EXPECT_EQ(wonOnDisk, wins);
    EXPECT_EQ(milestonesOnDisk, milestones);
    EXPECT_EQ(unlocked(chars), 1 + wonOnDisk + milestonesOnDisk);
}

}  // namespace
}  // namespace hh::test
