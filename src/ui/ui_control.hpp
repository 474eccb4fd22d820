// The screen manager of the "Main" scene: the in-climb panel, the menu, the character select
// panel, the two level panels (first row, challenges), the tutorial's hints, the three
// end-of-climb buttons (death, win, unlock) with their texts, the sound pair, the pairs of the
// aim guide, the leap assist and the ghost, the background buttons and the way to the dance party. Every
// button of those panels runs one of its public operations; GameControl and CharacterSelect
// call the others.
//
// It keeps no state across scene loads: what must survive a reload of "Main" lives in the
// preference store ("DP", "Sound", "AimGuide", "LeapAssist", "Ghost", "LevelSelect",
// "TutorialCharacters", "WEATHER") or in the save records. One per "Main" scene, reached through `instance`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class Button;
class SceneObject;
class Sprite;
class TextLabel;

class UIControl : public ComponentOf<UIControl>, public StaticInstance<UIControl> {
public:
    std::string TypeName() const override { return "UIControl"; }
    void OnCreate() override { SetInstance(this); }

    // Editor-set fields, in declaration order (gameStarted excepted).
    SceneObject* panelSelect = nullptr;       // the character select panel
    SceneObject* panelMenu = nullptr;
    SceneObject* panelGame = nullptr;         // the in-climb panel
    SceneObject* buttonDie = nullptr;         // the death panel's button, with dieText
    SceneObject* buttonNext = nullptr;        // the win panel's button
    SceneObject* buttonUnlock = nullptr;      // the unlock panel's button, with winText
    SceneObject* panelLevelSelect = nullptr;  // levels 0 to 10
    SceneObject* panelChallenges = nullptr;   // levels 11 to 21
    SceneObject* panelTutorial = nullptr;     // the in-climb panel's overlay, holding the first hint
    TextLabel* characterName = nullptr;
    TextLabel* levelText = nullptr;
    TextLabel* winText = nullptr;
    TextLabel* dieText = nullptr;
    Button* btnCharSelect = nullptr;          // interactable only while the middle character is unlocked
    SceneObject* btnSoundOff = nullptr;       // visible while sound is on
    SceneObject* btnSoundOn = nullptr;        // visible while sound is off
    SceneObject* clickToStart = nullptr;      // the start hint, hidden while the tutorial holds the taps
    bool gameStarted = false;                 // true once the climb has started
    // Won faces: [0] first row, [1] second row, [2] the last level of either row.
    std::vector<std::shared_ptr<Sprite>> levelWonSprites;
    std::vector<Button*> levelButtons;        // one per level, in level index order
    std::vector<SceneObject*> watchButtons;   // on each level's button: plays its best climb again
    SceneObject* danceParty = nullptr;        // shown once the dance party is unlocked
    // The tutorial's hints, each on the panel of the button it points at, so it shows only
    // with that panel: the first (in panelTutorial) at the menu button, the second (in the menu)
    // at the character button.
    SceneObject* tutorialLevelSelect = nullptr;
    SceneObject* tutorialCharacterSelect = nullptr;
    SceneObject* btnAimOff = nullptr;         // visible while the aim guide is on
    SceneObject* btnAimOn = nullptr;          // visible while it is off (the default)
    SceneObject* btnAssistOff = nullptr;      // visible while the leap assist is on
    SceneObject* btnAssistOn = nullptr;       // visible while it is off (the default)
    SceneObject* btnGhostOff = nullptr;       // visible while the ghost is on (the default)
    SceneObject* btnGhostOn = nullptr;        // visible while it is off

    // Called by GameControl and CharacterSelect.
    void InitializeUI();
    void InitializeSelectUI();
    void StartGameUI();
    void Die(float heightReached);
    void Win();
    void CharacterUnlocked();
    void SetCharacterName(std::string charName);
    void SetCharacterSelect(bool canSelect);

    // Button handlers.
    void ButtonOpenMenu();
    void ButtonCloseMenu();
    void OpenLevelSelect();
    void CloseLevelSelect();
    void ButtonOpenChallenges();
    void ButtonBackToLevelSelect();
    void ButtonSelectLevel(int levSelected);
    // Plays the best climb of `level` again (the watch button on its level button).
    void ButtonWatch(int level);
    void OpenCharacterSelect();
    void CloseCharacterSelect();
    void ButtonSelect();
    void ButtonLeft();
    void buttonRight();
    void ButtonUnlock();
    void UnlockCharacter();
    void ButtonRestart();
    void ShowDanceParty();
    void TurnSoundOn();
    void TurnSoundOff();
    // The aim guide: "AimGuide" 1 on, 0 off; a missing key is off and stays missing until the
    // player first switches.
    void TurnAimOn();
    void TurnAimOff();
    // The leap assist, the same way: "LeapAssist" 1 on, 0 off, missing until first switched.
    void TurnAssistOn();
    void TurnAssistOff();
    // The best climb's ghost and its splits: "Ghost" 1 on, 0 off; a missing key is ON and stays
    // missing until the player first switches. Never changes how the climb plays.
    void TurnGhostOn();
    void TurnGhostOff();
    void ButtonChooseBackground(int bg);
    void ButtonHome() {}
    void StartGame() {}

    // The death text: the reached height (cut toward zero) right-aligned in 5 characters after
    // "CURRENT:", a line break, the record right-aligned in 6 after "RECORD:", each with "m".
    // A longer number is written without leading spaces.
    static std::string DeathText(float heightReached, int recordHeight);

private:
    // The click of the sound player; index 0 a light tick, 1 a rounder pop.
    void Click(int index);
};

}  // namespace hh
