#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

namespace ember {

namespace {

// Only verdicts clear by more than this are answered here; the rest go to Box2D's
// solver. It grows with the coordinates, as float rounding does.
float Slack(const b2Transform& xa, const b2Transform& xb) {
    float reach = std::fabs(xa.p.x) + std::fabs(xa.p.y) + std::fabs(xb.p.x) + std::fabs(xb.p.y);
    return 1e-3f + 1e-5f * reach;
}

enum class Verdict { Apart, Overlap, Unsure };

// Largest signed distance from the polygon's edges to the point: a lower bound on the
// point's distance to the polygon when positive, minus the depth when inside.
float EdgeSeparation(const b2PolygonShape& poly, const b2Transform& xf, b2Vec2 worldPoint) {
    const b2Vec2 p = b2MulT(xf, worldPoint);
    float s = -b2_maxFloat;
    for (int i = 0; i < poly.m_count; ++i) s = std::max(s, b2Dot(poly.m_normals[i], p - poly.m_vertices[i]));
    return s;
}

// Largest separation along a's edge normals of b's vertices.
float AxisSeparation(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b,
                     const b2Transform& xb) {
    const b2Transform rel = b2MulT(xa, xb);  // b's frame in a's
    float best = -b2_maxFloat;
    for (int i = 0; i < a.m_count; ++i) {
        float lowest = b2_maxFloat;
        for (int j = 0; j < b.m_count; ++j)
            lowest = std::min(lowest, b2Dot(a.m_normals[i], b2Mul(rel, b.m_vertices[j]) - a.m_vertices[i]));
        best = std::max(best, lowest);
    }
    return best;
}

Verdict Quick(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    const float slack = Slack(xa, xb);
    const bool circleA = a.GetType() == b2Shape::e_circle;
    const bool circleB = b.GetType() == b2Shape::e_circle;
    const bool polyA = a.GetType() == b2Shape::e_polygon;
    const bool polyB = b.GetType() == b2Shape::e_polygon;
    const float skin = a.m_radius + b.m_radius;
    if (circleA && circleB) {
        const b2Vec2 ca = b2Mul(xa, static_cast<const b2CircleShape&>(a).m_p);
        const b2Vec2 cb = b2Mul(xb, static_cast<const b2CircleShape&>(b).m_p);
        const float d = (cb - ca).Length();
        if (d > skin + slack) return Verdict::Apart;
        if (d < skin - slack) return Verdict::Overlap;
        return Verdict::Unsure;
    }
    if ((circleA && polyB) || (polyA && circleB)) {
        const auto& circle = static_cast<const b2CircleShape&>(circleA ? a : b);
        const auto& poly = static_cast<const b2PolygonShape&>(circleA ? b : a);
        const b2Transform& xc = circleA ? xa : xb;
        const b2Transform& xp = circleA ? xb : xa;
        const float s = EdgeSeparation(poly, xp, b2Mul(xc, circle.m_p));
        if (s > skin + slack) return Verdict::Apart;
        if (s < -slack) return Verdict::Overlap;  // the centre lies inside the polygon
        return Verdict::Unsure;
    }
    if (polyA && polyB) {
        const auto& pa = static_cast<const b2PolygonShape&>(a);
        const auto& pb = static_cast<const b2PolygonShape&>(b);
        // No edge normal separates two convex polygons that overlap.
        const float s = std::max(AxisSeparation(pa, xa, pb, xb), AxisSeparation(pb, xb, pa, xa));
        if (s > skin + slack) return Verdict::Apart;
        if (s < -slack) return Verdict::Overlap;
        return Verdict::Unsure;
    }
    return Verdict::Unsure;
}

}  // namespace

bool ShapesOverlapWithSkin(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    switch (Quick(a, xa, b, xb)) {
        case Verdict::Apart:
            return false;
        case Verdict::Overlap:
            return true;
        case Verdict::Unsure:
            break;
    }
    return b2TestOverlap(&a, 0, &b, 0, xa, xb);
}

}  // namespace ember
