#include "winparty/win_player.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {

namespace {

// Dance 0: the arms flap in opposite directions (m/s, along y) while the body spins (deg/s).
constexpr float kFlapLeft = -4.5f;
constexpr float kFlapRight = 3.0f;
constexpr float kFlapSpin = -2000.0f;
// Dance 1: both arms thrown out and up, then out and down with a hop (m/s) and a spin (deg/s).
constexpr Vec2 kArmsUpRight{4.0f, 5.0f};
constexpr Vec2 kArmsUpLeft{-4.0f, 5.0f};
constexpr Vec2 kArmsDownRight{4.0f, -5.0f};
constexpr Vec2 kArmsDownLeft{-4.0f, -5.0f};
constexpr Vec2 kHop{0.0f, 15.0f};
constexpr float kHopSpin = -1000.0f;

void SetVelocity(RigidBody* body, Vec2 v) {
    if (body != nullptr) body->SetVelocity(v);
}

void SetSpin(RigidBody* body, float degreesPerSecond) {
    if (body != nullptr) body->SetAngularVelocity(degreesPerSecond);
}

}  // namespace

void WinPlayer::PlayerWinDance(float dt) {
    // Twice the frame time: a move every half second, or a frame later when the sum of the
    // steps falls a hair short of 1.
    DanceStep += 2.0f * dt;
    if (DanceStep >= 1.0f) {
        DanceMove();
        DanceStep = 0.0f;
    }
}

void WinPlayer::DanceMove() {
    if (danceType != 0 && danceType != 1) return;  // this one stands still
    if ((body == nullptr || armL == nullptr || armR == nullptr) && !missingReported_) {
        // The parts that are there still dance.
        missingReported_ = true;
        engine().log().Write("party: WinPlayer: " + object().name() + " lacks a body or an arm; those parts stay still");
    }

    if (danceType == 0) {
        SetVelocity(armL, {0.0f, kFlapLeft * floatDir});
        SetVelocity(armR, {0.0f, kFlapRight * floatDir});
        SetSpin(body, kFlapSpin * floatDir);
    } else if (floatDir > 0.0f) {
        SetVelocity(armR, kArmsUpRight);
        SetVelocity(armL, kArmsUpLeft);
    } else {
        SetVelocity(armR, kArmsDownRight);
        SetVelocity(armL, kArmsDownLeft);
        SetVelocity(body, kHop);
        SetSpin(body, kHopSpin * floatDir);
    }
    floatDir = -floatDir;
}

}  // namespace hh
