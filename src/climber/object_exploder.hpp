// On a pooled effect object (the dirt puff of a catch): each Explode puts the pieces back at
// their starting places with a fresh random size, then flings them with random speeds and
// spins from the shared generator. Pieces carry a RigidBody, or a Body3D when isThreeD.
// Units: m/s for speeds, degrees per second for spins.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class SceneObject;

class ObjectExploder : public ComponentOf<ObjectExploder> {
public:
    // Editor-set.
    std::vector<SceneObject*> explodeObjects;
    std::vector<Vec3> initialPositions;  // local positions, by piece index
    Vec2 minSpeed;
    Vec2 maxSpeed;
    float maxAngleVel = 0.0f;
    float minAngleVel = 0.0f;
    float maxSize = 1.0f;
    float minSize = 1.0f;
    bool isThreeD = false;

    std::string TypeName() const override { return "ObjectExploder"; }
    void Explode();

private:
    void ResetObject();
};

}  // namespace hh
