// The screens of the "Main" scene as built: every object under its name, the layout against
// the leap zone and between buttons on a desktop window and on phones, and each button bound
// to its operation (pressed by a tap at its centre, through the input path).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "characters/character_select.hpp"
#include "climb/climb_scene.hpp"
#include "platform/video/button.hpp"
#include "platform/video/text_label.hpp"
#include "ui/back_key.hpp"
#include "ui/ui_control.hpp"

namespace hh {
namespace {

// Sizes are in pixels, kept as floats because they multiply the leap zone's fractions and feed
// ScreenRect.
struct ScreenSize {
    float w, h;
};
// The desktop window, and two phones taller than the reference canvas.
constexpr ScreenSize kSizes[] = {{540, 960}, {1080, 2340}, {720, 1600}};

struct Screens : test::ClimbScene {
    // Read through `instance` on each call, so after a scene reload ui() gives the new control. A
    // reference taken before a reload must not be used after it.
    UIControl& ui() { return *UIControl::instance; }

    // Throws on an unknown name, so a misspelt or unbuilt object fails the test with its name in
    // the message instead of a null dereference.
    SceneObject& Object(const std::string& name) {
        SceneObject* o = engine.Find(name);
        if (o == nullptr) throw std::runtime_error("no object " + name);
        return *o;
    }
    // Unlike ButtonsShownWith, this counts the parents too: an object whose own flag is on is
    // still not shown inside a closed panel.
    bool Shown(const std::string& name) { return Object(name).activeInHierarchy(); }

};

// The buttons under `root` that show whenever it does (their own flags as they are now).
std::vector<const Button*> ButtonsShownWith(const SceneObject& root) {
    std::vector<Button*> all;
    root.GetComponentsInChildren(all);
    std::vector<const Button*> out;
    for (const Button* b : all) {
        bool on = b->enabled();
        // Climbs from the button's own object towards `root`, stopping at the first inactive one.
        // The flag of `root` is never read, so a closed panel can be measured without opening it;
        // for a button on `root` itself only enabled() counts.
        for (const SceneObject* o = &b->object(); on && o != &root; o = o->parent()) on = o->activeSelf();
        if (on) out.push_back(b);
    }
    return out;
}

// The comparisons are strict, so buttons that merely touch do not overlap: with x 0, w 100 beside
// x 100, the test 100 < 100 is false.
bool Overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// True when no point of `r` (screen pixels) starts a leap.
bool OutsideLeapZone(Rect r, ScreenSize s) {
    using P = PlayerPhysicsControl;
    // y grows upwards and r.y is the lower edge, so this accepts only a rectangle lying wholly
    // above the zone.
    if (r.y >= P::kLeapZoneTop * s.h) return true;
    // Below that height only the two bottom corners are free. The whole rectangle must fit in one
    // of them: one that rises past kCornerTop, or reaches inwards past a corner's side, is refused
    // even if most of it is outside the zone.
    const bool low = r.y + r.h <= P::kCornerTop * s.h;
    return low && (r.x + r.w <= P::kCornerLeft * s.w || r.x >= P::kCornerRight * s.w);
}

TEST(Screens, EveryObjectIsBuiltUnderItsNameAndTheControlHoldsIt) {
    Screens t;
    UIControl& ui = t.ui();
    // Each scene name is paired with the object the control holds for it. The fields that hold a
    // component, such as characterName, are compared through the object that carries it.
    const std::vector<std::pair<const char*, const SceneObject*>> held = {
        {"panelSelect", ui.panelSelect},       {"panelMenu", ui.panelMenu},
        {"panelGame", ui.panelGame},           {"buttonDie", ui.buttonDie},
        {"buttonNext", ui.buttonNext},         {"buttonUnlock", ui.buttonUnlock},
        {"panelLevelSelect", ui.panelLevelSelect}, {"panelChallenges", ui.panelChallenges},
        {"panelTutorial", ui.panelTutorial},   {"btnSoundOff", ui.btnSoundOff},
        {"btnSoundOn", ui.btnSoundOn},         {"clickToStart", ui.clickToStart},
        {"danceParty", ui.danceParty},         {"tutorialLevelSelect", ui.tutorialLevelSelect},
        {"tutorialCharacterSelect", ui.tutorialCharacterSelect},
        {"characterName", &ui.characterName->object()}, {"levelText", &ui.levelText->object()},
        {"winText", &ui.winText->object()},    {"dieText", &ui.dieText->object()},
        {"btnCharSelect", &ui.btnCharSelect->object()},
        {"btnAimOn", ui.btnAimOn},             {"btnAimOff", ui.btnAimOff},
        {"btnAssistOn", ui.btnAssistOn},       {"btnAssistOff", ui.btnAssistOff},
    };
    for (const auto& [name, field] : held) EXPECT_EQ(t.engine.Find(name), field) << name;

    // These are looked up by name alone, and each must carry a Button, not just exist.
    for (const char* name : {"buttonMenu", "buttonCloseMenu", "buttonLevelSelect", "buttonCharacterSelect", "buttonLeft",
                             "buttonRight", "buttonCloseCharacterSelect", "buttonChallenges", "buttonBackToLevelSelect",
                             "buttonCloseLevelSelect", "buttonBackground0", "buttonBackground1", "buttonBackground2",
                             "buttonBackground3"}) {
        const SceneObject* o = t.engine.Find(name);
        EXPECT_TRUE(o != nullptr && o->GetComponent<Button>() != nullptr) << name;
    }
    // An ASSERT, since the loop below indexes up to 21 and would read past the end of a shorter
    // list.
    ASSERT_EQ(ui.levelButtons.size(), 22u);
    for (int i = 0; i < 22; ++i) {
        const SceneObject* o = t.engine.Find("level" + std::to_string(i));
        ASSERT_NE(o, nullptr) << i;
        // Order matters here: entry i has to be the button of the object named "level" + i, or a
        // tap would be tied to another level.
        EXPECT_EQ(ui.levelButtons[static_cast<size_t>(i)], o->GetComponent<Button>()) << i;
    }
    ASSERT_EQ(ui.levelWonSprites.size(), 3u);
    for (const auto& face : ui.levelWonSprites) EXPECT_NE(face, nullptr);
    EXPECT_NE(ui.object().GetComponent<BackKey>(), nullptr);
    // The scene gave every field: InitializeUI found nothing missing.
    for (const std::string& line : t.engine.log().Lines()) EXPECT_EQ(line.find("screen objects missing"), std::string::npos) << line;
}

// Positions are computed from each button's layout for a given size, so one built scene serves for
// all of kSizes without resizing anything.
TEST(Screens, InClimbButtonsStayOutOfTheLeapZoneAndNoTwoShownButtonsOfAPanelOverlap) {
    Screens t;
    UIControl& ui = t.ui();
    ui.danceParty->SetActive(true);  // shown once the dance party is unlocked
    // The end-of-climb buttons show one at a time, beside the menu button.
    const Button* menu = t.Object("buttonMenu").GetComponent<Button>();
    std::vector<const Button*> inClimb = ButtonsShownWith(*ui.panelGame);
    // ButtonsShownWith leaves out a button whose own flag is off, so the three end buttons are
    // added by hand; they too must keep clear of the leap zone.
    for (SceneObject* end : {ui.buttonDie, ui.buttonNext, ui.buttonUnlock}) inClimb.push_back(end->GetComponent<Button>());

    for (const ScreenSize s : kSizes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h)));
        for (const Button* b : inClimb) EXPECT_TRUE(OutsideLeapZone(b->ScreenRect(s.w, s.h), s)) << b->object().name();

