/*
 * Resets a set of pieces and launches them again, drawing sizes and motion from the engine's
 * shared random generator. Explode runs the reset over the whole set first, so sizes are drawn
 * before any speeds, and changing the order or number of draws changes what later users of the
 * generator receive.
 */
#include "climber/object_exploder.hpp"

#include <cstddef>

#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/body_3d.hpp"
#include "platform/physics/rigid_body.hpp"

namespace hh {

void ObjectExploder::ResetObject() {
    Random& random = engine().random();
    for (std::size_t i = 0; i < explodeObjects.size(); ++i) {
        SceneObject* piece = explodeObjects[i];
        if (isThreeD) {
            if (auto* b = piece->GetComponent<Body3D>()) {
                b->SetVelocity({});
                b->SetAngularVelocity({});
            }
        } else if (auto* b = piece->GetComponent<RigidBody>()) {
            b->SetVelocity({});
            b->SetAngularVelocity(0.0f);
        }
        piece->SetLocalRotation(0.0f);
        if (auto* b = piece->GetComponent<Body3D>()) b->SetEulerAngles({});
        const float s = random.Range(minSize, maxSize);
        piece->SetLocalScale({s, s});
        // A piece without a stored position goes to the local origin.
        const Vec3 at = i < initialPositions.size() ? initialPositions[i] : Vec3{};
        piece->SetLocalPosition({at.x, at.y});
        piece->SetDepth(at.z);
    }
}

void ObjectExploder::Explode() {
    ResetObject();
    Random& random = engine().random();
    for (SceneObject* piece : explodeObjects) {
        const float vx = random.Range(minSpeed.x, maxSpeed.x);
        const float vy = random.Range(minSpeed.y, maxSpeed.y);
        piece->SetActive(true);
        // Drawn even when the piece has no matching body, so each piece uses three draws here.
        const float a = random.Range(minAngleVel, maxAngleVel);
        if (isThreeD) {
            if (auto* b = piece->GetComponent<Body3D>()) {
                // In 3D the second speed runs along z, not y: a draw of (2, 3) becomes (2, 0, 3).
                b->SetVelocity({vx, 0.0f, vy});
                b->SetAngularVelocity({a, -a, a});
            }
        } else if (auto* b = piece->GetComponent<RigidBody>()) {
            b->SetVelocity({vx, vy});
            b->SetAngularVelocity(a);
        }
    }
}

}  // namespace hh
