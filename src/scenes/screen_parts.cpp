#include "scenes/screen_parts.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/asset_root.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/sprite.hpp"

namespace hh {

namespace {

// The button art has a darker lip along its bottom: 10 of its 120 (or 160) pixels, plus the
// outline. Content sits on the face above it.
constexpr float kLipFraction = 0.1f;
// An icon takes this share of the face's height.
constexpr float kIconShare = 0.6f;
// Gaps on a wide button, as shares of its face height: before the icon and between the icon
// and the caption.
constexpr float kIconInset = 0.3f;
constexpr float kCaptionGap = 0.12f;

// The face of a button of size `size` in the button's own frame.
Rect FaceOf(Vec2 size) {
    const float lip = size.y * kLipFraction;
    return {0.0f, lip, size.x, size.y - lip};
}

}  // namespace

std::shared_ptr<Sprite> UiArt(Engine& e, const std::string& name) {
    return e.assets().LoadSprite(ArtPath(name));
}

Button& AddButton(Engine& e, const std::string& name, SceneObject* parent, Rect rect, const std::string& art,
                  std::function<void()> onPress) {
    SceneObject& o = e.CreateObject(name, parent);
    Button& b = o.AddComponent<Button>();
    b.SetRect(rect);
    b.SetImage(UiArt(e, art));
    b.SetOnPress(std::move(onPress));
    return b;
}

Panel& AddImage(Engine& e, const std::string& name, SceneObject* parent, Rect rect, const std::string& art) {
    SceneObject& o = e.CreateObject(name, parent);
    Panel& p = o.AddComponent<Panel>();
    p.SetRect(rect);
    if (art.empty())
        p.color = Color::Clear();
    else
        p.sprite = UiArt(e, art);
    return p;
}

TextLabel& AddLabel(Engine& e, const std::string& name, SceneObject* parent, Rect rect, const std::string& text,
                    const LabelStyle& style) {
    SceneObject& o = e.CreateObject(name, parent);
    TextLabel& label = o.AddComponent<TextLabel>();
    label.SetRect(rect);
    label.SetText(text);
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.alignX = style.alignX;
    label.effect = style.effect;
    label.effectColor = kInk;
    return label;
}

void AddIconAndCaption(Engine& e, Button& button, const std::string& icon, const std::string& caption,
                       float fontSize) {
    const Rect face = FaceOf({button.rect.w, button.rect.h});
    const float side = face.h * kIconShare;
    const float iconX = face.h * kIconInset;
    AddImage(e, "icon", &button.object(), {iconX, face.y + (face.h - side) / 2, side, side}, icon);
    const float textX = iconX + side + face.h * kCaptionGap;
    const float textW = std::max(0.0f, face.w - textX - iconX);
    AddLabel(e, "caption", &button.object(), {textX, face.y, textW, face.h}, caption, OnArt(fontSize));
}

void AddIcon(Engine& e, Button& button, const std::string& icon) {
    const Rect face = FaceOf({button.rect.w, button.rect.h});
    const float side = face.h * kIconShare;
    AddImage(e, "icon", &button.object(), {(face.w - side) / 2, face.y + (face.h - side) / 2, side, side}, icon);
}

}  // namespace hh