        for (const SceneObject* panel : {ui.panelMenu, ui.panelSelect, ui.panelLevelSelect, ui.panelChallenges, ui.buttonDie,
                                         ui.buttonNext, ui.buttonUnlock}) {
            std::vector<const Button*> shown = ButtonsShownWith(*panel);
            // An end button sits directly under panelGame, so its list becomes the menu button and
            // itself. The three end buttons are thus never compared with each other.
            if (panel->parent() == ui.panelGame) shown = {menu, panel->GetComponent<Button>()};
            for (size_t i = 0; i < shown.size(); ++i) {
                const Rect a = shown[i]->ScreenRect(s.w, s.h);
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= s.w && a.y + a.h <= s.h) << shown[i]->object().name();
                // Starting at i + 1 checks each pair once and never a button against itself, which
                // would count as an overlap.
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(Overlap(a, shown[j]->ScreenRect(s.w, s.h)))
                        << shown[i]->object().name() << " and " << shown[j]->object().name();
            }
        }
    }
}

// Two anchors are told apart by what stays constant as the screen's height changes: the gap to the
// top edge for the strip, the offset from the middle for the rest. Both are measured in canvas
// units and multiplied by the canvas scale.
TEST(Screens, TheTopStripKeepsToTheTopEdgeWhileTheRestStaysWithTheWorldInTheMiddle) {
    Screens t;
    UIControl& ui = t.ui();
    // Passes null through, so a missing object or component reaches the ASSERT_NE in the loops
    // below and is reported by its label.
    const auto element = [&](const SceneObject* o) { return o != nullptr ? o->GetComponent<UiElement>() : nullptr; };
    const std::vector<std::pair<const char*, const UiElement*>> top = {
        {"buttonMenu", element(t.engine.Find("buttonMenu"))},
        {"levelText", ui.levelText},
        {"Timer", element(t.engine.Find("Timer"))},
        {"the menu hint", element(ui.tutorialLevelSelect->FindChild("bubble"))},
        {"buttonCloseCharacterSelect", element(t.engine.Find("buttonCloseCharacterSelect"))},
        {"saveNoticeBox", element(t.engine.Find("saveNoticeBox"))},
    };
    // Laid out against the figures, the carousel and the ground, which the camera keeps about
    // the middle of the screen whatever its height.
    const std::vector<std::pair<const char*, const UiElement*>> middle = {
        {"buttonDie", element(ui.buttonDie)},       {"buttonNext", element(ui.buttonNext)},
        {"buttonUnlock", element(ui.buttonUnlock)}, {"clickToStart", element(ui.clickToStart)},
        {"panelMenu", element(ui.panelMenu)},       {"panelLevelSelect", element(ui.panelLevelSelect)},
        {"characterName", ui.characterName},
    };
    // The first and third sizes have one shape at two resolutions, 720 x 1280 has the shape of the
    // 540 x 960 window, and the last is wider than it is tall.
    for (const ScreenSize s : {ScreenSize{540, 1170}, ScreenSize{720, 1280}, ScreenSize{1080, 2340}, ScreenSize{1080, 960}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h)));
        const float scale = UiElement::CanvasScale(s.w, s.h);
        for (const auto& [name, e] : top) {
            ASSERT_NE(e, nullptr) << name;
            const Rect laid = e->CanvasRect();
            const Rect r = e->ScreenRect(s.w, s.h);
            // An element laid 10 units under the canvas top must be 10 * scale pixels under the
            // screen top, however tall the screen. The tolerance leaves room for float rounding.
            EXPECT_NEAR(s.h - (r.y + r.h), (UiElement::kReferenceHeight - (laid.y + laid.h)) * scale, 0.05f) << name;
        }
        for (const auto& [name, e] : middle) {
            ASSERT_NE(e, nullptr) << name;
            const Rect laid = e->CanvasRect();
            const Rect r = e->ScreenRect(s.w, s.h);
            // Centres are compared here: one laid 100 units above the canvas middle must be 100 *
            // scale pixels above the screen middle.
            EXPECT_NEAR(r.y + r.h / 2 - s.h / 2, (laid.y + laid.h / 2 - UiElement::kReferenceHeight / 2) * scale, 0.05f)
                << name;
        }
    }
}

