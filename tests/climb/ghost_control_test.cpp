// The best climb's ghost in the real "Main" scene, raced against a small hand-made record put in
// the data folder's book before the boot: the figure at the record's height for the time since
// the first leap, the split at a marker (green ahead, red behind, for two seconds), the GHOST
// switch ("Ghost" absent means on), and a climb that plays the same with the ghost on or off.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/autoplay.hpp"
#include "climb/climb_recorder.hpp"
#include "climb/climb_state.hpp"
#include "climb/climb_watch.hpp"
#include "climb/game_control.hpp"
#include "climber/player_physics_control.hpp"
#include "data/data_manager.hpp"
#include "climb/ghost_control.hpp"
#include "climb/ghost_state.hpp"
#include "platform/core/input.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/button.hpp"
#include "platform/video/camera.hpp"
#include "platform/video/text_label.hpp"
#include "scenes/scene_list.hpp"
#include "support/scene_test.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

// Level 0's record: the torso at 1 m as the climb began, then 2 m, 4 m, 4 m and 10 m a tenth
// of a second apart; 10 m reached 90 frames (1.5 s) after the first leap, won at frame 100.
ClimbRecord SmallRecord(std::int32_t splitFrame = 90) {
    ClimbRecord r;
    r.level = 0;
    r.won = true;
    r.firstLeapFrame = 40;
    r.endFrame = 140;
    r.height = 10.0f;
    r.heightsCm = {100, 200, 400, 400, 1000};
    r.splitFrames = {splitFrame};
    r.random = {1, 2, 3, 4};
    return r;
}

// The game booted in-process on a data folder whose book holds `record`, with "Ghost" set to
// `ghostPref` first unless it is negative (absent).
struct GhostScene : test::SceneTest {
    explicit GhostScene(const ClimbRecord* record = nullptr, int ghostPref = -1) {
        if (record != nullptr) {
            GhostBook book;
            book.Put(*record);
            std::ofstream(dir.path() + GhostBook::kFileName) << book.Encode();
        }
        if (ghostPref >= 0) engine.prefs().SetInt("Ghost", ghostPref);
        RegisterGameScenes(engine, GameSettings{});
        engine.LoadSceneNow("Boot");
        Run(2);
    }
    GhostControl& ghost() { return *GhostControl::instance; }
    UIControl& ui() { return *UIControl::instance; }
    PlayerPhysicsControl& climber() { return *GameControl::instance->playerActive->GetComponent<PlayerPhysicsControl>(); }
    DataManager& data() { return *DataManager::instance; }
    const ClimbRecorder& recorder() { return *ClimbRecorder::instance; }
    void Leap() { TapAndStep({engine.input().screenSize().x * 0.5f, engine.input().screenSize().y * 0.2f}); }
    // Frames after the first leap, by the recorder's clock.
    long long ClimbFrames() { return std::llround(recorder().climbSeconds() * ClimbRecord::kFramesPerSecond); }
};

TEST(Ghost, StandsAtTheRecordsHeightForTheTimeSinceTheFirstLeapBesideTheWall) {
    const ClimbRecord record = SmallRecord();
    GhostScene t(&record);
    const SceneObject& figure = *t.ghost().figure;
    ASSERT_TRUE(t.ghost().figureShown());
    EXPECT_FLOAT_EQ(figure.position().y, 1.0f) << "before the first leap: the record's start";
    // Clear of the right side post (3.0 to 3.6), which the climber never passes.
    EXPECT_GT(figure.position().x, 3.6f);

    t.Run(20);
    t.Leap();
    ASSERT_TRUE(t.recorder().started());
    // Frames since the first leap -> metres: the samples, between them in a straight line, and
    // the last one held once the record has ended.
    const struct { long long frames; float metres; } kTable[] = {
        {0, 1.0f}, {3, 1.5f}, {6, 2.0f}, {9, 3.0f}, {15, 4.0f}, {21, 7.0f}, {24, 10.0f}, {200, 10.0f}};
    for (const auto& row : kTable) {
        while (t.ClimbFrames() < row.frames) t.Run(1);
        ASSERT_EQ(t.ClimbFrames(), row.frames);
        EXPECT_NEAR(figure.position().y, row.metres, 1e-4f) << row.frames << " frames after the first leap";
    }
    EXPECT_EQ(GhostStateJson(), (nlohmann::json{{"on", true}, {"level", 0}, {"recordTime", 100.0 / 60.0},
                                                {"recordHeight", 10.0f}, {"split", nullptr}}));
}

