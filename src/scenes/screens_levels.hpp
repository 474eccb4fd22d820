// The two level panels of the "Main" scene: the level select (levels 0 to 10) and the
// challenges (levels 11 to 21, against the clock).
#pragma once

namespace hh {

class Engine;
class UIControl;

// Builds both panels, fills ui.panelLevelSelect, ui.panelChallenges, ui.levelButtons and
// ui.levelWonSprites, and binds their buttons.
void BuildLevelPanels(Engine& engine, UIControl& ui);

}  // namespace hh
