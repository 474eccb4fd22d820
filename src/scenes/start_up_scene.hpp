// The "StartUp" scene: one StartUp object, which loads "Main" at its start.
#pragma once

namespace hh {

class Engine;

void BuildStartUpScene(Engine& engine);

}  // namespace hh
