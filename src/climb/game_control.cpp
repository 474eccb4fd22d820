/*
 * Runs one climb in the "Main" scene, from set-up to end panel, and moves a fixed ring of grips
 * along the wall. OnStart leads to InitializeScene, which picks the character, sets up the
 * screens, lays out the level and readies the climber and timer. EnableDeath starts the clocks;
 * WinLevel or EndClimbAsDeath stops them, then gives the result either to the watch or to the
 * recorder, data manager and end panel. Random draws are made in a fixed order, since a replay
 * from the same generator state has to meet the same wall.
 */
#include "climb/game_control.hpp"

#include <algorithm>

#include "boot/app_manager.hpp"
#include "camera/camera_control.hpp"
#include "climb/climb_recorder.hpp"
#include "climb/climb_watch.hpp"
#include "characters/character_select.hpp"
#include "characters/player_sprites.hpp"
#include "characters/shadow_sprites.hpp"
#include "characters/unlocked_player.hpp"
#include "climber/floor_control.hpp"
#include "climber/player_physics_control.hpp"
#include "data/data_manager.hpp"
#include "effects/object_pooler.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/preference_store.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "ui/timer.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

// Heights of the levels by index, for the grip window's upper limit (the set-up itself reads
// the height from the level record).
constexpr float kLevelHeights[22] = {10, 20, 30, 40, 50, 100, 200, 500, 1000, 2000, 5000,
                                     10, 20, 30, 40, 50, 100, 200, 500, 1000, 2000, 5000};

// Lets callers skip a separate null test: a null object and a missing component both give null, so
// a non-null result also proves that the object exists.
template <class T>
T* Get(SceneObject* o) {
    return o != nullptr ? o->GetComponent<T>() : nullptr;
}

}  // namespace

void GameControl::OnCreate() {
    // SetInstance is skipped on this path, so other code does not find a controller that was never
    // set up; bootMissing_ stops OnStart in the same way.
    if (AppManager::instance == nullptr) {
        // Opened without booting: boot first; the boot opens "Main" again.
        bootMissing_ = true;
        engine().LoadScene("Boot");
        return;
    }
    SetInstance(this);
    // The frame rate is capped at 60 by the platform's frame loop. The art and sounds the last
    // scene used and this one does not are let go by the engine once this scene has set up
    // (letting them go here, before the set-up, would decode the effects' art again).
}

void GameControl::OnStart() {
    if (bootMissing_) return;
    if (!engine().prefs().HasKey("WEATHER")) engine().prefs().SetInt("WEATHER", 0);
    InitializeScene();
}

// The steps build on each other. The character is chosen before the carousel sets up, and the
// record's settings go on after the screens so that the set-up cannot overwrite them. The level is
// laid out before the climber is initialized, because LoadNextLevel places and activates it.
void GameControl::InitializeScene() {
    DataManager* dm = DataManager::instance;
    ClimbWatch* watch = ClimbWatch::instance != nullptr && ClimbWatch::instance->active() ? ClimbWatch::instance : nullptr;
    if (dm != nullptr && dm->getMainData() != nullptr) currentCharacter = dm->getMainData()->currentCharacter;
    // Replaces the player's choice in this object only; the data manager's stored character stays
    // as it was.
    if (watch != nullptr) currentCharacter = watch->record()->settings.character;
    if (CharacterSelect* cs = CharacterSelect::instance) cs->InitializeCharacterSelect();
    if (UIControl* ui = UIControl::instance) ui->InitializeUI();
    if (watch != nullptr) watch->ApplySettings();
    if (ObjectPooler* pool = ObjectPooler::Instance) pool->InitializeObjectPooler();
    LoadNextLevel();
    ChangeCharacter();
    if (auto* ppc = Get<PlayerPhysicsControl>(playerActive)) {
        ppc->InitializePlayer();
        // The climber waits as not alive while this preference is 1. A watched climb skips that,
        // as its recorded input must act from the first frames.
        if (watch == nullptr && engine().prefs().GetInt("TutorialCharacters") == 1) ppc->isAlive = false;
    }
    levelWon = false;
    if (Timer* t = Get<Timer>(timer)) t->InitializeTimer(currentLevel);
    // Back from watching a best climb: the level select it was watched from.
    if (dm != nullptr && dm->levelSelectOnStart && watch == nullptr) {
        dm->levelSelectOnStart = false;
        if (UIControl* ui = UIControl::instance) ui->OpenLevelSelect();
    }
}

