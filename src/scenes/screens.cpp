#include "scenes/screens.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "scenes/screen_parts.hpp"
#include "scenes/screens_levels.hpp"
#include "scenes/screens_watch.hpp"
#include "ui/back_key.hpp"
#include "ui/pad_focus.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

// --- Editor-set values of the screens (reference pixels, 1080x1920 canvas, y up) ------------
//
// A tap in the lower 40 % of the screen leaps (its two bottom corners excepted), and on a tall
// phone those corners shrink to a sliver of the canvas, so every in-climb button keeps to the
// upper part. The top strip holds the menu button, the countdown (placed by the main scene at
// 290..790 x 1700..1850) and the level name. The climber starts in the middle, at about
// 580..800 high; the character carousel fills the band 744..1176 at the camera's height.
//
// On a screen taller than the canvas the world shows more above and below its middle, where the
// climber, the figures and the carousel stay. So what belongs to the top strip (the menu button,
// the level name, the carousel's back button and the hint that points at the menu button) keeps
// to the screen's top edge (UiAnchor::Top); what is laid out against the figures or the ground
// under the climber (the end-of-climb buttons, the start hint, the character's name) and the
// panels stay centred with them.

// In-climb panel.
constexpr Rect kMenuButton{36, 1744, 150, 150};
constexpr Rect kLevelText{800, 1744, 244, 150};  // right of the countdown
constexpr float kLevelTextSize = 68;
// The start hint lies on the ground under the climber's feet, inside the leap zone.
constexpr Rect kStartHint{240, 60, 600, 320};
constexpr Rect kStartHintIcon{220, 150, 160, 160};  // relative to the hint
constexpr Rect kStartHintText{0, 0, 600, 140};
constexpr float kStartHintTextSize = 72;

// End-of-climb buttons, clear of the figures that end a climb: after a win the win figure
// stands at about 720..1030 and a newly unlocked one at about 1160..1410, so the win and unlock
// buttons sit under the top strip; after a death the climber lies on the floor and a figure
// revealed then stands at about 830..1090, so the death button sits just above the middle.
constexpr Rect kDieButton{165, 1150, 750, 290};
constexpr Rect kDieIcon{40, 100, 120, 120};  // relative to the button
constexpr Rect kDieText{170, 40, 530, 240};
constexpr float kDieTextSize = 56;
constexpr Rect kNextButton{290, 1440, 500, 200};
constexpr float kNextCaptionSize = 84;
constexpr Rect kUnlockButton{165, 1400, 750, 290};
constexpr Rect kUnlockIcon{40, 100, 120, 120};
constexpr Rect kWinText{170, 40, 560, 240};
constexpr float kWinTextSize = 50;

// Menu: the panel art, a little taller than drawn, children relative to it. From the top: the
// sound switch, the title and the close button; the switches of the aim guide and of the leap
// assist side by side, and the ghost's under them, in the middle; the room of the tutorial's
// hint; the character and level buttons; the backgrounds and the dance party. The panel reaches
// down into the leap zone (the open menu takes every tap anyway) to make room for the ghost's row.
constexpr Rect kMenuPanel{60, 75, 960, 1605};
constexpr Rect kSoundButton{96, 1385, 150, 150};  // one place for both of the pair
constexpr Rect kMenuTitle{262, 1385, 436, 150};   // between the sound switch and the close button
constexpr float kMenuTitleSize = 80;
constexpr Rect kCloseMenu{714, 1385, 150, 150};
constexpr Rect kAimButton{96, 1210, 372, 150};     // one place for both of the pair
constexpr Rect kAssistButton{492, 1210, 372, 150};  // likewise
constexpr Rect kGhostButton{294, 1045, 372, 150};   // likewise
constexpr Rect kSwitchCaption{0, 15, 372, 135};    // on the face, above the lip
constexpr float kSwitchCaptionSize = 48;
constexpr Rect kCharacterButton{130, 545, 700, 240};  // the room above it, up to the switches, is the hint's
constexpr Rect kLevelsButton{130, 280, 700, 240};
constexpr float kMenuCaptionSize = 64;
constexpr int kBackgroundCount = 4;  // the weathers, numbered from 0
constexpr float kBackgroundSide = 130;
constexpr Vec2 kFirstBackground{100, 120};
constexpr float kBackgroundStep = 150;
constexpr Rect kDanceButton{730, 120, 130, 130};

