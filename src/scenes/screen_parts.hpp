// The building blocks of the "Main" scene's screens: buttons, images and text labels on the
// 1080x1920 reference canvas, and the look they share. Rects are in reference pixels, y up,
// relative to the nearest parent UI element (the canvas when there is none).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.hpp"
#include "platform/video/text_label.hpp"

namespace hh {

class Button;
class Engine;
class Panel;
class SceneObject;
class Sprite;

// The one dark colour of the art's outlines.
constexpr Color kInk = Color::Hex(0x2b2140);

struct LabelStyle {
    float fontSize = 60.0f;  // reference pixels
    Color color = Color::White();
    TextAlignX alignX = TextAlignX::Center;
    TextEffect effect = TextEffect::Outline;
};

// White with an ink outline: over the world and on the coloured buttons.
constexpr LabelStyle OnArt(float fontSize, TextAlignX alignX = TextAlignX::Center) {
    return {fontSize, Color::White(), alignX, TextEffect::Outline};
}
// Plain ink: on the light faces (panels, hint bubbles, the yellow button).
constexpr LabelStyle OnLight(float fontSize, TextAlignX alignX = TextAlignX::Center) {
    return {fontSize, kInk, alignX, TextEffect::None};
}

// A UI sprite from assets/art/png, by file name without ".png".
std::shared_ptr<Sprite> UiArt(Engine& e, const std::string& name);

// A button wearing `art`, running `onPress`.
Button& AddButton(Engine& e, const std::string& name, SceneObject* parent, Rect rect, const std::string& art,
                  std::function<void()> onPress);
// An image (a Panel showing `art`); a plain container when `art` is empty.
Panel& AddImage(Engine& e, const std::string& name, SceneObject* parent, Rect rect, const std::string& art);
TextLabel& AddLabel(Engine& e, const std::string& name, SceneObject* parent, Rect rect, const std::string& text,
                    const LabelStyle& style);

// An icon on the left of a wide button and a caption filling the rest of its face.
void AddIconAndCaption(Engine& e, Button& button, const std::string& icon, const std::string& caption,
                       float fontSize);
// An icon filling most of a square button's face.
void AddIcon(Engine& e, Button& button, const std::string& icon);

}  // namespace hh