void GameControl::LoadNextLevel() {
    DataManager* dm = DataManager::instance;
    currentLevel = dm != nullptr ? dm->GetCurrentLevel() : 0;
    // Drawn on each load, even when unused, so that the grips' draws start at the same point of
    // the random sequence whether the weather is stored, random or taken from a record.
    const int drawn = engine().random().Range(0, 4);
    const ClimbWatch* watch = ClimbWatch::instance;
    if (watch != nullptr && watch->active()) {
        // A best climb played again: its weather (whose bursts draw from the generator), and
        // nothing of the player's changes.
        currentBackground = watch->record()->settings.background;
        InitializeBackground(currentBackground);
    } else {
        int bg = engine().prefs().GetInt("WEATHER");
        // A negative preference means none is chosen yet: the drawn value is used and stored, so
        // later loads keep it.
        if (bg < 0) {
            engine().prefs().SetInt("WEATHER", drawn);
            bg = drawn;
        }
        ChoseBackground(bg);
    }
    const float h = dm != nullptr ? dm->levelHeight(currentLevel) : 0.0f;
    if (auto* cc = Get<CameraControl>(cam)) cc->StartCam(h);
    // The win and unlocked figures wait hidden near the goal until WinLevel and ShowUnlockedPlayer
    // bring them out.
    if (playerWin != nullptr) {
        playerWin->SetPosition({0, h + 1});
        playerWin->SetActive(false);
    }
    if (playerUnlocked != nullptr) {
        playerUnlocked->SetPosition({0, h + 5});
        playerUnlocked->SetActive(false);
    }
    // Twice the level's height, at most 100: a height of 10 gives 20, while 50 and anything above
    // give 100.
    const float w = std::min(2.0f * h, 100.0f);
    if (auto* sr = Get<SpriteRenderer>(ClimbwallBG)) sr->SetSize({6, w});
    if (backSprite != nullptr) backSprite->SetLocalScale({6, w});
    if (goal != nullptr) goal->SetPosition({0, h});
    if (playerActive != nullptr) playerActive->SetPosition({0, 1});
    StartGripsRand(h);
    if (playerActive != nullptr) playerActive->SetActive(true);
}

void GameControl::ApplyBackground(int bg) {
    if (auto* cc = Get<CameraControl>(cam)) cc->SetBackgroundCam(bg);
    // The camera has already received the value; from 4 up, the wall and floor keep the sprites
    // they have. The others, 0 to 3, share the first wall and floor sprite.
    if (bg > 3) return;
    if (auto* sr = Get<SpriteRenderer>(ClimbwallBG); sr != nullptr && !wallSprites.empty()) sr->SetSprite(wallSprites[0]);
    if (auto* sr = Get<SpriteRenderer>(floor); sr != nullptr && !floorSprites.empty()) sr->SetSprite(floorSprites[0]);
}

// Unlike InitializeBackground, this also passes the choice to the data manager, which is why a
// watched climb uses the other one.
void GameControl::ChoseBackground(int bg) {
    currentBackground = bg;
    ApplyBackground(bg);
    if (DataManager* dm = DataManager::instance) dm->SetBackGround(bg);
}

void GameControl::InitializeBackground(int bg) { ApplyBackground(bg); }

// Reads the level from the data manager and not from currentLevel. Index 5 and index 16 both give
// 100; an index outside the table gives 0, with which StepWindow shows no grips above the floor.
float GameControl::LevelHeight() const {
    const int level = DataManager::instance != nullptr ? DataManager::instance->GetCurrentLevel() : -1;
    return level >= 0 && level < 22 ? kLevelHeights[level] : 0.0f;
}

// Starts the recorder's clock and the timer in the same frame. The floor becomes deadly only half
// a second later, which gives the climber time to get off it.
void GameControl::EnableDeath() {
    if (ClimbRecorder* recorder = ClimbRecorder::instance) recorder->FirstLeap();
    if (Timer* t = Get<Timer>(timer)) t->StartTimer();
    if (UIControl* ui = UIControl::instance) ui->StartGameUI();
    StartRoutine(DeathDelayStart());
}

