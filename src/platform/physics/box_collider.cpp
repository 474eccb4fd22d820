#include "platform/physics/box_collider.hpp"

#include <box2d/box2d.h>

namespace hh {

void BoxCollider::SetSize(Vec2 size) {
    size_ = size;
    Rebuild();
}

void BoxCollider::SetAngle(float degrees) {
    angle_ = degrees;
    Rebuild();
}

b2Fixture* BoxCollider::MakeFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const {
    const Vec2 h = size_ * 0.5f;
    // The four corners through the object's scale and pose: a rotated, scaled box is still a
    // convex quadrilateral in the body's frame.
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    Vec2 pts[4];
    for (int i = 0; i < 4; ++i) pts[i] = frame.Apply(offset() + Rotate(corners[i], angle_));
    b2PolygonShape shape;
    if (!SetHull(shape, pts, 4)) return nullptr;
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace hh
