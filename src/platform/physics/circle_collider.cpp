/*
 * Turns a radius and the collider's offset into a Box2D circle, rebuilding the fixture when the
 * radius changes.
 */
#include "platform/physics/circle_collider.hpp"

#include <cmath>

#include <box2d/box2d.h>

namespace hh {

void CircleCollider::SetRadius(float radius) {
    radius_ = radius;
    Rebuild();
}

b2Fixture* CircleCollider::MakeFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const {
    const float r = radius_ * frame.RadiusScale();
    // The negated test also catches NaN; returning null leaves the collider without a fixture.
    if (!(r > 0.0f) || !std::isfinite(r)) return nullptr;
    const Vec2 c = frame.Apply(offset());
    b2CircleShape shape;
    shape.m_p.Set(c.x, c.y);
    shape.m_radius = r;
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace hh
