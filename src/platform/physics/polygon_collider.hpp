// A convex polygon collider: up to kMaxPoints points in the object's local frame (metres),
// shifted by `offset`, in either winding. A concave outline is replaced by its convex hull.
#pragma once

#include <vector>

#include "platform/physics/collider.hpp"

namespace hh {

class PolygonCollider : public ComponentOf<PolygonCollider, Collider> {
public:
    static constexpr int kMaxPoints = 8;  // Box2D's b2_maxPolygonVertices

    PolygonCollider() = default;
    explicit PolygonCollider(std::vector<Vec2> points) : points_(std::move(points)) {}

    const std::vector<Vec2>& points() const { return points_; }
    // Fewer than three points, more than kMaxPoints or no area leave the collider without a
    // fixture (and a log line).
    void SetPoints(std::vector<Vec2> points);

protected:
    b2Fixture* MakeFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace hh