Routine GameControl::DeathDelayStart() {
    co_await WaitSeconds{0.5f};
    ActivateDeathFloor();
}

void GameControl::ActivateDeathFloor() {
    if (auto* fc = Get<FloorControl>(floor)) fc->deathActive = true;
}

// The climber component is fetched first, because its height is still needed after the climber is
// switched off. levelWon has to be set before OpenEndPanel, which uses it to choose the panel, and
// it also keeps ShowPlayer from bringing the climber back.
void GameControl::WinLevel() {
    auto* ppc = Get<PlayerPhysicsControl>(playerActive);
    if (Timer* t = Get<Timer>(timer)) t->StopTimer();
    if (playerWin != nullptr && playerActive != nullptr) {
        const Vec2 p = playerWin->position();
        // Moves the win figure sideways to where the climber finished: from x 0, a climber at 1.2
        // puts it at 1.2, with its height unchanged.
        playerWin->SetPosition({p.x + playerActive->position().x, p.y});
    }
    if (playerActive != nullptr) playerActive->SetActive(false);
    if (playerShadow != nullptr) playerShadow->SetActive(false);
    if (playerWin != nullptr) playerWin->SetActive(true);
    if (auto* cc = Get<CameraControl>(cam)) cc->ChangeTarget(goal);
    levelWon = true;
    // A watched climb stops here, before the data manager hears of it, so it changes no progress
    // and opens no end panel.
    if (EndWatchedClimb(true, ppc != nullptr ? ppc->heightRecord : 0.0f)) return;
    KeepClimb(true);
    if (DataManager* dm = DataManager::instance) {
        dm->LevelWon();
        dm->LevelEnded(ppc != nullptr ? ppc->heightRecord : 0.0f);
    }
    OpenEndPanel();
}

// Returns true when the climb was a replay, which tells the caller to skip all saving. Finish is
// called only to stop the recorder, so its result is dropped, and a level height of 0 adds no
// markers.
bool GameControl::EndWatchedClimb(bool won, float height) {
    ClimbWatch* watch = ClimbWatch::instance;
    if (watch == nullptr || !watch->active()) return false;
    ClimbRecorder* recorder = ClimbRecorder::instance;
    if (recorder != nullptr) recorder->Finish(currentLevel, won, 0.0f);  // the clock stops; nothing is kept
    watch->ClimbEnded(won, height, recorder != nullptr ? recorder->sceneFrame() : 0);
    return true;
}

void GameControl::KeepClimb(bool won) {
    DataManager* dm = DataManager::instance;
    ClimbRecorder* recorder = ClimbRecorder::instance;
    // The ended() test lets a climb be offered only once, even if a second end is reported in the
    // same scene.
    if (dm == nullptr || recorder == nullptr || recorder->ended()) return;
    dm->OfferClimb(recorder->Finish(currentLevel, won, dm->levelHeight(currentLevel)));
}

void GameControl::Die() { EndClimbAsDeath(false); }

void GameControl::DieFromFall() { EndClimbAsDeath(true); }

void GameControl::EndClimbAsDeath(bool fellOutOfView) {
    auto* ppc = Get<PlayerPhysicsControl>(playerActive);
    // Makes the end of a climb happen once for a climber that is no longer alive, and also ignores
    // deaths while DisableTouch is in force, as both use isAlive. Beyond this line playerActive is
    // known to be non-null.
    if (ppc == nullptr || !ppc->isAlive) return;
    if (Timer* t = Get<Timer>(timer)) t->StopTimer();
    ppc->KillPlayer();
    if (auto* cc = Get<CameraControl>(cam)) {
        const Vec2 at = cam->position();
        cc->CamShake(0.5f, {at.x, at.y, 0});
    }
    // Only a fall out of view hides the figures; after any other death the climber stays in the
    // scene.
    if (fellOutOfView) {
        playerActive->SetActive(false);
        if (playerShadow != nullptr) playerShadow->SetActive(false);
    }
    if (EndWatchedClimb(false, ppc->heightRecord)) return;
    KeepClimb(false);
    if (DataManager* dm = DataManager::instance) dm->LevelEnded(ppc->heightRecord);
    OpenEndPanel();
}

