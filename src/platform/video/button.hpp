// A UI button: an image (stretched over its rect, tinted by `color`, dimmed while not
// interactable) and the operation a press runs. A touch that ends inside the same shown button
// it began in presses the topmost such button; one that is not interactable swallows the press
// and nothing runs. Touches still reach game code as usual. A button that has a game
// controller's focus wears a frame round it, drawn over the whole UI.
// While a touch that began on an interactable button is held over it (the same topmost button
// under both ends, as a press needs), the button looks pressed: it and everything on it (its
// label, its icon) are drawn smaller about its centre and darker. Its rect for touches stays
// the same, so the look never changes which press runs.
#pragma once

#include <functional>
#include <memory>

#include "platform/video/ui_element.hpp"

namespace hh {

class Engine;
class Sprite;

class Button : public ComponentOf<Button, UiElement> {
public:
    // Editor-set fields.
    Color color = Color::White();
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.7f};  // multiplies `color` while not interactable
    float pressedScale = 0.94f;                  // drawn size while pressed, about its centre
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};   // multiplies its colours and its children's while pressed

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    void SetImage(std::shared_ptr<Sprite> sprite) { image_ = std::move(sprite); }
    const std::shared_ptr<Sprite>& image() const { return image_; }
    void SetOnPress(std::function<void()> fn) { onPress_ = std::move(fn); }
    // The controller's focus is on this button (drawn only while the button is shown).
    bool focused() const { return focused_; }
    void SetFocused(bool on) { focused_ = on; }

    // A touch that began on it is held over it in this frame (set by DispatchButtonPresses;
    // false once the frame is over, or while the button is not shown).
    bool pressed() const;
    void MarkPressed();

    // The colour drawn now (with the dimming applied; the pressed look is the renderer's).
    Color drawColor() const;
    // Runs the press operation (errors are logged, not thrown) when the button is interactable
    // and shown; returns whether it ran.
    bool Press();

private:
    bool interactable_ = true;
    bool focused_ = false;
    long long pressedFrame_ = -1;  // the engine frame it was last marked pressed in
    std::shared_ptr<Sprite> image_;
    std::function<void()> onPress_;
};

// Presses the buttons that this frame's ended touches select, marks the touches that began
// this frame over a shown button (Touch::overButton), and marks pressed the buttons that held
// touches would press if they ended here. Called by the engine once per frame, after contacts
// and before frame ticks.
void DispatchButtonPresses(Engine& engine);

// The topmost shown button whose screen rect holds `screenPoint` (pixels, bottom-left origin),
// or nullptr. Not-interactable buttons count: they still cover what lies under them.
Button* ButtonAt(const Engine& engine, Vec2 screenPoint);

}  // namespace hh
