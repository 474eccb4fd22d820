/*
 * Builds a Box2D polygon fixture from a list of local points, or logs and makes none when they
 * enclose no area.
 */
#include "platform/physics/polygon_collider.hpp"

#include <box2d/box2d.h>

#include "platform/core/engine.hpp"

namespace hh {

static_assert(PolygonCollider::kMaxPoints == b2_maxPolygonVertices);

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    Rebuild();
}

b2Fixture* PolygonCollider::MakeFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const {
    Vec2 pts[kMaxPoints];
    const int n = static_cast<int>(points_.size());
    b2PolygonShape shape;
    // Checked before the copy, because pts has room for only kMaxPoints.
    bool ok = n >= 3 && n <= kMaxPoints;
    if (ok) {
        for (int i = 0; i < n; ++i) pts[i] = frame.Apply(offset() + points_[static_cast<size_t>(i)]);
        ok = SetHull(shape, pts, n);
    }
    if (!ok) {
        engine().log().Write("physics: PolygonCollider on \"" + object().name() + "\" needs 3 to " +
                             std::to_string(kMaxPoints) + " points enclosing an area; it has no shape");
        return nullptr;
    }
    // CreateFixture clones the shape, so a local will do, but def.shape dangles once this returns.
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace hh
