#include "scenes/save_notice.hpp"

#include "platform/core/engine.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/text_label.hpp"
#include "ui/save_notice.hpp"

namespace hh {

namespace {

// A band across the upper part of the screen, under the countdown (1080x1920 reference
// pixels), out of the leap zone and clear of the in-climb buttons.
constexpr Rect kBand{60.0f, 1530.0f, 960.0f, 120.0f};
constexpr unsigned kBandColor = 0x1c2430;
constexpr float kBandAlpha = 0.8f;
constexpr float kFontSize = 46.0f;
constexpr unsigned kTextColor = 0xffe08a;
constexpr float kHoldSeconds = 4.0f;
constexpr float kFadeSeconds = 1.0f;

}  // namespace

SaveNotice& BuildSaveNotice(Engine& e) {
    SceneObject& root = e.CreateObject("saveNotice");
    SaveNotice& notice = root.AddComponent<SaveNotice>();
    SceneObject& box = e.CreateObject("saveNoticeBox", &root);
    Panel& band = box.AddComponent<Panel>();
    band.SetRect(kBand);
    band.anchor = UiAnchor::Top;  // under the countdown, wherever the top strip is
    band.color = Color::Hex(kBandColor, kBandAlpha);
    SceneObject& textObject = e.CreateObject("saveNoticeText", &box);
    TextLabel& text = textObject.AddComponent<TextLabel>();
    text.SetRect({0.0f, 0.0f, kBand.w, kBand.h});
    text.fontSize = kFontSize;
    text.color = Color::Hex(kTextColor);
    text.effect = TextEffect::Shadow;
    notice.box = &box;
    notice.backing = &band;
    notice.text = &text;
    notice.holdSeconds = kHoldSeconds;
    notice.fadeSeconds = kFadeSeconds;
    return notice;
}

}  // namespace hh
