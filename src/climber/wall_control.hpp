// On a side wall: a climber part bumping into it plays the bounce sound, at most once a
// second per wall.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class WallControl : public ComponentOf<WallControl> {
public:
    static constexpr float kSoundRest = 1.0f;  // seconds between sounding bounces

    std::string TypeName() const override { return "WallControl"; }
    void OnCollisionContact(const Contact& contact) override;

    bool soundResting() const { return stopSound; }

private:
    Routine waitforPlay();

    bool stopSound = false;
};

}  // namespace hh
