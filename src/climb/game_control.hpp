// The controller of the "Main" scene: sets up the selected level (background, camera, wall,
// goal, figures, grips, climber, timer), lays and recycles the ring of grips up the wall, and
// ends every climb in a win, a death or a time-out, handing the reached height to the data
// manager. One per "Main" scene, reached through `instance`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class PlayerSprites;
class SceneObject;
class Sprite;

class GameControl : public ComponentOf<GameControl>, public StaticInstance<GameControl> {
public:
    std::string TypeName() const override { return "GameControl"; }

    // Grip window: 16 slots 2.5 units apart, recycled four at a time per 10-unit step.
    static constexpr int kWindowSlots = 16;
    static constexpr float kSlotGap = 2.5f;
    static constexpr float kFirstSlotY = -18.75f;
    static constexpr float kStepOffset = 11.5f;
    static constexpr float kStartGripY = 3.75f;
    static constexpr int kStartGripIndex = 9;

    int currentCharacter = 0;
    SceneObject* playerActive = nullptr;    // the climber (carries PlayerPhysicsControl)
    SceneObject* playerWin = nullptr;       // the figure shown at the top after a win
    SceneObject* playerUnlocked = nullptr;  // the figure presenting a new character
    SceneObject* playerShadow = nullptr;    // the climber's shadow figure
    SceneObject* ClimbwallBG = nullptr;     // the wall: its sprite renderer's height follows the level
    SceneObject* goal = nullptr;            // the finish, tagged "Finish"
    SceneObject* cam = nullptr;             // the camera object with CameraControl
    SceneObject* floor = nullptr;           // the floor with FloorControl
    SceneObject* timer = nullptr;           // the object with the level Timer
    float gripChance = 0.0f;                // % chance that a pair shows one hold only
    int gripSide = 0;                       // which hold the next one-hold pair shows
    bool gripGap = false;                   // latest draw against gripChance
    std::vector<SceneObject*> gripList;     // the ring of grips (at least 16)
    PlayerSprites* psControl = nullptr;     // dresses the climber and the win figure
    int currentLevel = 0;
    int currentBackground = 0;              // the weather this climb was set up with
    int gripIndex = 0;                      // ring position of the grip placed last
    float gripPosition = 0.0f;              // base height of the grip window
    bool levelWon = false;
    std::vector<std::shared_ptr<Sprite>> floorSprites;
    std::vector<std::shared_ptr<Sprite>> wallSprites;
    SceneObject* backSprite = nullptr;      // backdrop behind the wall, scaled like it

    void OnCreate() override;
    void OnStart() override;

    void InitializeScene();
    void LoadNextLevel();
    void ChoseBackground(int bg);
    void InitializeBackground(int bg);
    float LevelHeight() const;

    void EnableDeath();
    void WinLevel();
    void Die();
    void DieFromFall();
    void TimeOut();
    void ShowUnlockedPlayer();

    void HidePlayer();
    void ShowPlayer();
    void DisableTouch();
    void EnableTouch();
    void ResetScene();
    void LoadDanceParty();
    void ChangeCharacter();
    void SetCurrentCharacter(int cChar);

    bool isAlive() const;
    int getCurrentPlayer() const { return currentCharacter; }
    float getCamPos() const;

    // Grip placement.
    void StartGripsRand(float lH);
    void PlaceGripsRand(int dir);
    void StartGrips(float lH);
    void PlaceGrips(int dir);
    void CheckIndex();

    // True when the scene was opened without the boot objects and sent the app to "Boot".
    bool bootMissing() const { return bootMissing_; }

private:
    Routine DeathDelayStart();
    void ActivateDeathFloor();
    void ApplyBackground(int bg);
    void DrawGripGap();
    // Places the grip at gripIndex at height y; `scatter` is the random layout's offsets and
    // one-hold pairs, otherwise the grip is centred and its holds are left as they are.
    void PlaceGrip(float y, bool shown, bool scatter);
    void LayWindow(float lH, bool scatter);
    void StepWindow(int dir, bool scatter);
    void EndClimbAsDeath(bool fellOutOfView);
    // A climb's end that the data manager and the best climbs hear of: the record offered first,
    // in the commit of the climb's LevelEnded.
    void KeepClimb(bool won);
    // A climb played back from its record ended: it is judged, never kept. False when this climb
    // is the player's own.
    bool EndWatchedClimb(bool won, float height);
    void OpenEndPanel();

    bool bootMissing_ = false;
};

}  // namespace hh
