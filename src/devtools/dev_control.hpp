// The developer's scene keys: L reloads the game through "StartUp" (which opens "Main" again),
// E opens "Empty". Both in one frame request "StartUp" first and "Empty" second, and the
// later request is the one the engine loads. At its creation it lets go of the textures and
// sounds that nothing refers to any more.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class DevControl : public ComponentOf<DevControl> {
public:
    std::string TypeName() const override { return "DevControl"; }
    void OnCreate() override;
    void OnTick(float dt) override;
};

}  // namespace hh
