// The climber's shadow figure: each frame every shadow part takes the world pose of the
// matching part of the climber (or of the win figure when `win`), shifted by `shadowOffset`.
// It also does so at its start, so the first frame drawn of the scene shows it in place.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class SceneObject;

class PlayerShadow : public ComponentOf<PlayerShadow> {
public:
    std::string TypeName() const override { return "PlayerShadow"; }

    // Editor-set fields; the three part lists have the same length and order.
    std::vector<SceneObject*> targetParts;  // the climber's parts
    std::vector<SceneObject*> winTarget;    // the win figure's parts
    std::vector<SceneObject*> shadowParts;  // this figure's parts
    Vec3 shadowOffset;                      // units, added to each copied position (z: depth)
    bool win = false;                       // copy the win figure instead of the climber

    void OnStart() override;
    void OnTick(float dt) override;

private:
    void CopyPoses();

    // The indexes of shadowParts, outermost part first (fewest ancestors first), and the list
    // they were worked out for: the order is found again only when the list changes.
    std::vector<size_t> order_;
    std::vector<SceneObject*> orderedFor_;
};

}  // namespace hh
