// The character carousel: seven figures side by side in world space on the "Overlay" layer, the
// middle one enlarged, locked characters grey. Left and right presses queue slides; each slide
// moves the row by one place and reuses the figure leaving one end for the character coming
// into view at the other, so seven objects serve any number of characters. The middle
// character's name and whether it may be picked go to UIControl.
// One per "Main" scene, reached through `instance`; built once by GameControl's set-up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

struct PlayerData;
class SceneObject;
class Sprite;
class SpriteRenderer;

class CharacterSelect : public ComponentOf<CharacterSelect>, public StaticInstance<CharacterSelect> {
public:
    static constexpr int kFigures = 7;
    static constexpr float kMiddleScale = 1.45f;
    static constexpr float kSlideRate = 8.5f;  // slide progress per second
    static constexpr int kMiddlePlace = 3;     // places run 0 to 6, left to right
    // Renderer tints: an unlocked character as drawn, a locked one darkened evenly.
    static constexpr Color kUnlockedColor = Color::White();
    static constexpr Color kLockedColor{0.25f, 0.25f, 0.25f, 1.0f};

    std::string TypeName() const override { return "CharacterSelect"; }
    void OnCreate() override { SetInstance(this); }
    void OnTick(float dt) override;  // the frame step, on only while the carousel is open

    std::vector<std::shared_ptr<Sprite>> characterSprites;  // editor-set: one per character
    std::vector<SceneObject*> characterObjects;             // the 7 figures, made at set-up
    int selectedCharacter = 0;
    int totalCharacters = 0;
    float xSize = 2.0f;            // units between neighbouring figures
    float yPos = 0.0f;             // world height of the row, from the camera at opening
    int currentSortIndex = 3;      // figure in the middle place
    int preSortIndex = 3;          // figure in the middle before the current slide
    bool canSwitch = true;
    bool switching = false;
    std::vector<Vec3> targetPositions;  // where each figure slides to, by figure index
    float step = 0.0f;             // slide progress, 0 to 1 (or a little beyond)
    float stepDir = 0.0f;          // +1 the row moves right, -1 left
    int leftTap = 0;               // queued presses
    int rightTap = 0;
    int itemToMove = 0;            // the figure reused at the other end
    SceneObject* charSelectBack = nullptr;  // editor-set backdrop

    void InitializeCharacterSelect();
    void ActivateCharacterSelect();
    void DeactivateCharacterSelect();
    void UpdateUnlockedChars();
    void SelectLeft();
    void SelectRight();
    void ChangeCharacter(int _direction);
    void SaveCharacterSelect();
    void UnlockCurrentCharacter();
    void CreateCharacterSelect() {}

    // The figure at `index` of characterObjects, or nullptr outside 0..6 or before set-up.
    SceneObject* Figure(int index) const;
    SpriteRenderer* FigureRenderer(int index) const;

private:
    const PlayerData* Record(int c) const;
    bool InList(int c) const { return c >= 0 && c < totalCharacters; }
    bool Unlocked(int c) const;
    float CameraHeight() const;
    Vec3 Target(int index) const;
    void SetTarget(int index, Vec3 p);
    void PlaceFigure(int index, Vec3 p);
    void ScaleFigure(int index, float scale);
    void ScaleToward(int index, float scale, float t);
    void Tint(int index, bool unlocked);
    // Puts character c's carousel sprite on the figure; false (and one log line, once) when
    // characterSprites has no entry for c.
    bool WearSprite(int index, int c);
    // The figure shows character c, tinted by its lock, or is hidden when c has no record.
    void ShowCharacter(int index, int c);
    void LayOutRow(float height);
    void EndSlide();
    void CheckCurrent();
    void TellName(const std::string& name) const;
    void TellSelectable(bool canSelect) const;
    void Report(bool& once, const std::string& line);

    bool artReported_ = false;
    bool currentReported_ = false;
    bool servicesReported_ = false;
};

}  // namespace hh
