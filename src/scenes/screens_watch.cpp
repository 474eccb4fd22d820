#include "scenes/screens_watch.hpp"

#include "climb/climb_watch.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/button.hpp"
#include "platform/video/panel.hpp"
#include "scenes/screen_parts.hpp"

namespace hh {

namespace {

// --- Editor-set values (reference pixels, 1080x1920 canvas, y up) ---------------------------
// The bar covers the top strip (the menu button and the level's name), anchored to the
// screen's top like them; the leave button sits where the menu button does, so the way out is
// where the way in to everything else was.
constexpr Rect kBar{0, 1704, 1080, 216};
constexpr Rect kLeave{36, 40, 150, 150};        // relative to the bar
constexpr Rect kBarText{210, 40, 840, 150};
constexpr float kBarTextSize = 60;
// The verdict, over the wall just under the bar.
constexpr Rect kEndText{60, 1380, 960, 260};
constexpr float kEndTextSize = 56;
constexpr float kEndPause = 2.5f;   // s the verdict shows
constexpr long long kLateFrames = 120;  // 2 s past the record's end: it no longer ends there

}  // namespace

ClimbWatch& BuildWatchBar(Engine& e) {
    Panel& bar = AddImage(e, "watchBar", nullptr, kBar, "panel");
    bar.anchor = UiAnchor::Top;
    ClimbWatch& watch = bar.object().AddComponent<ClimbWatch>();
    watch.bar = &bar.object();
    Button& leave = AddButton(e, "buttonLeaveWatch", &bar.object(), kLeave, "button_square_red", [&watch] { watch.Leave(); });
    AddIcon(e, leave, "icon_close");
    watch.leaveButton = &leave.object();
    watch.barText = &AddLabel(e, "watchText", &bar.object(), kBarText, "", OnLight(kBarTextSize, TextAlignX::Left));
    // Not a child of the bar: the bar is anchored to the top, the verdict stays over the wall.
    watch.endText = &AddLabel(e, "watchVerdict", nullptr, kEndText, "", OnArt(kEndTextSize));
    watch.endPause = kEndPause;
    watch.lateFrames = kLateFrames;
    return watch;
}

}  // namespace hh