TEST(Screens, TheStartHintAndTheTutorialTakeNoTaps) {
    Screens t;
    UIControl& ui = t.ui();
    for (const SceneObject* overlay : {ui.clickToStart, ui.panelTutorial}) {
        std::vector<Button*> buttons;
        overlay->GetComponentsInChildren(buttons);
        EXPECT_TRUE(buttons.empty()) << overlay->name();
    }
    // A tap on the start hint is a leap.
    const Vec2 screen = t.engine.input().screenSize();
    const Rect hint = ui.clickToStart->GetComponent<UiElement>()->ScreenRect(screen.x, screen.y);
    // The hint's rectangle was computed for the input's own screen size, so its centre is in the
    // same pixels as the tap.
    t.TapAndStep({hint.x + hint.w / 2, hint.y + hint.h / 2});
    EXPECT_TRUE(t.climber().isStarted);
}

// The steps share one scene and run in order: each press needs the panel that the one before it
// left open, so a step can't be moved or dropped alone.
TEST(Screens, EachPanelButtonOpensWhatItNames) {
    Screens t;
    struct Step {
        const char* press;
        const char* opens;  // shown after the press
    };
    // The level select is opened twice because its close button is tried from both places, first
    // from the level panel and then from the challenges; each time it must lead back to the menu.
    for (const Step s : {Step{"buttonMenu", "panelMenu"}, {"btnSoundOff", "btnSoundOn"}, {"btnSoundOn", "btnSoundOff"},
                         {"buttonLevelSelect", "panelLevelSelect"}, {"buttonChallenges", "panelChallenges"},
                         {"buttonBackToLevelSelect", "panelLevelSelect"}, {"buttonCloseLevelSelect", "panelMenu"},
                         {"buttonLevelSelect", "panelLevelSelect"}, {"buttonChallenges", "panelChallenges"},
                         {"buttonCloseLevelSelect", "panelMenu"}, {"buttonCharacterSelect", "panelSelect"},
                         {"buttonCloseCharacterSelect", "panelMenu"}, {"buttonCloseMenu", "panelGame"}}) {
        SCOPED_TRACE(s.press);
        t.Press(s.press);
        EXPECT_TRUE(t.Shown(s.opens));
    }
    // The loop checks only what each press shows, so this confirms that closing the menu also
    // hides it.
    EXPECT_FALSE(t.Shown("panelMenu"));
}

