#include "characters/character_select.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>

#include "climb/game_control.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/sprite_renderer.hpp"
#include "ui/ui_control.hpp"

namespace hh {

namespace {

// Until the first opening the row waits at this height (the opening moves it to the camera).
constexpr float kSetUpHeight = 4.0f;
// The figures draw over everything of the climb, in front of the backdrop (order 0).
constexpr const char* kFigureLayer = "Overlay";
constexpr int kFigureOrder = 1;

constexpr const char* kLogPrefix = "characters: CharacterSelect: ";

Vec3 PositionOf(const SceneObject& o) { return {o.position().x, o.position().y, o.depth()}; }

Vec3 Lerp(Vec3 from, Vec3 to, float t) { return from + (to - from) * t; }

// The character shown `d` places from `c`, or -1 (no character) when that lies below 0 or past
// the int range: a current index far outside the list (any Int32 the climb was handed) must not
// overflow.
int Neighbour(int c, int d) {
    const std::int64_t n = std::int64_t{c} + d;
    return n < 0 || n > std::numeric_limits<int>::max() ? -1 : static_cast<int>(n);
}

}  // namespace

// --- Small helpers: every index goes through these, so none leaves the seven figures. ----------

SceneObject* CharacterSelect::Figure(int index) const {
    if (index < 0 || index >= static_cast<int>(characterObjects.size())) return nullptr;
    return characterObjects[static_cast<size_t>(index)];
}

SpriteRenderer* CharacterSelect::FigureRenderer(int index) const {
    SceneObject* o = Figure(index);
    return o != nullptr ? o->GetComponent<SpriteRenderer>() : nullptr;
}

const PlayerData* CharacterSelect::Record(int c) const {
    return DataManager::instance != nullptr ? DataManager::instance->getCharacterData(c) : nullptr;
}

bool CharacterSelect::Unlocked(int c) const {
    const PlayerData* record = Record(c);
    return record != nullptr && record->unlocked;
}

float CharacterSelect::CameraHeight() const {
    return GameControl::instance != nullptr ? GameControl::instance->getCamPos() : yPos;
}

Vec3 CharacterSelect::Target(int index) const {
    if (index < 0 || index >= static_cast<int>(targetPositions.size())) return {};
    return targetPositions[static_cast<size_t>(index)];
}

void CharacterSelect::SetTarget(int index, Vec3 p) {
    if (index >= 0 && index < static_cast<int>(targetPositions.size())) targetPositions[static_cast<size_t>(index)] = p;
}

void CharacterSelect::PlaceFigure(int index, Vec3 p) {
    if (SceneObject* o = Figure(index)) {
        o->SetPosition({p.x, p.y});
        o->SetDepth(p.z);
    }
}

void CharacterSelect::ScaleFigure(int index, float scale) {
    if (SceneObject* o = Figure(index)) o->SetLocalScale({scale, scale});
}

void CharacterSelect::ScaleToward(int index, float scale, float t) {
    if (SceneObject* o = Figure(index)) {
        const Vec2 now = o->localScale();
        o->SetLocalScale(now + (Vec2{scale, scale} - now) * t);
    }
}

void CharacterSelect::Tint(int index, bool unlocked) {
    if (SpriteRenderer* sr = FigureRenderer(index)) sr->color = unlocked ? kUnlockedColor : kLockedColor;
}

bool CharacterSelect::WearSprite(int index, int c) {
    if (c < 0 || c >= static_cast<int>(characterSprites.size())) {
        Report(artReported_, "character " + std::to_string(c) + " has no carousel sprite (" +
                                 std::to_string(characterSprites.size()) + " sprites for " +
                                 std::to_string(totalCharacters) + " characters); its figure stays hidden");
        return false;
    }
    if (SpriteRenderer* sr = FigureRenderer(index)) sr->SetSprite(characterSprites[static_cast<size_t>(c)]);
    return true;
}

void CharacterSelect::ShowCharacter(int index, int c) {
    SceneObject* o = Figure(index);
    if (o == nullptr) return;
    const PlayerData* record = InList(c) ? Record(c) : nullptr;
    const bool shown = record != nullptr && WearSprite(index, c);
    if (shown) Tint(index, record->unlocked);
    o->SetActive(shown);
}

void CharacterSelect::TellName(const std::string& name) const {
    if (UIControl* ui = UIControl::instance) ui->SetCharacterName(name);
}

void CharacterSelect::TellSelectable(bool canSelect) const {
    if (UIControl* ui = UIControl::instance) ui->SetCharacterSelect(canSelect);
}

void CharacterSelect::Report(bool& once, const std::string& line) {
    if (once) return;
    once = true;
    engine().log().Write(kLogPrefix + line);
}

void CharacterSelect::CheckCurrent() {
    if (InList(selectedCharacter)) return;
    Report(currentReported_, "current character " + std::to_string(selectedCharacter) + " is not among the " +
                                 std::to_string(totalCharacters) + " characters; the middle place stays empty");
}

// --- Set-up, opening, closing. -----------------------------------------------------------------

// Place p stands at x = xSize * (p - 3) and shows character selectedCharacter + p - 3; figure p
// is the one in place p because this is only called with currentSortIndex at the middle.
void CharacterSelect::LayOutRow(float height) {
    for (int p = 0; p < kFigures; ++p) {
        const int d = p - kMiddlePlace;
        const Vec3 place{xSize * static_cast<float>(d), height, 0.0f};
        SetTarget(p, place);
        ScaleFigure(p, 1.0f);
        ShowCharacter(p, Neighbour(selectedCharacter, d));
        PlaceFigure(p, place);
    }
    ScaleFigure(kMiddlePlace, kMiddleScale);
}

void CharacterSelect::InitializeCharacterSelect() {
    currentSortIndex = kMiddlePlace;
    DataManager* dm = DataManager::instance;
    GameControl* gc = GameControl::instance;
    if (dm == nullptr || gc == nullptr)
        Report(servicesReported_, std::string("no ") + (dm == nullptr ? "data manager" : "climb controller") +
                                      "; the carousel shows what it can without it");
    if (dm != nullptr) {
        // A damaged file leaves the records in memory as they were: browse those.
        try {
            dm->LoadCharacterData();
        } catch (const std::exception& e) {
            engine().log().Write(std::string(kLogPrefix) + "character records not reloaded: " + e.what());
        }
    }
    if (gc != nullptr) selectedCharacter = gc->currentCharacter;
    totalCharacters = dm != nullptr ? dm->GetCharacterCount() : 0;
    CheckCurrent();

    // Built once per scene load; a second set-up replaces the figures of the first.
    for (SceneObject* old : characterObjects)
        if (old != nullptr) old->Destroy();
    characterObjects.assign(kFigures, nullptr);
    targetPositions.assign(kFigures, Vec3{});
    for (int i = 0; i < kFigures; ++i) {
        SceneObject& figure = engine().CreateObject("Select Object " + std::to_string(i));
        auto& sr = figure.AddComponent<SpriteRenderer>();
        sr.sortingLayerName = kFigureLayer;
        sr.sortingOrder = kFigureOrder;
        characterObjects[static_cast<size_t>(i)] = &figure;
    }
    LayOutRow(kSetUpHeight);

    TellName(dm != nullptr ? dm->GetCharacterName(selectedCharacter) : std::string());
    TellSelectable(Unlocked(selectedCharacter));

    for (SceneObject* figure : characterObjects) figure->SetActive(false);
    canSwitch = true;
    switching = false;
    SetEnabled(false);
}

void CharacterSelect::ActivateCharacterSelect() {
    yPos = CameraHeight();
    UpdateUnlockedChars();
    for (int j = 0; j < kFigures; ++j) {
        Vec3 target = Target(j);
        target.y = yPos;
        SetTarget(j, target);
        PlaceFigure(j, target);
    }
    if (charSelectBack != nullptr) {
        // The backdrop is centred on the row, which stands at the camera's height.
        charSelectBack->SetPosition({0.0f, yPos});
        charSelectBack->SetActive(true);
    }
    SetEnabled(true);
}

void CharacterSelect::DeactivateCharacterSelect() {
    for (SceneObject* figure : characterObjects)
        if (figure != nullptr) figure->SetActive(false);
    if (charSelectBack != nullptr) charSelectBack->SetActive(false);
    SetEnabled(false);
}

void CharacterSelect::UpdateUnlockedChars() {
    currentSortIndex = kMiddlePlace;
    // A character browsed to but not confirmed is forgotten.
    if (GameControl::instance != nullptr) selectedCharacter = GameControl::instance->currentCharacter;
    CheckCurrent();
    if (static_cast<int>(targetPositions.size()) != kFigures) targetPositions.resize(kFigures);
    LayOutRow(CameraHeight());
    const DataManager* dm = DataManager::instance;
    TellName(dm != nullptr ? dm->GetCharacterName(selectedCharacter) : std::string());
    TellSelectable(Unlocked(selectedCharacter));
    canSwitch = true;
    switching = false;
}

// --- Presses and slides. -----------------------------------------------------------------------

void CharacterSelect::SelectLeft() {
    ++leftTap;
    rightTap = 0;
}

void CharacterSelect::SelectRight() {
    ++rightTap;
    leftTap = 0;
}

void CharacterSelect::ChangeCharacter(int _direction) {
    stepDir = static_cast<float>(_direction);
    preSortIndex = currentSortIndex;

    // +1: the row moves right, the previous character comes to the middle. No wrap at the ends.
    if (selectedCharacter <= 0) {
        leftTap = 0;
    } else if (_direction == 1) {
        step = 0.0f;
        canSwitch = false;
        TellName("");
        currentSortIndex = currentSortIndex - 1 < 0 ? kFigures - 1 : currentSortIndex - 1;
        for (Vec3& target : targetPositions) target.x += xSize;
        const int s = selectedCharacter;
        selectedCharacter = s - 1;  // s > 0 here
        // The figure that stood at the right end slides out and will come back at the left for
        // character s - 4; it takes that sprite now, its tint when the slide ends.
        itemToMove = currentSortIndex + 4 < kFigures ? currentSortIndex + 4 : currentSortIndex - 3;
        const int coming = Neighbour(s, -4);
        if (SceneObject* o = Figure(itemToMove)) o->SetActive(InList(coming) && WearSprite(itemToMove, coming));
        switching = true;
    }

    // -1: the row moves left, the next character comes to the middle.
    if (selectedCharacter >= totalCharacters - 1) {
        rightTap = 0;
    } else if (_direction == -1) {
        canSwitch = false;
        step = 0.0f;
        ++currentSortIndex;
        TellName("");
        if (currentSortIndex >= kFigures) currentSortIndex = 0;
        for (Vec3& target : targetPositions) target.x -= xSize;
        const int s = selectedCharacter;
        selectedCharacter = s + 1;  // s < totalCharacters - 1 here
        itemToMove = currentSortIndex - 4 >= 0 ? currentSortIndex - 4 : currentSortIndex + 3;
        const int coming = Neighbour(s, 4);
        if (SceneObject* o = Figure(itemToMove)) o->SetActive(InList(coming) && WearSprite(itemToMove, coming));
        switching = true;
    }

    // The confirm button follows the new middle character at once; its name waits for the end.
    TellSelectable(Unlocked(selectedCharacter));
}

void CharacterSelect::EndSlide() {
    for (int i = 0; i < kFigures; ++i) {
        PlaceFigure(i, Target(i));
        ScaleFigure(i, 1.0f);
    }
    ScaleFigure(currentSortIndex, kMiddleScale);
    ScaleFigure(preSortIndex, 1.0f);
    const DataManager* dm = DataManager::instance;
    TellName(dm != nullptr ? dm->GetCharacterName(selectedCharacter) : std::string());
    switching = false;

    // The figure that slid out beyond one end jumps to the free place at the other: x = 6
    // (place 6) after a move left, x = -6 (place 0) after a move right.
    int arriving = -1;
    if (stepDir < 0.0f) {
        itemToMove = currentSortIndex - 4 >= 0 ? currentSortIndex - 4 : currentSortIndex + 3;
        arriving = Neighbour(selectedCharacter, 3);
    } else if (stepDir > 0.0f) {
        itemToMove = currentSortIndex + 4 < kFigures ? currentSortIndex + 4 : currentSortIndex - 3;
        arriving = Neighbour(selectedCharacter, -3);
    }
    if (stepDir != 0.0f) {
        const Vec3 end{stepDir * xSize * -3.0f, yPos, 0.0f};
        PlaceFigure(itemToMove, end);
        SetTarget(itemToMove, end);
        // Without a record the figure keeps what the slide's beginning gave it.
        if (const PlayerData* record = Record(arriving); record != nullptr && WearSprite(itemToMove, arriving))
            Tint(itemToMove, record->unlocked);
    }

    canSwitch = true;
    switching = false;
    step = 0.0f;
}

// The frame step, on only while the carousel is open. Each tick starts from where the figures
// stand, so the slide eases out; queued presses chain in the tick a slide ends.
void CharacterSelect::OnTick(float dt) {
    if (switching) {
        step += kSlideRate * dt;
        const float t = std::clamp(step, 0.0f, 1.0f);
        for (int i = 0; i < kFigures; ++i)
            if (SceneObject* o = Figure(i)) PlaceFigure(i, Lerp(PositionOf(*o), Target(i), t));
        ScaleToward(currentSortIndex, kMiddleScale, t);
        ScaleToward(preSortIndex, 1.0f, t);
        if (step >= 1.0f) EndSlide();
    }
    if (rightTap > 0 && canSwitch) {
        --rightTap;
        ChangeCharacter(-1);
    }
    if (leftTap > 0 && canSwitch) {
        --leftTap;
        ChangeCharacter(1);
    }
}

// --- Choosing and unlocking. -------------------------------------------------------------------

void CharacterSelect::SaveCharacterSelect() {
    GameControl* gc = GameControl::instance;
    if (gc == nullptr) {
        Report(servicesReported_, "no climb controller; the choice of character is not kept");
        return;
    }
    // A failed save keeps the choice for this run; the log says why it is not on disk.
    try {
        gc->SetCurrentCharacter(selectedCharacter);
    } catch (const std::exception& e) {
        engine().log().Write(std::string(kLogPrefix) + "current character not saved: " + e.what());
    }
}

void CharacterSelect::UnlockCurrentCharacter() {
    if (DataManager* dm = DataManager::instance) {
        try {
            dm->UnlockCharacter(selectedCharacter);
        } catch (const std::exception& e) {
            engine().log().Write(std::string(kLogPrefix) + "character records not saved: " + e.what());
        }
    }
    // The confirm button is left as it is: it follows at the next slide or opening.
    if (SpriteRenderer* sr = FigureRenderer(currentSortIndex)) sr->color = kUnlockedColor;
}

}  // namespace hh
