// PLACEHOLDER until the UI work lands.
#pragma once

namespace hh {

class Engine;
inline void DispatchButtonPresses(Engine&) {}

}  // namespace hh
