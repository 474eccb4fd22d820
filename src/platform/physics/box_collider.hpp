// A rectangle collider: `size` (metres, full width and height) centred at `offset`, turned by
// `angle` degrees, all in the object's local frame.
#pragma once

#include "platform/physics/collider.hpp"

namespace hh {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vec2 size) : size_(size) {}

    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    float angle() const { return angle_; }
    void SetAngle(float degrees);

protected:
    b2Fixture* MakeFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const override;

private:
    Vec2 size_{1.0f, 1.0f};
    float angle_ = 0.0f;
};

}  // namespace hh
