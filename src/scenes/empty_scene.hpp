// The "Empty" scene: a camera and nothing else that the game's code refers to.
#pragma once

namespace hh {

class Engine;

void BuildEmptyScene(Engine& engine);

}  // namespace hh
