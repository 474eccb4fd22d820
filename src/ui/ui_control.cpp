#include "ui/ui_control.hpp"

#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "characters/character_select.hpp"
#include "climb/game_control.hpp"
#include "climb/ghost_control.hpp"
#include "climber/aim_guide.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/button.hpp"
#include "platform/video/text_label.hpp"
#include "sound/sound_manager.hpp"

namespace hh {

namespace {

// Level indexes of the last level of each row; rows are 0-10 and 11-21.
constexpr int kLastOfFirstRow = 10;
constexpr int kLastOfSecondRow = 21;

// Faces in levelWonSprites.
constexpr int kFaceFirstRow = 0;
constexpr int kFaceSecondRow = 1;
constexpr int kFaceLastLevel = 2;

// Click indexes of the sound player: 0 a light tick, 1 a rounder pop.
constexpr int kClickTick = 0;
constexpr int kClickPop = 1;

void Show(SceneObject* o, bool on) {
    if (o != nullptr) o->SetActive(on);
}

// The sound switch reaches the scene's sound player; without one there is nothing to switch.
void SetSoundOn(bool on) {
    if (SoundManager* sound = SoundManager::instance) sound->soundOn = on;
}

// The aim switch reaches the scene's aim guide; without one there is nothing to switch.
void SetAimOn(bool on) {
    if (AimGuide* guide = AimGuide::instance) guide->SetOn(on);
}

// The leap assist lives in the aim guide; without one there is nothing to switch.
void SetAssistOn(bool on) {
    if (AimGuide* guide = AimGuide::instance) guide->SetAssist(on);
}

// The ghost switch reaches the scene's ghost; without one there is nothing to switch.
void SetGhostOn(bool on) {
    if (GhostControl* ghost = GhostControl::instance) ghost->SetOn(on);
}

void SetText(TextLabel* label, std::string text) {
    if (label != nullptr) label->SetText(std::move(text));
}

// The won face of level `i`, or -1 for a level that has none (indexes past the two rows).
int WonFace(int i) {
    if (i == kLastOfFirstRow || i == kLastOfSecondRow) return kFaceLastLevel;
    if (i >= 0 && i < kLastOfFirstRow) return kFaceFirstRow;
    if (i > kLastOfFirstRow && i < kLastOfSecondRow) return kFaceSecondRow;
    return -1;
}

// Whole metres, cut toward zero; a height that no int holds is clamped, and NaN reads as 0.
int WholeMetres(float metres) {
    if (std::isnan(metres)) return 0;
    const double cut = std::trunc(static_cast<double>(metres));
    if (cut <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (cut >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(cut);
}

// `digits` right-aligned in a field of `width` characters; a longer number is not cut.
std::string RightAligned(const std::string& digits, size_t width) {
    return digits.size() < width ? std::string(width - digits.size(), ' ') + digits : digits;
}

void LogMissing(Engine& e, std::string_view op, std::string_view what) {
    e.log().Write("ui: UIControl: " + std::string(op) + ": no " + std::string(what) + "; step skipped");
}

// The instances this manager drives; each logs one line when absent.
GameControl* Climb(Engine& e, const char* op) {
    if (GameControl::instance == nullptr) LogMissing(e, op, "GameControl");
    return GameControl::instance;
}

DataManager* Data(Engine& e, const char* op) {
    if (DataManager::instance == nullptr) LogMissing(e, op, "DataManager");
    return DataManager::instance;
}

CharacterSelect* Carousel(Engine& e, const char* op) {
    if (CharacterSelect::instance == nullptr) LogMissing(e, op, "CharacterSelect");
    return CharacterSelect::instance;
}

// One line naming every editor-set screen object the scene did not give.
void ReportMissingFields(const UIControl& ui) {
    std::string missing;
    const auto check = [&missing](const void* field, const char* name) {
        if (field != nullptr) return;
        missing += missing.empty() ? "" : ", ";
        missing += name;
    };
    check(ui.panelSelect, "panelSelect");
    check(ui.panelMenu, "panelMenu");
    check(ui.panelGame, "panelGame");
    check(ui.buttonDie, "buttonDie");
    check(ui.buttonNext, "buttonNext");
    check(ui.buttonUnlock, "buttonUnlock");
    check(ui.panelLevelSelect, "panelLevelSelect");
    check(ui.panelChallenges, "panelChallenges");
    check(ui.panelTutorial, "panelTutorial");
    check(ui.characterName, "characterName");
    check(ui.levelText, "levelText");
    check(ui.winText, "winText");
    check(ui.dieText, "dieText");
    check(ui.btnCharSelect, "btnCharSelect");
    check(ui.btnSoundOff, "btnSoundOff");
    check(ui.btnSoundOn, "btnSoundOn");
    check(ui.clickToStart, "clickToStart");
    check(ui.danceParty, "danceParty");
    check(ui.tutorialLevelSelect, "tutorialLevelSelect");
    check(ui.tutorialCharacterSelect, "tutorialCharacterSelect");
    check(ui.btnAimOff, "btnAimOff");
    check(ui.btnAimOn, "btnAimOn");
    check(ui.btnAssistOff, "btnAssistOff");
    check(ui.btnAssistOn, "btnAssistOn");
    check(ui.btnGhostOff, "btnGhostOff");
    check(ui.btnGhostOn, "btnGhostOn");
    for (size_t i = 0; i < ui.levelButtons.size(); ++i)
        check(ui.levelButtons[i], ("levelButtons[" + std::to_string(i) + "]").c_str());
    for (size_t i = 0; i <= static_cast<size_t>(kFaceLastLevel); ++i)
        check(i < ui.levelWonSprites.size() ? ui.levelWonSprites[i].get() : nullptr,
              ("levelWonSprites[" + std::to_string(i) + "]").c_str());
    if (!missing.empty()) ui.engine().log().Write("ui: UIControl: screen objects missing, their steps are skipped: " + missing);
}

}  // namespace

void UIControl::Click(int index) {
    if (SoundManager* sound = SoundManager::instance) sound->PlayClick(index);
}

// --- Called by GameControl and CharacterSelect ----------------------------------------------

void UIControl::InitializeUI() {
    PreferenceStore& prefs = engine().prefs();
    ReportMissingFields(*this);

    // Dance party button.
    if (prefs.HasKey("DP")) {
        Show(danceParty, prefs.GetInt("DP") == 1);
    } else {
        prefs.SetInt("DP", 0);
        Show(danceParty, false);
    }

    // Sound: the pair shows the button that switches to the other state.
    const bool soundKnown = prefs.HasKey("Sound");
    if (!soundKnown || prefs.GetInt("Sound") == 1) {
        Show(btnSoundOn, false);
        Show(btnSoundOff, true);
        if (!soundKnown) prefs.SetInt("Sound", 1);
        SetSoundOn(true);
    } else {
        Show(btnSoundOn, true);
        Show(btnSoundOff, false);
        SetSoundOn(false);
    }

    // Aim guide: off unless the player switched it on; the key is not written here.
    const bool aim = prefs.HasKey("AimGuide") && prefs.GetInt("AimGuide") == 1;
    Show(btnAimOn, !aim);
    Show(btnAimOff, aim);
    SetAimOn(aim);

    // Leap assist: the same, under its own key.
    const bool assist = prefs.HasKey("LeapAssist") && prefs.GetInt("LeapAssist") == 1;
    Show(btnAssistOn, !assist);
    Show(btnAssistOff, assist);
    SetAssistOn(assist);

    // Ghost: on unless the player switched it off; the key is not written here either.
    const bool ghost = !prefs.HasKey("Ghost") || prefs.GetInt("Ghost") == 1;
    Show(btnGhostOn, !ghost);
    Show(btnGhostOff, ghost);
    SetGhostOn(ghost);

    if (!prefs.HasKey("LevelSelect")) prefs.SetInt("LevelSelect", 0);

    DataManager* dm = Data(engine(), "InitializeUI");
    const std::string levelName = dm != nullptr ? dm->GetLevelName() : std::string();
    SetText(levelText, levelName);
    engine().log().Write("UI" + levelName);

    InitializeSelectUI();

    Show(panelSelect, false);
    Show(panelGame, true);
    Show(panelLevelSelect, false);
    Show(panelMenu, false);
    Show(buttonDie, false);
    Show(buttonNext, false);
    Show(buttonUnlock, false);
    Show(panelChallenges, false);

    // Tutorial: 0 not yet due, 1 showing (first hint at every start), 2 done. While it shows,
    // GameControl keeps the climber from taking taps, so "TAP TO LEAP" would be a false
    // instruction; the hints say where to go instead. Each hint shows with its own panel: the
    // second lives in the menu and waits there while the menu is closed.
    if (!prefs.HasKey("TutorialCharacters")) prefs.SetInt("TutorialCharacters", 0);
    const bool tutorial = prefs.GetInt("TutorialCharacters") == 1;
    Show(panelTutorial, tutorial);
    Show(tutorialLevelSelect, tutorial);
    Show(tutorialCharacterSelect, tutorial);
    Show(clickToStart, !tutorial);
}

void UIControl::InitializeSelectUI() { SetText(characterName, ""); }

void UIControl::StartGameUI() {
    gameStarted = true;
    Show(panelLevelSelect, false);
    Show(clickToStart, false);
}

void UIControl::Die(float heightReached) {
    SetText(dieText, DeathText(heightReached, engine().prefs().GetInt("recordHeight")));
    Show(buttonDie, true);
}

void UIControl::Win() {
    PreferenceStore& prefs = engine().prefs();
    Show(buttonNext, true);
    prefs.SetInt("WEATHER", -1);  // the next set-up draws a new background
    if (prefs.GetInt("TutorialCharacters") == 0) prefs.SetInt("TutorialCharacters", 1);
}

void UIControl::CharacterUnlocked() {
    Show(buttonUnlock, true);
    DataManager* dm = Data(engine(), "CharacterUnlocked");
    const int height = dm != nullptr ? dm->getHeightRecord() : -1;  // -1: no milestone left
    SetText(winText, height < 0 ? std::string("you win") : "New Record: " + std::to_string(height) + "m");
}

void UIControl::SetCharacterName(std::string charName) { SetText(characterName, std::move(charName)); }

void UIControl::SetCharacterSelect(bool canSelect) {
    if (btnCharSelect != nullptr) btnCharSelect->SetInteractable(canSelect);
}

std::string UIControl::DeathText(float heightReached, int recordHeight) {
    const std::string height = std::to_string(WholeMetres(heightReached));
    const std::string record = std::to_string(recordHeight);
    return "CURRENT:" + RightAligned(height, 5) + "m\nRECORD:" + RightAligned(record, 6) + "m";
}

// --- Button handlers ------------------------------------------------------------------------

void UIControl::ButtonOpenMenu() {
    Show(panelGame, false);
    Show(panelLevelSelect, false);
    Show(panelMenu, true);
    if (GameControl* gc = Climb(engine(), "ButtonOpenMenu")) gc->HidePlayer();  // the menu covers the climber
    Click(kClickPop);
    // A win in this scene may have made the tutorial due since the start: its menu hint shows
    // from now on (the in-climb one waits for the next start, when the taps are held).
    if (engine().prefs().GetInt("TutorialCharacters") == 1) Show(tutorialCharacterSelect, true);
}

void UIControl::ButtonCloseMenu() {
    Show(panelMenu, false);
    Show(panelGame, true);
    Click(kClickPop);
    if (GameControl* gc = Climb(engine(), "ButtonCloseMenu")) gc->ShowPlayer();
}

void UIControl::OpenLevelSelect() {
    const PreferenceStore& prefs = engine().prefs();
    Click(kClickPop);
    Show(danceParty, prefs.GetInt("DP") == 1);

    const DataManager* dm = Data(engine(), "OpenLevelSelect");
    for (size_t i = 0; i < watchButtons.size(); ++i)
        Show(watchButtons[i], dm != nullptr && dm->ghosts().Find(static_cast<int>(i)) != nullptr);
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        Button* button = levelButtons[i];
        if (button == nullptr) continue;  // reported at start-up
        const int index = static_cast<int>(i);
        // Past the end of the level list this is a blank record: locked, not won.
        const LevelData level = dm != nullptr ? dm->GetlevelData(index) : LevelData{};
        button->SetInteractable(level.unlocked);
        if (!level.levelWon) continue;  // keeps the face it wears
        const int face = WonFace(index);
        if (face < 0) continue;
        if (static_cast<size_t>(face) < levelWonSprites.size() && levelWonSprites[static_cast<size_t>(face)] != nullptr) {
            button->SetImage(levelWonSprites[static_cast<size_t>(face)]);
        } else {
            LogMissing(engine(), "OpenLevelSelect", "levelWonSprites[" + std::to_string(face) + "]");
        }
    }

    Show(panelMenu, false);
    if (prefs.GetInt("LevelSelect") == 0) {
        Show(panelLevelSelect, true);
    } else {
        Show(panelChallenges, true);
    }
}

void UIControl::CloseLevelSelect() {
    Click(kClickPop);
    Show(panelLevelSelect, false);
    Show(panelChallenges, false);
    Show(panelMenu, true);
}

void UIControl::ButtonOpenChallenges() {
    Click(kClickTick);
    Show(panelLevelSelect, false);
    Show(panelChallenges, true);
}

void UIControl::ButtonBackToLevelSelect() {
    Click(kClickTick);
    Show(panelChallenges, false);
    Show(panelLevelSelect, true);
}

void UIControl::ButtonSelectLevel(int levSelected) {
    PreferenceStore& prefs = engine().prefs();
    // Which panel the level select opens on next time: the row of the level picked last.
    prefs.SetInt("LevelSelect", levSelected > kLastOfFirstRow ? 1 : 0);
    if (DataManager* dm = Data(engine(), "ButtonSelectLevel")) dm->ChangeLevel(levSelected);
    prefs.SetInt("WEATHER", -1);
    ButtonRestart();
}

void UIControl::ButtonWatch(int level) {
    DataManager* dm = Data(engine(), "ButtonWatch");
    const ClimbRecord* record = dm != nullptr ? dm->ghosts().Find(level) : nullptr;
    if (record == nullptr) return;
    Click(kClickTick);
    dm->watching = *record;
    // The scene that plays it starts where the record's did.
    engine().StartNextSceneFrom(record->random);
    engine().LoadScene("Main");
}

void UIControl::OpenCharacterSelect() {
    PreferenceStore& prefs = engine().prefs();
    if (prefs.GetInt("TutorialCharacters") == 1) {
        prefs.SetInt("TutorialCharacters", 2);  // the tutorial is over for good
        Show(panelTutorial, false);
        Show(tutorialCharacterSelect, false);
        if (GameControl* gc = Climb(engine(), "OpenCharacterSelect")) gc->EnableTouch();
        Show(clickToStart, !gameStarted);  // taps leap again: the start hint is true once more
    }
    Show(panelMenu, false);
    Show(panelGame, false);
    Show(panelSelect, true);
    if (CharacterSelect* cs = Carousel(engine(), "OpenCharacterSelect")) cs->ActivateCharacterSelect();
    Click(kClickPop);
}

void UIControl::CloseCharacterSelect() {
    if (CharacterSelect* cs = Carousel(engine(), "CloseCharacterSelect")) cs->DeactivateCharacterSelect();
    Show(panelMenu, true);
    Show(panelGame, false);
    Show(panelSelect, false);
    Click(kClickPop);
}

void UIControl::ButtonSelect() {
    if (CharacterSelect* cs = Carousel(engine(), "ButtonSelect")) cs->SaveCharacterSelect();
    Click(kClickPop);
    GameControl* gc = Climb(engine(), "ButtonSelect");
    if (gc == nullptr) return;
    if (!gc->isAlive()) {
        // The climb is over (or taps are off): a restart dresses the new climber.
        ButtonRestart();
        return;
    }
    gc->ChangeCharacter();
    CloseCharacterSelect();
    ButtonCloseMenu();
}

void UIControl::ButtonLeft() {
    if (CharacterSelect* cs = Carousel(engine(), "ButtonLeft")) cs->SelectLeft();
    Click(kClickTick);
}

void UIControl::buttonRight() {
    if (CharacterSelect* cs = Carousel(engine(), "buttonRight")) cs->SelectRight();
    Click(kClickTick);
}

void UIControl::ButtonUnlock() {
    if (CharacterSelect* cs = Carousel(engine(), "ButtonUnlock")) cs->UnlockCurrentCharacter();
    Click(kClickTick);
}

void UIControl::UnlockCharacter() {
    Show(buttonUnlock, false);
    // Reveals the next character, then calls back CharacterUnlocked, Win or Die.
    if (GameControl* gc = Climb(engine(), "UnlockCharacter")) gc->ShowUnlockedPlayer();
}

void UIControl::ButtonRestart() {
    const DataManager* dm = Data(engine(), "ButtonRestart");
    const int level = dm != nullptr ? dm->GetCurrentLevel() : -1;
    GameControl* gc = Climb(engine(), "ButtonRestart");
    // Once the dance party is open, the first level of either row leads to it.
    const bool party = engine().prefs().GetInt("DP") == 1 && (level == 0 || level == kLastOfFirstRow + 1);
    if (party) {
        if (gc != nullptr) gc->LoadDanceParty();
        return;
    }
    Click(kClickPop);
    if (gc != nullptr) gc->ResetScene();  // the reloaded scene sets up the selected level
}

void UIControl::ShowDanceParty() {
    if (GameControl* gc = Climb(engine(), "ShowDanceParty")) gc->LoadDanceParty();
}

void UIControl::TurnSoundOn() {
    SetSoundOn(true);
    Click(kClickTick);
    Show(btnSoundOn, false);
    Show(btnSoundOff, true);
    engine().prefs().SetInt("Sound", 1);
}

void UIControl::TurnSoundOff() {
    Click(kClickTick);  // still heard: sound goes off after it
    Show(btnSoundOn, true);
    Show(btnSoundOff, false);
    engine().prefs().SetInt("Sound", 0);
    SetSoundOn(false);
}

void UIControl::TurnAimOn() {
    SetAimOn(true);
    Click(kClickTick);
    Show(btnAimOn, false);
    Show(btnAimOff, true);
    engine().prefs().SetInt("AimGuide", 1);
}

void UIControl::TurnAimOff() {
    SetAimOn(false);
    Click(kClickTick);
    Show(btnAimOn, true);
    Show(btnAimOff, false);
    engine().prefs().SetInt("AimGuide", 0);
}

void UIControl::TurnAssistOn() {
    SetAssistOn(true);
    Click(kClickTick);
    Show(btnAssistOn, false);
    Show(btnAssistOff, true);
    engine().prefs().SetInt("LeapAssist", 1);
}

void UIControl::TurnAssistOff() {
    SetAssistOn(false);
    Click(kClickTick);
    Show(btnAssistOn, true);
    Show(btnAssistOff, false);
    engine().prefs().SetInt("LeapAssist", 0);
}

void UIControl::TurnGhostOn() {
    SetGhostOn(true);
    Click(kClickTick);
    Show(btnGhostOn, false);
    Show(btnGhostOff, true);
    engine().prefs().SetInt("Ghost", 1);
}

void UIControl::TurnGhostOff() {
    SetGhostOn(false);
    Click(kClickTick);
    Show(btnGhostOn, true);
    Show(btnGhostOff, false);
    engine().prefs().SetInt("Ghost", 0);
}

void UIControl::ButtonChooseBackground(int bg) {
    if (GameControl* gc = Climb(engine(), "ButtonChooseBackground")) gc->ChoseBackground(bg);
}

}  // namespace hh
