// One dancer of the dance party: every half second (to the frame) it makes a dance move by
// setting the velocities of its body and arms, reversing direction at each move.
#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace hh {

class RigidBody;

class WinPlayer : public ComponentOf<WinPlayer> {
public:
    std::string TypeName() const override { return "WinPlayer"; }
    void OnTick(float dt) override { PlayerWinDance(dt); }

    // Editor-set fields, in declaration order.
    RigidBody* body = nullptr;
    RigidBody* armL = nullptr;
    RigidBody* armR = nullptr;
    float DanceStep = 0.0f;  // fills by twice the frame time; a move when it reaches 1
    float floatDir = 1.0f;   // +1 or -1: the direction of the next move
    int danceType = 0;       // 0 flap and spin, 1 arms up / arms down with a hop; else still

    void PlayerWinDance(float dt);

private:
    void DanceMove();

    bool missingReported_ = false;  // a missing body or arm is logged once, not at every move
};

}  // namespace hh