TEST(Ghost, NothingShowsWithoutARecordInTheCharacterSelectOrWhileTheRecordIsWatched) {
    {
        GhostScene t;
        EXPECT_FALSE(t.ghost().figureShown());
        EXPECT_EQ(t.ghost().record(), nullptr);
        EXPECT_EQ(GhostStateJson(), (nlohmann::json{{"on", true}, {"level", 0}, {"recordTime", nullptr},
                                                    {"recordHeight", nullptr}, {"split", nullptr}}));
    }
    const ClimbRecord record = SmallRecord();
    GhostScene t(&record);
    // The character select's carousel shows the cast: no faded figure beside it.
    t.ui().OpenCharacterSelect();
    t.Run(1);
    EXPECT_FALSE(t.ghost().figureShown());
    t.ui().CloseCharacterSelect();
    t.Run(1);
    EXPECT_TRUE(t.ghost().figureShown());

    t.data().watching = record;  // the level select's watch button
    GameControl::instance->ResetScene();
    t.Run(2);
    ASSERT_TRUE(ClimbWatch::instance->active());
    ASSERT_NE(t.ghost().record(), nullptr) << "the level still has its record";
    for (int i = 0; i < 100; ++i) {
        t.Run(1);
        ASSERT_FALSE(t.ghost().figureShown()) << "frame " << i;
        ASSERT_FALSE(t.ghost().splitShown()) << "frame " << i;
    }
}