// Character select: no panel behind it, so the carousel shows; the controls lie above and
// below its band.
constexpr Rect kCloseSelect{36, 1744, 150, 150};
constexpr Rect kCharacterName{90, 1210, 900, 140};
constexpr float kCharacterNameSize = 96;
constexpr Rect kCarouselLeft{100, 500, 180, 180};
constexpr Rect kCarouselRight{800, 500, 180, 180};
constexpr Rect kSelectButton{340, 510, 400, 160};
constexpr Rect kSelectCaption{0, 16, 400, 144};  // on the face, above the lip
constexpr float kSelectCaptionSize = 64;

// Tutorial hints. The first (canvas): a bubble under the menu button, its tail (15 % across
// the art) up at the button's middle. The second (in the menu): a bubble over the character
// button, its tail (at the bottom centre) on it, its top clear of the switches above.
constexpr Rect kMenuHintBubble{24, 1512, 580, 225};
constexpr float kCharacterHintWidth = 640;
constexpr float kCharacterHintGap = 15;  // between its top and the switches
constexpr Rect kCharacterHintBubble{kCharacterButton.x + (kCharacterButton.w - kCharacterHintWidth) / 2,
                                    kCharacterButton.y + kCharacterButton.h, kCharacterHintWidth,
                                    kGhostButton.y - kCharacterHintGap - (kCharacterButton.y + kCharacterButton.h)};
// Where each bubble art's body lies (fractions of its height, from the bottom): the text keeps
// inside it.
struct BubbleArt {
    const char* art;
    float bodyBottom, bodyTop;
};
constexpr BubbleArt kBubbleTailDown{"hint_bubble", 0.17f, 0.93f};
constexpr BubbleArt kBubbleTailUp{"hint_bubble_up", 0.07f, 0.83f};
constexpr float kBubbleTextInset = 0.05f;  // of its width, each side
constexpr float kHintTextSize = 44;

void BuildGamePanel(Engine& e, UIControl& ui) {
    SceneObject& panel = e.CreateObject("panelGame");
    ui.panelGame = &panel;

    Button& menu = AddButton(e, "buttonMenu", &panel, kMenuButton, "button_square_blue", [&ui] { ui.ButtonOpenMenu(); });
    menu.anchor = UiAnchor::Top;
    AddIcon(e, menu, "icon_menu");
    ui.levelText = &AddLabel(e, "levelText", &panel, kLevelText, "", OnArt(kLevelTextSize, TextAlignX::Right));
    ui.levelText->anchor = UiAnchor::Top;

    // The start hint is an image and a label, no button: a tap on it must reach the climber.
    SceneObject& hint = AddImage(e, "clickToStart", &panel, kStartHint, "").object();
    AddImage(e, "icon", &hint, kStartHintIcon, "icon_tap");
    AddLabel(e, "label", &hint, kStartHintText, "TAP TO LEAP", OnArt(kStartHintTextSize));
    ui.clickToStart = &hint;

    // The end-of-climb buttons are children of the in-climb panel: the menu, opened over a
    // finished climb, hides them with the panel, and closing it brings them back.
    Button& die = AddButton(e, "buttonDie", &panel, kDieButton, "button_red", [&ui] { ui.ButtonRestart(); });
    AddImage(e, "icon", &die.object(), kDieIcon, "icon_restart");
    // Two lines, the numbers right-aligned in their fields: with one proportional font, right
    // alignment keeps the digits (all of one width) in columns.
    ui.dieText = &AddLabel(e, "dieText", &die.object(), kDieText, "", OnArt(kDieTextSize, TextAlignX::Right));
    ui.buttonDie = &die.object();

    Button& next = AddButton(e, "buttonNext", &panel, kNextButton, "button_green", [&ui] { ui.ButtonRestart(); });
    AddIconAndCaption(e, next, "icon_play", "NEXT", kNextCaptionSize);
    ui.buttonNext = &next.object();

    Button& unlock = AddButton(e, "buttonUnlock", &panel, kUnlockButton, "button_yellow", [&ui] { ui.UnlockCharacter(); });
    AddImage(e, "icon", &unlock.object(), kUnlockIcon, "icon_unlock");
    ui.winText = &AddLabel(e, "winText", &unlock.object(), kWinText, "you win", OnLight(kWinTextSize));
    ui.buttonUnlock = &unlock.object();
}

