// Escape as a phone's back button on the screens of "Main".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/storage/preference_store.hpp"
#include "ui/screens_scene.hpp"

namespace hh {
namespace {

TEST(BackKey, ClosesThePanelOnTopOrOpensTheMenuDuringAClimb) {
    test::ScreensScene t;
    struct Case {
        const char* state;
        std::function<void(test::ScreensScene&)> reach;
        // Shown after one press: in-climb panel, menu, level select, challenges, character select.
        bool game, menu, levels, challenges, select;
    };
    const auto menu = [](test::ScreensScene& s) { s.ui().ButtonOpenMenu(); };
    const Case cases[] = {
        {"climbing", [](test::ScreensScene&) {}, false, true, false, false, false},
        {"menu", menu, true, false, false, false, false},
        {"level select", [&](test::ScreensScene& s) { menu(s); s.ui().OpenLevelSelect(); }, false, true, false, false, false},
        {"challenges", [&](test::ScreensScene& s) { menu(s); s.ui().OpenLevelSelect(); s.ui().ButtonOpenChallenges(); },
         false, false, true, false, false},
        {"character select", [&](test::ScreensScene& s) { menu(s); s.ui().OpenCharacterSelect(); }, false, true, false,
         false, false},
        // An end-of-climb button is the way on: the key leaves it alone.
        {"died", [](test::ScreensScene& s) { s.gc().Die(); }, true, false, false, false, false},
        {"won", [](test::ScreensScene& s) { s.ui().Win(); }, true, false, false, false, false},
        {"unlock waiting", [](test::ScreensScene& s) { s.ui().CharacterUnlocked(); }, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        t.Open(0);
        c.reach(t);
        t.Key("Escape");
        const UIControl& ui = t.ui();
        EXPECT_EQ(t.Shown(ui.panelGame), c.game);
        EXPECT_EQ(t.Shown(ui.panelMenu), c.menu);
        EXPECT_EQ(t.Shown(ui.panelLevelSelect), c.levels);
        EXPECT_EQ(t.Shown(ui.panelChallenges), c.challenges);
        EXPECT_EQ(t.Shown(ui.panelSelect), c.select);
    }
}

// M is the menu's sound switch: the same key in the preferences and the same buttons shown.
TEST(SoundKey, MTurnsTheSoundOffAndOnAsTheMenusButtonsDo) {
    test::ScreensScene t;
    t.Open(0);
    for (int expected : {0, 1, 0}) {
        t.Key("M");
        EXPECT_EQ(t.engine.prefs().GetInt("Sound"), expected);
        // The pair inside the (closed) menu: the one that turns the sound back is the one set to show.
        EXPECT_EQ(t.ui().btnSoundOn->activeSelf(), expected == 0);
        EXPECT_EQ(t.ui().btnSoundOff->activeSelf(), expected == 1);
    }
}

}  // namespace
}  // namespace hh
