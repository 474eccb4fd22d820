#include "platform/video/button.hpp"

#include "platform/core/engine.hpp"

namespace hh {

Button* ButtonAt(const Engine& engine, Vec2 screenPoint) {
    const Vec2 screen = engine.input().screenSize();
    Button* found = nullptr;  // the last drawn is on top
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (int i = 0; i < o->componentCount(); ++i) {
            auto* b = dynamic_cast<Button*>(&o->component(i));
            if (b != nullptr && b->enabled() && b->ContainsScreenPoint(screenPoint, screen.x, screen.y)) found = b;
        }
    }
    return found;
}

bool Button::pressed() const { return pressedFrame_ == engine().frame() && shown(); }

void Button::MarkPressed() { pressedFrame_ = engine().frame(); }

Color Button::drawColor() const {
    if (interactable_) return color;
    return {color.r * disabledTint.r, color.g * disabledTint.g, color.b * disabledTint.b, color.a * disabledTint.a};
}

bool Button::Press() {
    if (!interactable_ || !shown() || !onPress_) return false;
    // A copy: the operation may replace this button's operation or destroy the button.
    const std::function<void()> fn = onPress_;
    engine().Guard(this, "button press", fn);
    return true;
}

void DispatchButtonPresses(Engine& engine) {
    Input& input = engine.input();
    for (int i = 0; i < input.touchCount(); ++i) {
        Touch touch = input.GetTouch(i);
        if (touch.phase == TouchPhase::Began && ButtonAt(engine, touch.position) != nullptr) {
            input.MarkOverButton(i);
            touch.overButton = true;
        }
        if (touch.phase == TouchPhase::Canceled) continue;
        // Only a touch that began on a button can press one (or look like it will): the rest,
        // the climb's own touches, cost no look-up while held.
        if (touch.phase != TouchPhase::Ended && !touch.overButton) continue;
        // Pressed only when the touch ends on the same topmost button it began on.
        Button* b = ButtonAt(engine, touch.position);
        if (b == nullptr || b != ButtonAt(engine, touch.startPosition)) continue;
        if (touch.phase == TouchPhase::Ended)
            b->Press();
        else if (b->interactable())
            b->MarkPressed();
    }
}

}  // namespace hh
