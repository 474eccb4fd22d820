// Input of the current frame: touches (a pressed mouse button is one touch), keys and game
// controller buttons that went down this frame, and the screen size. Positions are pixels from
// the bottom-left corner.
// The backend (or a replay, or the built-in player) feeds it; game code only reads it, but for
// the press a controller's focus makes on the screens (FocusTap).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace hh {

// The game controller buttons by name, in the layout's positions rather than its labels ("A" is
// the bottom face button, "B" the right one); a push of the left stick is a D-pad press.
inline constexpr std::array<std::string_view, 10> kPadButtons = {
    "A", "B", "X", "Y", "Start", "Back", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       // pixels, bottom-left origin
    Vec2 startPosition;  // where the touch began
    // The touch began over a shown button: the UI has it, so game code leaves it alone
    // (a press of the menu button never also leaps the climber).
    bool overButton = false;
};

class Input {
public:
    Input();

    // Read side.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    // Key names are those of the keyboard layout: "A", "L", "E", "C", "Up", "Down", "Left",
    // "PageUp", "PageDown", "Space", "Escape", ...; each notch of the mouse wheel is a press of
    // "WheelUp" or "WheelDown".
    bool GetKeyDown(std::string_view name) const;
    const std::vector<std::string>& keysDown() const { return keysDown_; }
    // Controller buttons that went down this frame (names of kPadButtons), in order.
    bool GetPadDown(std::string_view name) const;
    const std::vector<std::string>& padDown() const { return padDown_; }
    // A controller was used more recently than a touch began: the screens show a controller's
    // focus. It outlasts frames and scene loads; a touch (a finger, a click) clears it.
    bool padActive() const { return padActive_; }
    Vec2 screenSize() const { return screenSize_; }

    // Feed side. BeginFrame ages last frame's touches: Ended ones go away, Began/Moved become
    // Stationary, and a touch released in the frame it began ends now (so Began was seen).
    void BeginFrame();
    void SetScreenSize(Vec2 size) { screenSize_ = size; }
    void PressTouch(int fingerId, Vec2 pixels);
    void MoveTouch(int fingerId, Vec2 pixels);
    void ReleaseTouch(int fingerId, Vec2 pixels);
    // A touch that begins this frame and ends at the next (replays and the built-in player);
    // returns its finger id.
    int Tap(Vec2 pixels);
    // A touch that begins this frame and is held until ReleaseTouch; returns its finger id.
    int PressNewTouch(Vec2 pixels);
    // Drops every touch but those of `keep` (finger ids), and this frame's keys, controller
    // buttons and began list: what a replay inside the game does with the player's own input.
    // The controller's use is kept.
    void DropAllBut(const std::vector<int>& keep);
    // Marks touch `index` as begun over a shown button (the engine, before frame ticks).
    void MarkOverButton(int index) { touches_.at(static_cast<size_t>(index)).overButton = true; }
    void PressKey(std::string_view name);
    void PressPad(std::string_view name);
    // A controller's press of the button under its focus: a tap at `pixels` that belongs to the
    // UI from the start (Touch::overButton, so game code ticking later in the frame leaves it
    // alone) and leaves the controller in use.
    void FocusTap(Vec2 pixels);
    // Drops every touch, key and pad button, and forgets the controller (scene tests).
    void Clear();

    // Touches that began this frame, in order (for recording).
    const std::vector<Vec2>& beganThisFrame() const { return began_; }

private:
    Touch* Find(int fingerId);

    struct Pending {
        int fingerId;
        Vec2 position;
    };
    std::vector<Touch> touches_;
    std::vector<Pending> releaseNext_;  // released in the frame they began
    std::vector<std::string> keysDown_;
    std::vector<std::string> padDown_;
    std::vector<Vec2> began_;
    Vec2 screenSize_{540.0f, 960.0f};
    int nextTapId_ = 1000;
    bool padActive_ = false;
};

}  // namespace hh