// A waiting unlock comes before the win or death panel. ShowUnlockedPlayer calls this again, so
// the usual panel appears once unlockCount is below 1.
void GameControl::OpenEndPanel() {
    UIControl* ui = UIControl::instance;
    if (ui == nullptr) return;
    const DataManager* dm = DataManager::instance;
    if (dm != nullptr && dm->unlockCount >= 1) {
        ui->CharacterUnlocked();
    } else if (levelWon) {
        ui->Win();
    } else {
        const auto* ppc = Get<PlayerPhysicsControl>(playerActive);
        ui->Die(ppc != nullptr ? ppc->heightRecord : 0.0f);
    }
}

void GameControl::TimeOut() {
    if (auto* ppc = Get<PlayerPhysicsControl>(playerActive)) ppc->ExplodePlayer();
}

void GameControl::ShowUnlockedPlayer() {
    DataManager* dm = DataManager::instance;
    if (dm == nullptr || playerUnlocked == nullptr) return;
    const int c = dm->GetLastUnlocked();
    if (c < 0) return;
    // Switched off while it is dressed and moved, so it appears only in its final outfit and
    // place.
    playerUnlocked->SetActive(false);
    if (auto* dress = Get<UnlockedPlayer>(playerUnlocked)) dress->ChangeSprites(c);
    // After a win the figure stands 5 above the goal, for example at 55 for a goal at 50;
    // otherwise it is placed at the camera's height.
    Vec2 base = levelWon && goal != nullptr ? goal->position() + Vec2{0, 5} : Vec2{0, getCamPos()};
    const float winX = playerWin != nullptr ? playerWin->position().x : 0.0f;
    // Keeps it off the win figure by taking the other side: a win figure at x 0.8 sends it to
    // -1.5, one at 0 or less to 1.5.
    base.x += winX > 0 ? -1.5f : 1.5f;
    playerUnlocked->SetPosition(base);
    playerUnlocked->SetActive(true);
    if (ObjectPooler* pool = ObjectPooler::Instance) pool->SpawnFromPool("WinEffect", {base.x, base.y, 0.0f});
    OpenEndPanel();
}

void GameControl::HidePlayer() {
    if (playerActive != nullptr) playerActive->SetActive(false);
    if (playerShadow != nullptr) playerShadow->SetActive(false);
}

void GameControl::ShowPlayer() {
    if (levelWon) return;
    if (playerActive != nullptr) playerActive->SetActive(true);
    if (playerShadow != nullptr) playerShadow->SetActive(true);
}

// Uses isAlive as the switch, so while touch is off the climb also counts as not alive for
// isAlive() and EndClimbAsDeath.
void GameControl::DisableTouch() {
    if (auto* ppc = Get<PlayerPhysicsControl>(playerActive)) ppc->isAlive = false;
}

void GameControl::EnableTouch() {
    if (auto* ppc = Get<PlayerPhysicsControl>(playerActive)) ppc->isAlive = true;
}

void GameControl::ResetScene() { engine().LoadScene("Main"); }

void GameControl::LoadDanceParty() { engine().LoadScene("WinScene"); }

// Also dresses the win figure, which PlayerSprites handles together with the climber. The unlocked
// figure is not touched here.
void GameControl::ChangeCharacter() {
    if (psControl != nullptr) psControl->ChangeSprites(currentCharacter);
    if (auto* dress = Get<ShadowSprites>(playerShadow)) dress->ChangeSprites(currentCharacter);
}

// Stores the choice only; the figures keep their present outfit until ChangeCharacter runs.
void GameControl::SetCurrentCharacter(int cChar) {
    currentCharacter = cChar;
    if (DataManager* dm = DataManager::instance) dm->SetCurrentCharacter(cChar);
}

bool GameControl::isAlive() const {
    const auto* ppc = Get<PlayerPhysicsControl>(playerActive);
    return ppc != nullptr && ppc->isAlive;
}

float GameControl::getCamPos() const { return cam != nullptr ? cam->position().y : 0.0f; }

// --- Grip placement -------------------------------------------------------------------------

void GameControl::CheckIndex() {
    const int size = static_cast<int>(gripList.size());
    if (gripIndex >= size) gripIndex = 0;
    if (gripIndex < 0) gripIndex = size - 1;
}

