// On the floor at the foot of the wall: once armed (0.5 s after the first leap, by
// GameControl), a climber part landing on it ends the climb in a death.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class FloorControl : public ComponentOf<FloorControl> {
public:
    bool deathActive = false;

    std::string TypeName() const override { return "FloorControl"; }
    void OnCollisionContact(const Contact& contact) override;
};

}  // namespace hh
