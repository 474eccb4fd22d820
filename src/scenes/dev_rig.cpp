#include "scenes/dev_rig.hpp"

#include "devtools/dev_control.hpp"
#include "devtools/screen_capture_script.hpp"
#include "devtools/ui_dev.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "scenes/screen_parts.hpp"

namespace hh {

namespace {

// Screenshots are named "handhold 0.png", "handhold 1.png", ...
constexpr const char* kTypePhone = "handhold";

// The data panel, in reference pixels (1080x1920 canvas, y up). The leap zone leaves out the
// bottom corners (on the right: x above 896, y below 259), so the panel fits in that one.
constexpr Rect kPanel{900, 12, 172, 236};
constexpr Color kPanelColor{0.10f, 0.12f, 0.18f, 0.78f};
constexpr Rect kTitle{0, 196, 172, 36};  // relative to the panel
constexpr Rect kReadout{4, 122, 164, 72};
constexpr Rect kUnlockButton{14, 10, 144, 106};
constexpr Rect kUnlockCaption{0, 12, 144, 94};  // on the face, above the lip
constexpr float kTitleSize = 28;
constexpr float kReadoutSize = 21;
constexpr float kCaptionSize = 28;

}  // namespace

void AddDevKeys(Engine& engine, ScreenCapture* capture) {
    engine.CreateObject("DevControl").AddComponent<DevControl>();
    if (engine.FindComponent<ScreenCaptureScript>() != nullptr) return;
    ScreenCaptureScript& shot = engine.CreateObject("ScreenCapture").AddComponent<ScreenCaptureScript>();
    shot.typePhone = kTypePhone;
    shot.capture = capture;
}

UIDev& BuildDevPanel(Engine& engine) {
    SceneObject& panelObject = engine.CreateObject("UIDev");
    Panel& panel = panelObject.AddComponent<Panel>();
    panel.SetRect(kPanel);
    panel.anchor = UiAnchor::Bottom;  // in the corner itself on a tall screen too
    panel.color = kPanelColor;
    UIDev& dev = panelObject.AddComponent<UIDev>();

    AddLabel(engine, "title", &panelObject, kTitle, "DEV", OnArt(kTitleSize));
    dev.readout = &AddLabel(engine, "readout", &panelObject, kReadout, "", OnArt(kReadoutSize));
    Button& unlock = AddButton(engine, "buttonUnlockAll", &panelObject, kUnlockButton, "button_orange",
                               [&dev] { dev.ResetScene(); });
    AddLabel(engine, "caption", &unlock.object(), kUnlockCaption, "UNLOCK\nALL", OnArt(kCaptionSize));
    return dev;
}

}  // namespace hh