TEST(GhostSplit, AtAMarkerTheRecordReachedShowsTheDifferenceForTwoSeconds) {
    // This climb reaches 10 m 30 frames (0.5 s) after its first leap; the record did at 1.5 s
    // (ahead by a second) or at 0.1 s (behind by 0.4 s).
    const struct { std::int32_t recordFrame; const char* text; Color GhostControl::*color; double split; } kCases[] = {
        {90, "-1.0 s", &GhostControl::aheadColor, -1.0},
        {6, "+0.4 s", &GhostControl::behindColor, 0.4},
        {30, "+0.0 s", &GhostControl::evenColor, 0.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const ClimbRecord record = SmallRecord(c.recordFrame);
        GhostScene t(&record);
        t.Run(20);
        t.Leap();
        while (t.ClimbFrames() < 29) t.Run(1);
        EXPECT_FALSE(t.ghost().splitShown());
        t.climber().heightRecord = 10.0f;  // as if the hold at 10 m had just been caught
        t.Run(1);
        ASSERT_EQ(t.recorder().splitFrames().size(), 1u);
        ASSERT_EQ(t.recorder().splitFrames()[0], 30);
        const TextLabel& label = *t.ghost().splitLabel;
        EXPECT_TRUE(t.ghost().splitShown());
        EXPECT_EQ(label.text(), c.text);
        EXPECT_EQ(label.color, t.ghost().*c.color);
        EXPECT_NEAR(GhostStateJson()["split"].get<double>(), c.split, 1e-9);
        // Beside the 10 m marker, which stands at the screen's height of the world's 10 m.
        const Vec2 screen = t.engine.input().screenSize();
        const Rect r = label.ScreenRect(screen.x, screen.y);
        const Vec2 marker = t.ghost().cam->WorldToScreenPoint({-3.95f, 10.0f}, screen);
        EXPECT_NEAR(r.y + r.h / 2, marker.y, 1.0f);
        EXPECT_LT(r.x + r.w, screen.x / 2) << "on the left, with the height counters";
        EXPECT_GE(r.x, 0.0f) << "its text starts on the screen";

        t.Run(115);
        EXPECT_TRUE(t.ghost().splitShown());
        t.Run(10);
        EXPECT_FALSE(t.ghost().splitShown()) << "two seconds on";
        EXPECT_NEAR(GhostStateJson()["split"].get<double>(), c.split, 1e-9) << "the latest split is still reported";
    }
}

TEST(GhostSplit, AWinReachesTheGoalsMarkerAndSplitsTheWholeClimb) {
    // Level 0's goal is its 10 m marker: won a second after the first leap, against the record's
    // 1.5 s there.
    const ClimbRecord record = SmallRecord();
    GhostScene t(&record);
    t.Run(20);
    t.Leap();
    while (t.ClimbFrames() < 60) t.Run(1);
    ASSERT_TRUE(t.recorder().splitFrames().empty()) << "no hold at 10 m was caught";
    GameControl::instance->WinLevel();
    t.Run(1);
    EXPECT_TRUE(t.ghost().splitShown());
    EXPECT_EQ(t.ghost().splitLabel->text(), "-0.5 s");
    EXPECT_EQ(t.ghost().splitMarker(), 1);
    ASSERT_NE(t.ghost().record(), nullptr);
    EXPECT_EQ(t.ghost().record()->endFrame, record.endFrame) << "raced against the record the scene set up with";
}

TEST(GhostSwitch, OnByDefaultAndTheMenuPairHidesAndShowsItAtOnce) {
    const ClimbRecord record = SmallRecord();
    GhostScene t(&record);
    EXPECT_FALSE(t.engine.prefs().HasKey("Ghost"));
    EXPECT_TRUE(t.ui().btnGhostOff->activeSelf());  // the blue "GHOST ON" face, which turns it off
    EXPECT_FALSE(t.ui().btnGhostOn->activeSelf());

    t.Run(20);
    t.Leap();
    while (t.ClimbFrames() < 30) t.Run(1);
    t.climber().heightRecord = 10.0f;
    t.Run(1);
    ASSERT_TRUE(t.ghost().splitShown());

    t.Press("buttonMenu");
    t.Press("btnGhostOff");
    EXPECT_EQ(t.engine.prefs().GetInt("Ghost"), 0);
    EXPECT_FALSE(t.ghost().on());
    EXPECT_FALSE(t.ghost().figureShown());
    EXPECT_FALSE(t.ghost().splitShown());
    EXPECT_TRUE(t.ui().btnGhostOn->activeInHierarchy());
    EXPECT_EQ(GhostStateJson()["on"], false);

    t.Press("btnGhostOn");
    EXPECT_EQ(t.engine.prefs().GetInt("Ghost"), 1);
    EXPECT_TRUE(t.ghost().figureShown());
    EXPECT_TRUE(t.ghost().splitShown()) << "still within its two seconds";
    EXPECT_TRUE(t.ui().btnGhostOff->activeInHierarchy());

    // The choice outlives a restart.
    t.Press("btnGhostOff");
    GameControl::instance->ResetScene();
    t.Run(2);
    EXPECT_FALSE(t.ghost().on());
    EXPECT_FALSE(t.ghost().figureShown());
    EXPECT_TRUE(t.ui().btnGhostOn->activeSelf());
}

// An autoplayed climb of a level with a record, as the app steps it; the climb section every
// 50 frames. `switchOnAt` >= 0 turns the ghost on at that frame.
std::string AutoplayedClimb(int ghostPref, int switchOnAt) {
    const ClimbRecord record = SmallRecord();
    GhostScene t(&record, ghostPref);
    AutoPlayer player;
    std::string climbs;
    for (int frame = 0; frame < 400; ++frame) {
        if (frame == switchOnAt) t.ui().TurnGhostOn();
        t.engine.input().BeginFrame();
        player.Feed(t.engine, t.engine.input());
        t.engine.Step();
        if (frame % 50 == 49) climbs += ClimbStateJson().dump() + "\n";
    }
    EXPECT_TRUE(t.recorder().started());
    EXPECT_EQ(t.ghost().figureShown(), ghostPref != 0 || switchOnAt >= 0);
    return climbs;
}

TEST(GhostSwitch, TheClimbPlaysTheSameWithTheGhostOnOrOff) {
    const std::string on = AutoplayedClimb(1, -1);
    EXPECT_EQ(AutoplayedClimb(0, -1), on);
    EXPECT_EQ(AutoplayedClimb(0, 200), on);
}

}  // namespace
}  // namespace hh