TEST(Screens, MenuCarouselAndEndButtonsRunTheirOperations) {
    Screens t;
    t.Press("buttonMenu");
    t.Press("buttonBackground2");
    EXPECT_EQ(t.data().getMainData()->selectedBackground, 2);

    // The carousel turns one place and back; the confirm button closes the panels mid-climb.
    t.Press("buttonCharacterSelect");
    CharacterSelect& carousel = *CharacterSelect::instance;
    t.Press("buttonRight");
    // Gives the turn time to finish before the selection is read and the opposite button pressed.
    t.Run(60);
    EXPECT_NE(carousel.selectedCharacter, 0);
    t.Press("buttonLeft");
    t.Run(60);
    EXPECT_EQ(carousel.selectedCharacter, 0);
    t.Press("btnCharSelect");
    EXPECT_TRUE(t.Shown("panelGame"));
    EXPECT_FALSE(t.Shown("panelSelect"));

    // An unlock button hides itself; death and win buttons restart the scene.
    t.ui().CharacterUnlocked();
    t.Press("buttonUnlock");
    EXPECT_FALSE(t.Shown("buttonUnlock"));
    for (const char* end : {"buttonDie", "buttonNext"}) {
        SCOPED_TRACE(end);
        // The serial is copied before the press because the reload replaces the control's object.
        // It tells the two apart even if the new object were to land at the old address, which a
        // pointer comparison would miss.
        const long long before = t.ui().object().serial();
        // Shown directly, without a death or a win, since the press is a real tap and needs the
        // button on screen.
        t.Object(end).SetActive(true);
        t.Press(end);
        t.Run(2);
        EXPECT_NE(t.ui().object().serial(), before);
    }

    // A level button picks its own level: the second row's first is level 11.
    t.Press("buttonMenu");
    t.Press("buttonLevelSelect");
    t.Press("buttonChallenges");
    t.Press("level11");
    t.Run(2);
    EXPECT_EQ(t.gc().currentLevel, 11);
    EXPECT_EQ(t.engine.prefs().GetInt("LevelSelect"), 1);
}

}  // namespace
}  // namespace hh
