// A small climbing wall for the climber's tests: the real rig at the start position (0, 1)
// standing on a floor at height 0, and holds (static trigger circles tagged "Grip") where a
// test puts them. No climb controller: the climber's calls to it are skipped.
#pragma once

#include <vector>

#include "climber/player_physics_control.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include "scenes/climber_rig.hpp"
#include "support/scene_test.hpp"

namespace hh::test {

struct ClimberFixture {
    static constexpr float kHoldRadius = 0.22f;  // about the size of the hold art

    SceneTest t;
    ClimberRig rig;
    PlayerPhysicsControl* pc = nullptr;
    SceneObject* floor = nullptr;

    explicit ClimberFixture(std::vector<Vec2> holds = {}) {
        Engine& e = t.engine;
        floor = &e.CreateObject("Floor");
        floor->SetPosition({0.0f, -0.5f});
        floor->AddComponent<BoxCollider>(Vec2{12.0f, 1.0f});
        for (Vec2 h : holds) Hold(h);
        rig = BuildClimberRig(e, {0.0f, 1.0f}, 0);
        pc = rig.control;
        pc->InitializePlayer();
    }

    SceneObject& Hold(Vec2 at) {
        SceneObject& g = t.engine.CreateObject("Hold");
        g.SetTag("Grip");
        g.SetPosition(at);
        g.AddComponent<CircleCollider>(kHoldRadius).SetTrigger(true);
        return g;
    }

    // A tap at the bottom centre of the screen (in the leap zone), then that frame.
    void Tap() { t.TapAndStep({270.0f, 100.0f}); }
    void Run(int frames) { t.Run(frames); }
    // Seconds to whole frames at the fixed step.
    static int Frames(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

    Vec2 Hand(bool right) const {
        const SceneObject& arm = right ? *rig.armRight : *rig.armLeft;
        return arm.TransformPoint({0.0f, 0.5f});
    }
};

}  // namespace hh::test
