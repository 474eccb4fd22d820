// A circle collider: `radius` (metres) around `offset` in the object's local frame. Under a
// non-uniform scale the circle takes the larger scale.
#pragma once

#include "platform/physics/collider.hpp"

namespace hh {

class CircleCollider : public ComponentOf<CircleCollider, Collider> {
public:
    CircleCollider() = default;
    explicit CircleCollider(float radius) : radius_(radius) {}

    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    b2Fixture* MakeFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace hh
