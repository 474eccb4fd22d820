// The ghost of the "Main" scene: GhostControl, its figure (a sprite on the "Player" layer, no
// body) and its split label (a canvas label, drawn under the screens). Build it after the
// climb recorder, so that it ticks after the recorder has taken the frame's splits, and before
// the screens, so that the menu covers the label.
#pragma once

#include <memory>
#include <vector>

namespace hh {

class Camera;
class Engine;
class GhostControl;
class Sprite;

// `figures`: one whole standing figure per character, pivot on the torso centre.
GhostControl& BuildGhost(Engine& engine, const std::vector<std::shared_ptr<Sprite>>& figures, Camera* camera);

}  // namespace hh
