// The developer tools' scene wiring, present only with --dev: the scene keys and the screenshot
// key in every scene after the boot, and the data panel of "Main".
#pragma once

namespace hh {

class Engine;
class ScreenCapture;
class UIDev;

// Adds the scene keys (DevControl) to the scene being built, and the screenshot key the first
// time: the capturer is persistent, so later scenes find it already there.
void AddDevKeys(Engine& engine, ScreenCapture* capture);

// The data panel with its `buttonUnlockAll`, small, in the bottom-right corner: outside the leap
// zone, away from the menu button, and under the menus (build it before the screens).
UIDev& BuildDevPanel(Engine& engine);

}  // namespace hh
