/*
 * Builds the objects of the boot screen and wires them together through plain pointers. The
 * manager object carries the data manager as its child; the panel holds the message label and the
 * button, whose press goes to UIBoot. A separate notice object is handed to the manager for a boot
 * that fails. Each component is created before the pointer to it is stored, so the order of the
 * blocks follows those links.
 */
#include "scenes/boot_scene.hpp"

#include "boot/app_manager.hpp"
#include "boot/boot_failure_notice.hpp"
#include "boot/ui_boot.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "platform/video/text_label.hpp"
#include "scenes/screen_parts.hpp"

namespace hh {

namespace {

// Boot panel layout, in reference pixels (1080 x 1920 canvas, y up).
constexpr Rect kPanelRect{60.0f, 260.0f, 960.0f, 1400.0f};
constexpr Rect kTextRect{40.0f, 300.0f, 880.0f, 1060.0f};   // relative to the panel
// Centred across the panel: 280 + 400 + 280 = 960. Its top edge is at 60 + 180 = 240, which leaves
// 60 below the text's bottom edge at 300.
constexpr Rect kButtonRect{280.0f, 60.0f, 400.0f, 180.0f};  // relative to the panel
constexpr float kTextSize = 34.0f;
constexpr float kButtonTextSize = 72.0f;
constexpr Color kPanelColor{0.10f, 0.12f, 0.18f, 0.92f};
constexpr Color kButtonColor{0.95f, 0.55f, 0.15f, 1.0f};
// The notice of a boot that stopped at a save file.
constexpr Rect kNoticeRect{40.0f, 300.0f, 1000.0f, 1320.0f};
constexpr Rect kNoticeTextRect{40.0f, 40.0f, 920.0f, 1240.0f};  // relative to the notice
constexpr float kNoticeTextSize = 34.0f;
// 46 characters at about 20 px fill the 920 px width of kNoticeTextRect, so this count has to
// change with the font size or that width.
constexpr int kNoticeColumns = 46;  // DejaVu Sans at 34 px averages about 20 px a character
constexpr Color kNoticeColor{0.16f, 0.10f, 0.10f, 0.96f};
// What the label shows before the first boot message.
constexpr const char* kPanelTitle = "HANDHOLD BOOT\r\n";

}  // namespace

void BuildBootScene(Engine& engine, bool debugMode) {
    SceneObject& root = engine.CreateObject("AppManager");
    AppManager& app = root.AddComponent<AppManager>();
    SceneObject& data = engine.CreateObject("DataManager", &root);
    app.sDataManager = &data.AddComponent<DataManager>();
    app.debugMode = debugMode;

    SceneObject& panelObject = engine.CreateObject("UIBoot");
    Panel& panel = panelObject.AddComponent<Panel>();
    panel.rect = kPanelRect;
    panel.color = kPanelColor;
    UIBoot& ui = panelObject.AddComponent<UIBoot>();

    SceneObject& textObject = engine.CreateObject("BootText", &panelObject);
    TextLabel& text = textObject.AddComponent<TextLabel>();
    text.rect = kTextRect;
    text.fontSize = kTextSize;
    text.alignX = TextAlignX::Left;
    text.alignY = TextAlignY::Top;
    text.SetText(kPanelTitle);
    ui.bootTxt = &text;

    SceneObject& buttonObject = engine.CreateObject("BootButton", &panelObject);
    Button& button = buttonObject.AddComponent<Button>();
    button.rect = kButtonRect;
    button.color = kButtonColor;
    // The lambda outlives this function, but `ui` refers to the component on the panel object, not
    // to a local; it must exist for as long as the button can be pressed.
    button.SetOnPress([&ui] { ui.ButtonPressBoot(); });
    TextLabel& caption = engine.CreateObject("Caption", &buttonObject).AddComponent<TextLabel>();
    caption.rect = Rect{0.0f, 0.0f, kButtonRect.w, kButtonRect.h};
    caption.fontSize = kButtonTextSize;
    caption.color = Color::Black();
    caption.SetText("BOOT");
    ui.btnBoot = &buttonObject;

    // Created without a parent, unlike the label and button, so the notice does not depend on the
    // boot panel's object.
    SceneObject& noticeObject = engine.CreateObject("BootFailure");
    Panel& noticePanel = noticeObject.AddComponent<Panel>();
    noticePanel.rect = kNoticeRect;
    noticePanel.color = kNoticeColor;
    BootFailureNotice& notice = noticeObject.AddComponent<BootFailureNotice>();
    notice.columns = kNoticeColumns;
    TextLabel& noticeText = AddLabel(engine, "BootFailureText", &noticeObject, kNoticeTextRect, "",
                                     {kNoticeTextSize, Color::White(), TextAlignX::Left, TextEffect::None});
    // The style given to AddLabel sets only the horizontal alignment, so the vertical one is set
    // here.
    noticeText.alignY = TextAlignY::Top;
    notice.text = &noticeText;
    app.failureNotice = &notice;
}

}  // namespace hh
