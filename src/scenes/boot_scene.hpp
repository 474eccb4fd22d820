// The "Boot" scene: the boot manager with the data manager under it (so it persists with it),
// and the boot panel (a text label and the boot button). `debugMode` comes from --debug-boot.
#pragma once

namespace hh {

class Engine;

void BuildBootScene(Engine& engine, bool debugMode);

}  // namespace hh