void BuildMenu(Engine& e, UIControl& ui) {
    SceneObject& panel = AddImage(e, "panelMenu", nullptr, kMenuPanel, "panel").object();
    ui.panelMenu = &panel;

    // The pair shares one place; the icon says what is now: "sound is on" on the button that
    // turns it off.
    Button& soundOff = AddButton(e, "btnSoundOff", &panel, kSoundButton, "button_square_blue", [&ui] { ui.TurnSoundOff(); });
    AddIcon(e, soundOff, "icon_sound_on");
    ui.btnSoundOff = &soundOff.object();
    Button& soundOn = AddButton(e, "btnSoundOn", &panel, kSoundButton, "button_square_grey", [&ui] { ui.TurnSoundOn(); });
    AddIcon(e, soundOn, "icon_sound_off");
    ui.btnSoundOn = &soundOn.object();

    // The aim guide's pair, the same way: blue "AIM ON" turns it off, grey "AIM OFF" on; and the
    // leap assist's beside it.
    Button& aimOff = AddButton(e, "btnAimOff", &panel, kAimButton, "button_blue", [&ui] { ui.TurnAimOff(); });
    AddLabel(e, "caption", &aimOff.object(), kSwitchCaption, "AIM ON", OnArt(kSwitchCaptionSize));
    ui.btnAimOff = &aimOff.object();
    Button& aimOn = AddButton(e, "btnAimOn", &panel, kAimButton, "button_grey", [&ui] { ui.TurnAimOn(); });
    AddLabel(e, "caption", &aimOn.object(), kSwitchCaption, "AIM OFF", OnArt(kSwitchCaptionSize));
    ui.btnAimOn = &aimOn.object();
    Button& assistOff = AddButton(e, "btnAssistOff", &panel, kAssistButton, "button_blue", [&ui] { ui.TurnAssistOff(); });
    AddLabel(e, "caption", &assistOff.object(), kSwitchCaption, "ASSIST ON", OnArt(kSwitchCaptionSize));
    ui.btnAssistOff = &assistOff.object();
    Button& assistOn = AddButton(e, "btnAssistOn", &panel, kAssistButton, "button_grey", [&ui] { ui.TurnAssistOn(); });
    AddLabel(e, "caption", &assistOn.object(), kSwitchCaption, "ASSIST OFF", OnArt(kSwitchCaptionSize));
    ui.btnAssistOn = &assistOn.object();
    // The ghost's pair under them, on by default: blue "GHOST ON" turns it off.
    Button& ghostOff = AddButton(e, "btnGhostOff", &panel, kGhostButton, "button_blue", [&ui] { ui.TurnGhostOff(); });
    AddLabel(e, "caption", &ghostOff.object(), kSwitchCaption, "GHOST ON", OnArt(kSwitchCaptionSize));
    ui.btnGhostOff = &ghostOff.object();
    Button& ghostOn = AddButton(e, "btnGhostOn", &panel, kGhostButton, "button_grey", [&ui] { ui.TurnGhostOn(); });
    AddLabel(e, "caption", &ghostOn.object(), kSwitchCaption, "GHOST OFF", OnArt(kSwitchCaptionSize));
    ui.btnGhostOn = &ghostOn.object();

    AddLabel(e, "title", &panel, kMenuTitle, "MENU", OnLight(kMenuTitleSize));
    Button& close = AddButton(e, "buttonCloseMenu", &panel, kCloseMenu, "button_square_red", [&ui] { ui.ButtonCloseMenu(); });
    AddIcon(e, close, "icon_close");

    Button& characters = AddButton(e, "buttonCharacterSelect", &panel, kCharacterButton, "button_orange",
                                   [&ui] { ui.OpenCharacterSelect(); });
    AddIconAndCaption(e, characters, "icon_character", "CLIMBERS", kMenuCaptionSize);
    Button& levels = AddButton(e, "buttonLevelSelect", &panel, kLevelsButton, "button_blue", [&ui] { ui.OpenLevelSelect(); });
    AddIconAndCaption(e, levels, "icon_levels", "LEVELS", kMenuCaptionSize);

    for (int bg = 0; bg < kBackgroundCount; ++bg) {
        const Rect r{kFirstBackground.x + static_cast<float>(bg) * kBackgroundStep, kFirstBackground.y, kBackgroundSide,
                     kBackgroundSide};
        Button& b = AddButton(e, "buttonBackground" + std::to_string(bg), &panel, r, "button_square_green",
                              [&ui, bg] { ui.ButtonChooseBackground(bg); });
        AddIcon(e, b, "icon_weather_" + std::to_string(bg));
    }
    Button& dance = AddButton(e, "danceParty", &panel, kDanceButton, "button_square_purple", [&ui] { ui.ShowDanceParty(); });
    AddIcon(e, dance, "icon_dance");
    ui.danceParty = &dance.object();
}

