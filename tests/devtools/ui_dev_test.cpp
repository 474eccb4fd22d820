// The developer data panel in the booted game: its unlock button, where it sits, and the
// developer's user file "/x.dat" read at its start.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "climber/player_physics_control.hpp"
#include "data/data_manager.hpp"
#include "data/save_format.hpp"
#include "devtools/dev_scene.hpp"
#include "devtools/ui_dev.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/button.hpp"
#include "platform/video/text_label.hpp"

namespace hh::test {
namespace {

// The shown button `name`'s screen rect; fails the test when there is none.
std::optional<Rect> ButtonRect(const Engine& engine, const std::string& name) {
    const Vec2 screen = engine.input().screenSize();
    for (const auto& o : engine.objects()) {
        const Button* b = o->GetComponent<Button>();
        if (!o->destroyed() && o->name() == name && b != nullptr && b->shown()) return b->ScreenRect(screen.x, screen.y);
    }
    ADD_FAILURE() << "no shown button " << name;
    return std::nullopt;
}

// A tap at the centre of the shown button, through the same input path as a player's.
void Press(DevScene& t, const std::string& name) {
    const std::optional<Rect> r = ButtonRect(t.engine, name);
    if (!r) return;
    t.TapAndStep({r->x + r->w / 2, r->y + r->h / 2});
    t.Run(1);
}

std::vector<std::string> ErrorLines(Engine& engine) {
    std::vector<std::string> out;
    for (const std::string& l : engine.log().Lines())
        if (l.rfind("error: UIDev", 0) == 0) out.push_back(l);
    return out;
}

TEST(UIDevTest, UnlockAllUnlocksEveryCharacterAndLevelAndKeepsTheRest) {
    DevScene t;
    DataManager& dm = *DataManager::instance;
    // A game under way: level 0 won (level 1 and climber 1 unlocked), a climb to 160 m (two
    // milestones, two more climbers), so the won flags, milestones and best height are not
    // their defaults.
    dm.LevelWon();
    dm.LevelEnded(160.0f);
    const int bestHeight = t.engine.prefs().GetInt("recordHeight");
    ASSERT_EQ(bestHeight, 160);
    const auto milestonesBefore = dm.listHeightRecords.items();
    std::vector<bool> wonBefore;
    for (const LevelData& l : dm.listLevelData.items()) wonBefore.push_back(l.levelWon);

    Press(t, "buttonUnlockAll");

    const auto characters = SaveFormat::DecodeCharacters(*t.engine.dataFolder().Read(dm.dataPathCharacter));
    const auto levels = SaveFormat::DecodeLevels(*t.engine.dataFolder().Read(dm.dataPathLevelData));
    ASSERT_EQ(characters.Count(), 42);
    ASSERT_EQ(levels.Count(), 22);
    for (int i = 0; i < 42; ++i) {
        EXPECT_TRUE(dm.listCharacterData[i].unlocked) << i;
        EXPECT_TRUE(characters[i].unlocked) << "saved " << i;
    }
    for (int i = 0; i < 22; ++i) {
        EXPECT_TRUE(dm.listLevelData[i].unlocked) << i;
        EXPECT_TRUE(levels[i].unlocked) << "saved " << i;
        EXPECT_EQ(levels[i].levelWon, wonBefore[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(dm.listHeightRecords.items(), milestonesBefore);
    EXPECT_EQ(t.engine.prefs().GetInt("recordHeight"), bestHeight);
    EXPECT_EQ(UIDev::Instance->readout->text(), "climbers 42/42\nlevels 22/22");
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(UIDevTest, PanelSitsInACornerClearOfTheLeapZoneAndOfEveryOtherButton) {
    DevScene t;
    const Vec2 screen = t.engine.input().screenSize();
    const Rect panel = UIDev::Instance->object().GetComponent<UiElement>()->ScreenRect(screen.x, screen.y);
    for (const Vec2 corner : {Vec2{panel.x, panel.y}, Vec2{panel.x + panel.w, panel.y}, Vec2{panel.x, panel.y + panel.h},
                              Vec2{panel.x + panel.w, panel.y + panel.h}})
        EXPECT_FALSE(PlayerPhysicsControl::InLeapZone({corner.x / screen.x, corner.y / screen.y, 0.0f}))
            << corner.x << " " << corner.y;
    EXPECT_LT(panel.w * panel.h, 0.03f * screen.x * screen.y) << "small";
    // In the climb, the menu, the level list and the climber carousel, no other button reaches
    // into the panel, and its own button is the one a tap on it finds.
    for (const char* open : {"", "buttonMenu", "buttonLevelSelect", "buttonCloseLevelSelect", "buttonCharacterSelect"}) {
        if (*open != 0) Press(t, open);
        for (const auto& o : t.engine.objects()) {
            const Button* b = o->GetComponent<Button>();
            if (o->destroyed() || b == nullptr || !b->shown() || o->name() == "buttonUnlockAll") continue;
            EXPECT_FALSE(Overlap(b->ScreenRect(screen.x, screen.y), panel)) << o->name() << " after " << open;
        }
        const std::optional<Rect> unlock = ButtonRect(t.engine, "buttonUnlockAll");
        ASSERT_TRUE(unlock) << open;
        const Button* hit = ButtonAt(t.engine, {unlock->x + unlock->w / 2, unlock->y + unlock->h / 2});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->object().name(), "buttonUnlockAll") << open;
    }
}

TEST(UIDevTest, DeveloperUserFileAtThePanelsStart) {
    const UserData record{3, 0, 5, 1};
    struct Case {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: no file
        bool fails;
    };
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"a user record", SaveFormat::Encode(record), false},
        {"damaged", std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x00, 0x00, 0x42}, true},
        {"another record", SaveFormat::Encode(MainData{3, 0, 5, 1}), true},
        {"a list", SaveFormat::Encode(RecordList<LevelData>{}), true},
        {"empty", std::vector<std::uint8_t>{}, true},
    };
    for (const Case& c : cases) {
        DevScene t;
        if (c.bytes) t.engine.dataFolder().WriteAtomic(UIDev::kUserDataFile, *c.bytes);
        t.Keys({"L"});  // a new "Main", whose panel reads the file at its start
        t.Run(2);
        ASSERT_EQ(t.engine.sceneName(), "Main") << c.what;
        ASSERT_NE(UIDev::Instance, nullptr) << c.what;
        const std::vector<std::string> errors = ErrorLines(t.engine);
        if (c.fails) {
            ASSERT_EQ(errors.size(), 1u) << c.what;
            EXPECT_EQ(errors[0].rfind("error: UIDev start step: /x.dat: ", 0), 0u) << errors[0];
            EXPECT_FALSE(UIDev::Instance->userData()) << c.what;
        } else {
            EXPECT_TRUE(errors.empty()) << c.what << ": " << errors.front();
            EXPECT_EQ(UIDev::Instance->userData(), c.bytes ? std::optional<UserData>(record) : std::nullopt) << c.what;
        }
        // The game goes on, the panel too.
        t.Run(30);
        EXPECT_EQ(t.engine.sceneName(), "Main") << c.what;
        Press(t, "buttonUnlockAll");
        EXPECT_TRUE(DataManager::instance->listLevelData[21].unlocked) << c.what;
    }
}

TEST(UIDevTest, AFailedReadKeepsTheRecordItHad) {
    DevScene t;
    const UserData record{7, 0, 2, 3};
    t.engine.dataFolder().WriteAtomic(UIDev::kUserDataFile, SaveFormat::Encode(record));
    UIDev& panel = *UIDev::Instance;
    panel.LoadUserData();
    ASSERT_EQ(panel.userData(), record);
    t.engine.dataFolder().WriteAtomic(UIDev::kUserDataFile, std::string_view("not a record"));
    EXPECT_THROW(panel.LoadUserData(), std::exception);
    EXPECT_EQ(panel.userData(), record);
}

}  // namespace
}  // namespace hh::test
