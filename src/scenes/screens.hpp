// The screens of the "Main" scene on the 1080x1920 reference canvas: the in-climb panel (menu
// button, level name, start hint), the menu, the character select panel, the level select and
// challenges panels, the three end-of-climb buttons with their texts and the tutorial overlay,
// every button bound to its UIControl operation. Objects are named after the UIControl fields
// that hold them; the buttons no field holds have the names of the screens' contract
// ("buttonMenu", "buttonCloseMenu", "level0" ... "level21", ...).
#pragma once

namespace hh {

class Engine;
class UIControl;

// Builds every screen object and the UIControl that owns them (on an object named "UIControl").
UIControl& BuildScreens(Engine& engine);

}  // namespace hh