void BuildCharacterSelect(Engine& e, UIControl& ui) {
    SceneObject& panel = e.CreateObject("panelSelect");
    ui.panelSelect = &panel;

    Button& close = AddButton(e, "buttonCloseCharacterSelect", &panel, kCloseSelect, "button_square_red",
                              [&ui] { ui.CloseCharacterSelect(); });
    close.anchor = UiAnchor::Top;  // in the menu button's place
    AddIcon(e, close, "icon_back");
    ui.characterName = &AddLabel(e, "characterName", &panel, kCharacterName, "", OnArt(kCharacterNameSize));

    Button& left = AddButton(e, "buttonLeft", &panel, kCarouselLeft, "button_square_blue", [&ui] { ui.ButtonLeft(); });
    AddIcon(e, left, "icon_left");
    Button& right = AddButton(e, "buttonRight", &panel, kCarouselRight, "button_square_blue", [&ui] { ui.buttonRight(); });
    AddIcon(e, right, "icon_right");
    // Greys out (drawn dimmed) while the middle character is locked.
    Button& select = AddButton(e, "btnCharSelect", &panel, kSelectButton, "button_green", [&ui] { ui.ButtonSelect(); });
    AddLabel(e, "caption", &select.object(), kSelectCaption, "SELECT", OnArt(kSelectCaptionSize));
    ui.btnCharSelect = &select;
}

// A hint bubble with `text` on its body.
Panel& AddBubble(Engine& e, const std::string& name, SceneObject* parent, Rect rect, const BubbleArt& art,
                 const std::string& text) {
    Panel& image = AddImage(e, name, parent, rect, art.art);
    SceneObject& bubble = image.object();
    const Rect body{rect.w * kBubbleTextInset, rect.h * art.bodyBottom, rect.w * (1 - 2 * kBubbleTextInset),
                    rect.h * (art.bodyTop - art.bodyBottom)};
    AddLabel(e, "label", &bubble, body, text, OnLight(kHintTextSize));
    return image;
}

void BuildTutorial(Engine& e, UIControl& ui) {
    // Images and labels only: the overlay never takes a tap from what lies under it. Each hint
    // lives on the panel of the button it points at, so it never shows without that button.
    SceneObject& panel = e.CreateObject("panelTutorial", ui.panelGame);
    ui.panelTutorial = &panel;

    SceneObject& first = e.CreateObject("tutorialLevelSelect", &panel);
    AddBubble(e, "bubble", &first, kMenuHintBubble, kBubbleTailUp, "A new climber is\nwaiting in the menu:\nopen it here")
        .anchor = UiAnchor::Top;  // under the menu button, wherever it is
    ui.tutorialLevelSelect = &first;

    SceneObject& second = e.CreateObject("tutorialCharacterSelect", ui.panelMenu);
    AddBubble(e, "bubble", &second, kCharacterHintBubble, kBubbleTailDown,
              "Pick your new climber\nhere! AIM and ASSIST\nabove help you leap");
    ui.tutorialCharacterSelect = &second;
}

}  // namespace

UIControl& BuildScreens(Engine& engine) {
    SceneObject& control = engine.CreateObject("UIControl");
    UIControl& ui = control.AddComponent<UIControl>();
    control.AddComponent<BackKey>();
    control.AddComponent<PadFocus>();

    // Creation order is drawing order (and the later of two buttons takes the touch): the
    // in-climb panel first, then the menu, the tutorial's hints over each, and the panels the
    // menu opens on top.
    BuildGamePanel(engine, ui);
    BuildMenu(engine, ui);
    BuildTutorial(engine, ui);
    BuildCharacterSelect(engine, ui);
    BuildLevelPanels(engine, ui);
    BuildWatchBar(engine);  // over everything while a best climb plays again
    return ui;
}

}  // namespace hh
