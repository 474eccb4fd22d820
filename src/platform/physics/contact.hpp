// A begin-contact as one side sees it, handed to Component::OnTriggerContact or
// Component::OnCollisionContact after the physics step. Each side of a touching pair gets its
// own Contact, with itself as `collider`.
#pragma once

#include "platform/core/math.hpp"

namespace hh {

class Collider;
class RigidBody;
class SceneObject;

struct Contact {
    Collider* collider = nullptr;       // this side's collider
    Collider* otherCollider = nullptr;  // the collider it touched
    SceneObject* otherObject = nullptr; // the other collider's object
    RigidBody* otherBody = nullptr;     // the other collider's body; nullptr for a bare collider
    // World space, metres. For a collision contact: the mean of the touching points, and the
    // unit normal pointing from the other collider toward this one. For a trigger contact
    // (no touching points are computed): the centre of the overlap of the two bounding boxes,
    // and a zero normal.
    Vec2 point;
    Vec2 normal;
    // This side's velocity minus the other side's, at `point`, just before the step resolved
    // the contact (m/s): the speed of the impact.
    Vec2 relativeVelocity;
};

}  // namespace hh