void GameControl::DrawGripGap() {
    const int n = engine().random().Range(0, 100);
    // A gripChance of 30 makes a gap for draws 0 to 29; a chance of 0 makes none.
    gripGap = gripChance > static_cast<float>(n);
}

// Moves the grip at gripIndex to height y. When scattering, the random positions are drawn even if
// the grip is hidden, so the number of draws does not depend on which slots are shown.
void GameControl::PlaceGrip(float y, bool shown, bool scatter) {
    if (gripIndex < 0 || gripIndex >= static_cast<int>(gripList.size()) || gripList[gripIndex] == nullptr) return;
    SceneObject& grip = *gripList[static_cast<size_t>(gripIndex)];
    grip.SetActive(shown);
    if (!scatter) {
        grip.SetPosition({0, y});  // the plain layout: centred, children untouched
        return;
    }
    if (grip.childCount() < 2) {
        const float r = engine().random().Range(-1.0f, 1.0f);
        grip.SetPosition({r, y});
        return;
    }
    grip.SetPosition({0, y});
    SceneObject& right = grip.child(0);
    SceneObject& left = grip.child(1);
    right.SetLocalPosition({2, engine().random().Range(-0.5f, 0.5f)});
    left.SetLocalPosition({-2, engine().random().Range(-0.5f, 0.5f)});
    // Without a gap both holds show. With one, a single hold shows and gripSide flips, so
    // successive gaps alternate between right and left and do not pile up on one side.
    if (!gripGap) {
        right.SetActive(true);
        left.SetActive(true);
    } else if (gripSide == 1) {
        right.SetActive(true);
        left.SetActive(false);
        gripSide = 0;
    } else {
        right.SetActive(false);
        left.SetActive(true);
        gripSide = 1;
    }
}

// Lays the slots from the bottom up. With as many grips as kWindowSlots, gripIndex finishes on the
// topmost one, which is the state StepWindow starts from.
void GameControl::LayWindow(float lH, bool scatter) {
    gripIndex = -1;
    float y = kFirstSlotY;
    for (int i = 0; i < kWindowSlots; ++i) {
        ++gripIndex;
        // Drawn before PlaceGrip, which reads gripGap; swapping the two would also change the
        // order of draws and so the wall a record was made on.
        if (scatter) DrawGripGap();
        PlaceGrip(y, y >= 3.0f && y <= lH, scatter);
        CheckIndex();
        y += kSlotGap;
    }
}

// Shifts the window by 10 by reusing four grips from its far end. gripIndex stays on the topmost
// grip, so going up advances before placing, while going down places first and then steps back.
// From index 2, a step up moves grips 3, 4, 5 and 6 to the top; a step down moves 2, 1, 0 and the
// list's last grip to the bottom. Any dir below 1 counts as down.
void GameControl::StepWindow(int dir, bool scatter) {
    if (dir >= 1) {
        gripPosition += 10.0f;
        float y = gripPosition + kStepOffset;
        for (int i = 0; i < 4; ++i) {
            ++gripIndex;
            CheckIndex();
            if (scatter) DrawGripGap();
            PlaceGrip(y, y <= LevelHeight(), scatter);
            y += kSlotGap;
        }
    } else {
        gripPosition -= 10.0f;
        float y = gripPosition - kStepOffset;
        for (int i = 0; i < 4; ++i) {
            if (scatter) DrawGripGap();
            PlaceGrip(y, y >= 3.0f && y <= LevelHeight(), scatter);
            --gripIndex;
            CheckIndex();
            y -= kSlotGap;
        }
    }
}

// The start grip has to be set after LayWindow, which would otherwise scatter it or hide it. The
// layout's draws are all made before this, so the change does not affect the random sequence.
void GameControl::StartGripsRand(float lH) {
    LayWindow(lH, true);
    // The grip the climber starts under: centred at the start height and always shown.
    if (kStartGripIndex < static_cast<int>(gripList.size()) && gripList[kStartGripIndex] != nullptr) {
        gripList[kStartGripIndex]->SetPosition({0, kStartGripY});
        gripList[kStartGripIndex]->SetActive(true);
    }
}

void GameControl::PlaceGripsRand(int dir) { StepWindow(dir, true); }

void GameControl::StartGrips(float lH) { LayWindow(lH, false); }

void GameControl::PlaceGrips(int dir) { StepWindow(dir, false); }

}  // namespace hh
