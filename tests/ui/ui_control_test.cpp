// The screen manager of "Main": start-up from the stored preferences, the end-of-climb texts,
// the restart routing, the level select faces and locks, the tutorial, the sound pair and the
// character confirm button. Operations are called directly; presses are the end-to-end tests'.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/button.hpp"
#include "platform/video/sprite.hpp"
#include "platform/video/text_label.hpp"
#include "ui/screens_scene.hpp"
#include "ui/ui_state.hpp"

namespace hh {
namespace {

using test::ScreensScene;
using Route = ScreensScene::Route;

TEST(DeathText, RightAlignsTheHeightInFiveAndTheRecordInSix) {
    struct Case {
        float height;
        int record;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, 0, "CURRENT:    0m\nRECORD:     0m"},
        {5000.0f, 5000, "CURRENT: 5000m\nRECORD:  5000m"},
        {-3.5f, 0, "CURRENT:   -3m\nRECORD:     0m"},
        {123.9f, 4567, "CURRENT:  123m\nRECORD:  4567m"},
        {0.99f, 10, "CURRENT:    0m\nRECORD:    10m"},
        {123456.7f, 1234567, "CURRENT:123456m\nRECORD:1234567m"},  // longer than the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UIControl::DeathText(c.height, c.record), c.text);
    }
}

TEST(ScreenStartUp, AFirstLaunchWritesTheDefaultsAndShowsTheClimbPanelOnly) {
    ScreensScene t;
    for (const char* key : {"DP", "LevelSelect", "TutorialCharacters"}) EXPECT_EQ(t.prefs().GetInt(key), 0) << key;
    EXPECT_TRUE(t.prefs().HasKey("DP"));
    EXPECT_TRUE(t.prefs().HasKey("LevelSelect"));
    EXPECT_TRUE(t.prefs().HasKey("TutorialCharacters"));
    EXPECT_EQ(t.prefs().GetInt("Sound"), 1);

    UIControl& ui = t.ui();
    EXPECT_TRUE(t.Shown(ui.panelGame));
    EXPECT_TRUE(t.Shown(ui.clickToStart));
    EXPECT_TRUE(t.On(ui.btnSoundOff));
    EXPECT_FALSE(t.On(ui.btnSoundOn));
    EXPECT_FALSE(t.On(ui.danceParty));
    for (const SceneObject* hidden : {ui.panelSelect, ui.panelMenu, ui.panelLevelSelect, ui.panelChallenges,
                                      ui.panelTutorial, ui.buttonDie, ui.buttonNext, ui.buttonUnlock})
        EXPECT_FALSE(t.Shown(hidden)) << hidden->name();
    EXPECT_EQ(ui.levelText->text(), "10m");
    EXPECT_EQ(ui.characterName->text(), "");
    EXPECT_FALSE(ui.gameStarted);
    // The level name line follows the data manager's own line, word for word.
    const std::vector<std::string>& log = t.engine.log().Lines();
    const auto at = std::find(log.begin(), log.end(), "UI10m");
    ASSERT_NE(at, log.end());
    EXPECT_EQ(*(at - 1), "LevelName 10m 0");
}

TEST(ScreenStartUp, FollowsEachStoredPreference) {
    ScreensScene t;
    struct Case {
        const char* key;
        int value;
        bool danceParty, soundOnButton, tutorial;
        bool challengesFirst;  // which panel the level select opens on
    };
    const Case cases[] = {
        {"DP", 0, false, false, false, false},
        {"DP", 1, true, false, false, false},
        {"DP", 2, false, false, false, false},
        {"Sound", 0, false, true, false, false},
        {"Sound", 1, false, false, false, false},
        {"Sound", 7, false, true, false, false},
        {"LevelSelect", 0, false, false, false, false},
        {"LevelSelect", 1, false, false, false, true},
        {"LevelSelect", 3, false, false, false, true},
        {"TutorialCharacters", 0, false, false, false, false},
        {"TutorialCharacters", 1, false, false, true, false},
        {"TutorialCharacters", 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        for (const char* key : {"DP", "LevelSelect", "TutorialCharacters"}) t.prefs().SetInt(key, 0);
        t.prefs().SetInt("Sound", 1);
        t.prefs().SetInt(c.key, c.value);
        t.Open(3);
        UIControl& ui = t.ui();
        EXPECT_EQ(t.prefs().GetInt(c.key), c.value);  // a stored value is read, never rewritten
        EXPECT_EQ(t.On(ui.danceParty), c.danceParty);
        EXPECT_EQ(t.On(ui.btnSoundOn), c.soundOnButton);
        EXPECT_EQ(t.On(ui.btnSoundOff), !c.soundOnButton);
        EXPECT_EQ(t.Shown(ui.panelTutorial), c.tutorial);
        EXPECT_EQ(t.Shown(ui.tutorialLevelSelect), c.tutorial);
        EXPECT_FALSE(t.Shown(ui.tutorialCharacterSelect));
        EXPECT_EQ(t.Shown(ui.clickToStart), !c.tutorial);  // taps are held while it shows
        EXPECT_EQ(ui.levelText->text(), "40m");
        ui.ButtonOpenMenu();
        ui.OpenLevelSelect();
        EXPECT_FALSE(t.Shown(ui.panelMenu));
        EXPECT_EQ(t.Shown(ui.panelChallenges), c.challengesFirst);
        EXPECT_EQ(t.Shown(ui.panelLevelSelect), !c.challengesFirst);
    }
}

TEST(EndOfClimb, DeathWinAndUnlockShowTheirButtonsAndTexts) {
    ScreensScene t;
    UIControl& ui = t.ui();
    // A real death at the start: the climber reached nothing yet.
    t.prefs().SetInt("recordHeight", 40);
    t.gc().Die();
    EXPECT_TRUE(t.Shown(ui.buttonDie));
    EXPECT_EQ(ui.dieText->text(), "CURRENT:    0m\nRECORD:    40m");

    t.data().currentHeightRecords = {1200, 5000};
    ui.CharacterUnlocked();
    EXPECT_TRUE(t.Shown(ui.buttonUnlock));
    EXPECT_EQ(ui.winText->text(), "New Record: 1200m");
    ui.CharacterUnlocked();
    EXPECT_EQ(ui.winText->text(), "New Record: 5000m");
    ui.CharacterUnlocked();
    EXPECT_EQ(ui.winText->text(), "you win");

    // Win asks for a new background and makes the tutorial due, once.
    for (const int before : {0, 1, 2}) {
        t.prefs().SetInt("TutorialCharacters", before);
        t.prefs().SetInt("WEATHER", 2);
        ui.Win();
        EXPECT_TRUE(t.Shown(ui.buttonNext));
        EXPECT_EQ(t.prefs().GetInt("WEATHER"), -1);
        EXPECT_EQ(t.prefs().GetInt("TutorialCharacters"), before == 0 ? 1 : before);
    }
}

TEST(EndOfClimb, TheUnlockButtonRevealsTheNextCharacterAsideThenTheEndPanel) {
    // After a death the new character stands 1.5 right of the centre line at the camera's
    // height; after a win 5 above the goal, 1.5 to the side away from the win figure, which
    // stands where the climber was.
    struct Case {
        bool win;
        float climberX;
        float figureX;
    };
    for (const Case c : {Case{false, 0.8f, 1.5f}, Case{true, 0.8f, -1.5f}, Case{true, -0.8f, 1.5f}}) {
        SCOPED_TRACE(std::string(c.win ? "win" : "death") + " at x " + std::to_string(c.climberX));
        ScreensScene t;
        UIControl& ui = t.ui();
        GameControl& gc = t.gc();
        gc.playerActive->SetPosition({c.climberX, 1});
        if (c.win) {
            gc.WinLevel();  // the first win of level 0 unlocks a character
        } else {
            t.data().UnlockNextCharacter();  // one character waits to be revealed
            gc.Die();
        }
        ASSERT_TRUE(t.Shown(ui.buttonUnlock));
        EXPECT_FALSE(t.Shown(ui.buttonDie));
        EXPECT_FALSE(t.Shown(ui.buttonNext));
        ui.UnlockCharacter();
        EXPECT_TRUE(gc.playerUnlocked->activeSelf());
        const Vec2 expected = c.win ? gc.goal->position() + Vec2{c.figureX, 5} : Vec2{c.figureX, gc.getCamPos()};
        EXPECT_EQ(gc.playerUnlocked->position(), expected);
        EXPECT_EQ(t.Shown(ui.buttonDie), !c.win);
        EXPECT_EQ(t.Shown(ui.buttonNext), c.win);
        EXPECT_FALSE(t.Shown(ui.buttonUnlock));
    }
}

TEST(Restart, OpensTheDancePartyOnlyFromTheFirstLevelOfARowOnceItIsUnlocked) {
    ScreensScene t;
    t.prefs().SetInt("TutorialCharacters", 2);  // keep the climber taking part
    struct Case {
        int dp;
        int selected;  // the selected level when the restart runs
        bool won;      // the climb ended in a win (of the level before) or a death (on it)
    };
    std::vector<Case> cases;
    for (const int dp : {0, 1})
        for (const int selected : {0, 5, 11, 21})
            for (const bool won : {true, false}) cases.push_back({dp, selected, won});
    for (const Case& c : cases) {
        SCOPED_TRACE("DP " + std::to_string(c.dp) + " level " + std::to_string(c.selected) + (c.won ? " won" : " died"));
        if (c.won) {
            t.Open((c.selected + 21) % 22);  // the win moves the selection on to `selected`
            t.gc().WinLevel();
        } else {
            t.Open(c.selected);
            t.gc().Die();
        }
        ASSERT_EQ(t.data().GetCurrentLevel(), c.selected);
        t.prefs().SetInt("DP", c.dp);
        t.Mark();
        t.ui().ButtonRestart();
        const bool party = c.dp == 1 && (c.selected == 0 || c.selected == 11);
        EXPECT_EQ(t.StepAndRoute(), party ? Route::DanceParty : Route::Restarted);
    }
}

TEST(Restart, PickingALevelStoresItsRowAndANewBackgroundThenRestartsOnIt) {
    ScreensScene t;
    t.prefs().SetInt("DP", 1);
    struct Case {
        int level;
        int row;     // "LevelSelect" afterwards
        bool party;  // the pick leads to the dance party instead of the climb
    };
    for (const Case c : {Case{5, 0, false}, Case{10, 0, false}, Case{11, 1, true}, Case{0, 0, true}, Case{16, 1, false}}) {
        SCOPED_TRACE(c.level);
        t.Open(3);
        t.prefs().SetInt("WEATHER", 2);
        t.Mark();
        t.ui().ButtonSelectLevel(c.level);
        EXPECT_EQ(t.prefs().GetInt("LevelSelect"), c.row);
        EXPECT_EQ(t.data().GetCurrentLevel(), c.level);
        EXPECT_EQ(t.data().getMainData()->selectedLevel, c.level);
        EXPECT_EQ(t.prefs().GetInt("WEATHER"), -1);
        EXPECT_EQ(t.StepAndRoute(), c.party ? Route::DanceParty : Route::Restarted);
        if (c.party) continue;
        t.Run(1);
        EXPECT_EQ(t.gc().currentLevel, c.level);
        EXPECT_GE(t.prefs().GetInt("WEATHER"), 0);  // the set-up drew a new background
    }
}

TEST(LevelSelect, WonLevelsWearTheirRowsFaceAndLockedOnesTakeNoPress) {
    ScreensScene t;
    UIControl& ui = t.ui();
    DataManager& dm = t.data();
    const std::vector<int> won = {0, 4, 9, 10, 11, 15, 20, 21};
    const std::vector<int> unlockedOnly = {1, 12};
    for (const int i : won) {
        dm.listLevelData.Item(i).unlocked = true;
        dm.listLevelData.Item(i).levelWon = true;
    }
    for (const int i : unlockedOnly) dm.listLevelData.Item(i).unlocked = true;
    ASSERT_EQ(ui.levelButtons.size(), 22u);
    std::vector<std::shared_ptr<Sprite>> ownFace;
    for (const Button* b : ui.levelButtons) ownFace.push_back(b->image());
    t.prefs().SetInt("DP", 1);  // a win since the start-up opened the party

    ui.OpenLevelSelect();
    EXPECT_TRUE(t.On(ui.danceParty));
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        const Button& b = *ui.levelButtons[static_cast<size_t>(i)];
        const bool isWon = std::find(won.begin(), won.end(), i) != won.end();
        const bool isOpen = isWon || std::find(unlockedOnly.begin(), unlockedOnly.end(), i) != unlockedOnly.end();
        EXPECT_EQ(b.interactable(), isOpen);
        const int face = i == 10 || i == 21 ? 2 : i < 10 ? 0 : 1;
        EXPECT_EQ(b.image(), isWon ? ui.levelWonSprites[static_cast<size_t>(face)] : ownFace[static_cast<size_t>(i)]);
    }

    // A shorter level list: the button past its end is locked and keeps the face it wears.
    dm.listLevelData.RemoveAt(21);
    dm.listLevelData.RemoveAt(20);
    ui.CloseLevelSelect();
    ui.OpenLevelSelect();
    EXPECT_FALSE(ui.levelButtons[20]->interactable());
    EXPECT_FALSE(ui.levelButtons[21]->interactable());
    EXPECT_EQ(ui.levelButtons[21]->image(), ui.levelWonSprites[2]);
    EXPECT_EQ(ui.levelButtons[19]->interactable(), dm.listLevelData[19].unlocked);
}

TEST(LevelSelect, PanelsLeadToEachOtherAndBackToTheMenu) {
    ScreensScene t;
    UIControl& ui = t.ui();
    ui.ButtonOpenMenu();
    EXPECT_TRUE(t.Shown(ui.panelMenu));
    EXPECT_FALSE(t.Shown(ui.panelGame));
    EXPECT_FALSE(t.gc().playerActive->activeSelf());  // hidden behind the menu
    ui.OpenLevelSelect();
    EXPECT_TRUE(t.Shown(ui.panelLevelSelect));
    ui.ButtonOpenChallenges();
    EXPECT_TRUE(t.Shown(ui.panelChallenges));
    EXPECT_FALSE(t.Shown(ui.panelLevelSelect));
    ui.ButtonBackToLevelSelect();
    EXPECT_TRUE(t.Shown(ui.panelLevelSelect));
    EXPECT_FALSE(t.Shown(ui.panelChallenges));
    ui.CloseLevelSelect();
    EXPECT_TRUE(t.Shown(ui.panelMenu));
    EXPECT_FALSE(t.Shown(ui.panelLevelSelect));
    ui.ButtonCloseMenu();
    EXPECT_TRUE(t.Shown(ui.panelGame));
    EXPECT_FALSE(t.Shown(ui.panelMenu));
    EXPECT_TRUE(t.gc().playerActive->activeSelf());
}

// What the screens show of the tutorial, as the state dump's ui section has it, and where.
struct TutorialView {
    bool firstHint, secondHint, startHint;
};

TutorialView Seen(ScreensScene& t) {
    const nlohmann::json shown = UiStateJson(t.engine)["shown"];
    return {shown["tutorialLevelSelect"], shown["tutorialCharacterSelect"], shown["clickToStart"]};
}

// Every label on screen: a held climber must never be told to tap.
std::vector<std::string> ShownTexts(ScreensScene& t) {
    std::vector<std::string> out;
    for (const auto& o : t.engine.objects()) {
        const TextLabel* label = o->GetComponent<TextLabel>();
        if (label != nullptr && label->shown()) out.push_back(label->text());
    }
    return out;
}

Rect ScreenRectOf(ScreensScene& t, const SceneObject& o) {
    const Vec2 screen = t.engine.input().screenSize();
    return o.GetComponent<UiElement>()->ScreenRect(screen.x, screen.y);
}

// A shown hint's tail lies on the button it points at (`tailX` across the bubble, on the edge
// `tailUp` names) and that button is shown, and its bubble hides none of the other shown
// buttons.
void ExpectHintPointsAt(ScreensScene& t, const SceneObject* hint, const char* button, float tailX, bool tailUp) {
    SCOPED_TRACE(hint->name());
    const Rect bubble = ScreenRectOf(t, *hint->FindChild("bubble"));
    const Rect target = ScreenRectOf(t, *t.engine.Find(button));
    const float tipY = tailUp ? bubble.y + bubble.h : bubble.y;
    EXPECT_NEAR(bubble.x + bubble.w * tailX, target.x + target.w / 2, 1.0f);
    EXPECT_NEAR(tipY, tailUp ? target.y : target.y + target.h, target.h * 0.1f);
    const Vec2 screen = t.engine.input().screenSize();
    const nlohmann::json buttons = UiStateJson(t.engine)["buttons"];
    bool targetShown = false;
    for (const nlohmann::json& b : buttons) {
        if (b["name"] == button) {
            targetShown = true;
            continue;
        }
        const Rect r{b["rect"][0].get<float>() * screen.x, b["rect"][1].get<float>() * screen.y,
                     b["rect"][2].get<float>() * screen.x, b["rect"][3].get<float>() * screen.y};
        const bool apart = r.x + r.w <= bubble.x + 1 || bubble.x + bubble.w <= r.x + 1 || r.y + r.h <= bubble.y + 1 ||
                           bubble.y + bubble.h <= r.y + 1;
        EXPECT_TRUE(apart) << "covers " << b["name"];
    }
    EXPECT_TRUE(targetShown) << button;
}

TEST(Tutorial, HoldsTheClimberUntilTheCharacterSelectOpensAndEveryHintIsTrueWhereItShows) {
    ScreensScene t;
    // The first win, its new character revealed, then NEXT.
    t.gc().WinLevel();
    for (int i = 0; i < 600 && !t.Shown(t.ui().buttonNext); ++i) {
        if (t.Shown(t.ui().buttonUnlock)) t.ui().UnlockCharacter();
        t.Run(1);
    }
    ASSERT_EQ(t.prefs().GetInt("TutorialCharacters"), 1);
    t.ui().ButtonRestart();
    t.Run(2);
    UIControl& ui = t.ui();
    const auto expectHeld = [&t](const char* step) {
        for (const std::string& text : ShownTexts(t))
            EXPECT_EQ(text.find("TAP"), std::string::npos) << step << ": " << text;
        EXPECT_FALSE(t.climber().isAlive) << step;
    };

    // First climb after the first win: the hint under the menu button, no start hint.
    TutorialView v = Seen(t);
    EXPECT_TRUE(v.firstHint && !v.secondHint && !v.startHint);
    const TextLabel& firstText = *ui.tutorialLevelSelect->FindChild("bubble")->FindChild("label")->GetComponent<TextLabel>();
    EXPECT_NE(firstText.text().find("climber"), std::string::npos) << firstText.text();
    EXPECT_NE(firstText.text().find("menu"), std::string::npos) << firstText.text();
    ExpectHintPointsAt(t, ui.tutorialLevelSelect, "buttonMenu", 0.15f, true);
    expectHeld("first climb");
    t.Leap();
    EXPECT_FALSE(t.climber().isStarted);

    // The menu: the second hint on the character button.
    ui.ButtonOpenMenu();
    v = Seen(t);
    EXPECT_TRUE(!v.firstHint && v.secondHint && !v.startHint);
    ExpectHintPointsAt(t, ui.tutorialCharacterSelect, "buttonCharacterSelect", 0.5f, false);
    expectHeld("menu open");

    // Closed again, by its button or by Escape: the second hint goes with the menu, the first
    // is back on the menu button, and the taps stay held.
    for (const bool escape : {false, true}) {
        if (escape) {
            ui.ButtonOpenMenu();
            t.Key("Escape");
        } else {
            ui.ButtonCloseMenu();
        }
        v = Seen(t);
        EXPECT_TRUE(v.firstHint && !v.secondHint && !v.startHint) << "escape " << escape;
        ExpectHintPointsAt(t, ui.tutorialLevelSelect, "buttonMenu", 0.15f, true);
        expectHeld("menu closed");
        t.Leap();
        t.Run(1);  // the tap lifts before the menu opens again over the spot
        EXPECT_FALSE(t.climber().isStarted);
    }

    // A level panel opened from the menu hides the menu and its hint; back in the menu it waits.
    ui.ButtonOpenMenu();
    ui.OpenLevelSelect();
    v = Seen(t);
    EXPECT_TRUE(!v.firstHint && !v.secondHint);
    ui.CloseLevelSelect();
    EXPECT_TRUE(Seen(t).secondHint);

    // The character select ends the tutorial for good.
    ui.OpenCharacterSelect();
    EXPECT_EQ(t.prefs().GetInt("TutorialCharacters"), 2);
    EXPECT_TRUE(t.climber().isAlive) << "taps are back";
    v = Seen(t);
    EXPECT_TRUE(!v.firstHint && !v.secondHint);
    EXPECT_FALSE(t.Shown(ui.panelTutorial));
    EXPECT_TRUE(t.Shown(ui.panelSelect));
    ui.CloseCharacterSelect();
    EXPECT_TRUE(t.Shown(ui.panelMenu));
    EXPECT_FALSE(Seen(t).secondHint);

    // Done: TAP TO LEAP is true again, until the first leap.
    ui.ButtonCloseMenu();
    v = Seen(t);
    EXPECT_TRUE(!v.firstHint && !v.secondHint && v.startHint);
    t.Leap();
    EXPECT_TRUE(t.climber().isStarted);
    EXPECT_TRUE(ui.gameStarted);
    EXPECT_FALSE(Seen(t).startHint);

    t.Open(0);  // done for good
    v = Seen(t);
    EXPECT_TRUE(!v.firstHint && v.startHint);
    EXPECT_FALSE(t.Shown(t.ui().panelTutorial));
}

// A win makes the tutorial due in the middle of a scene: the menu's hint shows from then on,
// and it never shows over the in-climb panel.
TEST(Tutorial, AWinInThisSceneShowsTheMenuHintOnlyInTheMenu) {
    ScreensScene t;
    UIControl& ui = t.ui();
    t.Leap();
    ui.Win();
    ASSERT_EQ(t.prefs().GetInt("TutorialCharacters"), 1);
    EXPECT_FALSE(Seen(t).firstHint);
    ui.ButtonOpenMenu();
    EXPECT_TRUE(Seen(t).secondHint);
    ui.ButtonCloseMenu();
    const TutorialView v = Seen(t);
    EXPECT_TRUE(!v.firstHint && !v.secondHint && !v.startHint);
}

TEST(Tutorial, AReloadStartsItAgainAtTheFirstHint) {
    ScreensScene t;
    t.prefs().SetInt("TutorialCharacters", 1);
    t.Open(0);
    t.ui().ButtonOpenMenu();
    t.Open(0);
    EXPECT_TRUE(t.Shown(t.ui().tutorialLevelSelect));
    EXPECT_FALSE(t.Shown(t.ui().tutorialCharacterSelect));
    EXPECT_FALSE(t.climber().isAlive);
}

TEST(SoundButtons, OffThenOnSwapsTheButtonsBackAndStoresOne) {
    ScreensScene t;
    UIControl& ui = t.ui();
    ui.TurnSoundOff();
    EXPECT_EQ(t.prefs().GetInt("Sound"), 0);
    EXPECT_TRUE(t.On(ui.btnSoundOn));
    EXPECT_FALSE(t.On(ui.btnSoundOff));
    ui.TurnSoundOn();
    EXPECT_EQ(t.prefs().GetInt("Sound"), 1);
    EXPECT_FALSE(t.On(ui.btnSoundOn));
    EXPECT_TRUE(t.On(ui.btnSoundOff));
}

TEST(CharacterConfirm, AfterADeathReloadsTheSceneOtherwiseClosesThePanels) {
    ScreensScene t;
    UIControl& ui = t.ui();
    ui.ButtonOpenMenu();
    ui.OpenCharacterSelect();
    t.Mark();
    ui.ButtonSelect();  // alive: back to the climb
    EXPECT_FALSE(t.Shown(ui.panelSelect));
    EXPECT_FALSE(t.Shown(ui.panelMenu));
    EXPECT_TRUE(t.Shown(ui.panelGame));
    EXPECT_TRUE(t.gc().playerActive->activeSelf());
    EXPECT_EQ(t.StepAndRoute(), Route::Stayed);

    t.gc().Die();
    ui.ButtonOpenMenu();
    ui.OpenCharacterSelect();
    ui.ButtonSelect();
    EXPECT_TRUE(t.Shown(ui.panelSelect));  // no closing: the reload resets every panel
    EXPECT_EQ(t.StepAndRoute(), Route::Restarted);
}

TEST(CharacterConfirm, FollowsWhetherTheMiddleCharacterMayBePicked) {
    ScreensScene t;
    UIControl& ui = t.ui();
    ui.SetCharacterSelect(false);
    EXPECT_FALSE(ui.btnCharSelect->interactable());
    ui.SetCharacterSelect(true);
    EXPECT_TRUE(ui.btnCharSelect->interactable());
    ui.SetCharacterName("Dave");
    EXPECT_EQ(ui.characterName->text(), "Dave");
}

TEST(Backgrounds, AButtonAppliesAndSavesItsBackgroundWithoutTouchingTheWeather) {
    ScreensScene t;
    const int weather = t.prefs().GetInt("WEATHER");
    t.ui().ButtonChooseBackground(3);
    EXPECT_EQ(t.data().getMainData()->selectedBackground, 3);
    EXPECT_EQ(t.prefs().GetInt("WEATHER"), weather);
}

}  // namespace
}  // namespace hh
