// PLACEHOLDER until the physics work lands: the Box2D world and the contact queue.
#pragma once

namespace hh {

class Engine;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
    void Step(float /*dt*/) {}
    void DeliverContacts() {}

private:
    [[maybe_unused]] Engine& engine_;
};

}  // namespace hh
