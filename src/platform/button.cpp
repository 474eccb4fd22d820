#include "platform/button.hpp"

#include "platform/engine.hpp"

namespace hh {

namespace {

// The last-drawn shown button whose screen rect holds both ends of the touch, or nullptr.
Button* TopmostButtonUnder(const Engine& engine, const Touch& touch, Vec2 screen) {
    Button* found = nullptr;
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (int i = 0; i < o->componentCount(); ++i) {
            auto* b = dynamic_cast<Button*>(&o->component(i));
            if (b == nullptr || !b->enabled()) continue;
            if (b->ContainsScreenPoint(touch.startPosition, screen.x, screen.y) &&
                b->ContainsScreenPoint(touch.position, screen.x, screen.y))
                found = b;
        }
    }
    return found;
}

}  // namespace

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
        const Touch touch = input.GetTouch(i);
        if (touch.phase != TouchPhase::Ended) continue;
        if (Button* b = TopmostButtonUnder(engine, touch, input.screenSize())) b->Press();
    }
}

}  // namespace hh
