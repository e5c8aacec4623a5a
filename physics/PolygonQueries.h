// The polygon queries of the contact pass as inline functions, for the hot paths of the physics
// library and of its benchmarks: pointInPolygon, closestEdge and closestBoundaryPoint are made of
// these, so every caller gets the same floats.
//
// Include it only from sources built with the physics library's floating-point flags (no
// contraction of multiplies and adds), which the library, its tests and its benchmarks are.
#pragma once

#include "physics/Polygon.h"

#include <cstddef>
#include <limits>

namespace Physics::Queries {

// Whether the edge from a to b flips the crossing count of p: it spans p.x, counting its left
// end and not its right one, and its height at p.x is at or below p.y. Counting one end of every
// edge makes a point straight above or below a vertex count exactly the crossings of its
// neighbours. A point on a left side is inside and on a right side outside, as a point on a
// bottom edge is inside and on a top edge outside. Vertical edges never count.
inline bool flips(const Vec2& a, const Vec2& b, const Vec2& p) {
    if ((a.x <= p.x && p.x < b.x) || (b.x <= p.x && p.x < a.x)) {
        const float m = (b.y - a.y) / (b.x - a.x);
        const float y = m * p.x + (a.y - m * a.x);
        return p.y >= y;
    }
    return false;
}

inline bool pointInPolygon(const Polygon& polygon, const Vec2& p) {
    const std::size_t n = vertexCount(polygon);
    if (n == 0) {
        return false;
    }
    const Vec2* v = polygon.data();
    bool inside = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        inside ^= flips(v[i], v[i + 1], p);
    }
    return inside ^ flips(v[n - 1], v[0], p); // the closing edge
}

// Where the point nearest to p lies on the edge from a to b: the t of b + t (a - b), clamped to
// [0, 1]. An edge of zero length gives NaN.
inline float edgeParameter(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 d = a - b;
    float t = dot(p - b, d) / dot(d, d);
    if (t < 0.0f) {
        t = 0.0f;
    } else if (t > 1.0f) {
        t = 1.0f;
    }
    return t;
}

// The point nearest to p on the edge from a to b: b + t (a - b), t from edgeParameter.
inline Vec2 edgePoint(const Vec2& p, const Vec2& a, const Vec2& b) {
    return b + edgeParameter(p, a, b) * (a - b);
}

struct NearestEdge {
    std::size_t index = 0; // edge 0 when no edge qualifies (every edge of zero length)
    Vec2 point;            // edgePoint of that edge
};

// The polygon must have a vertex. On equal distances the first edge in order wins.
inline NearestEdge nearestEdge(const Polygon& polygon, const Vec2& p) {
    const std::size_t n = vertexCount(polygon);
    const Vec2* v = polygon.data();
    float best = std::numeric_limits<float>::max();
    NearestEdge nearest;
    bool found = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 c = edgePoint(p, v[i], v[i + 1 < n ? i + 1 : 0]);
        const Vec2 e = p - c;
        const float distanceSquared = dot(e, e);
        if (distanceSquared < best) {
            best = distanceSquared;
            nearest.index = i;
            nearest.point = c;
            found = true;
        }
    }
    if (!found) {
        nearest.point = edgePoint(p, v[0], v[1 < n ? 1 : 0]);
    }
    return nearest;
}

// The nearest point on the outline and the right-hand normal of its edge. The polygon must have a
// vertex.
inline void closestBoundaryPoint(const Vec2& p, const Polygon& polygon, Vec2& point, Vec2& normal) {
    const NearestEdge nearest = nearestEdge(polygon, p);
    const std::size_t n = vertexCount(polygon);
    const Vec2& start = polygon[nearest.index];
    const Vec2& end = polygon[nextVertex(nearest.index, n)];
    const Vec2 d = start - end;
    const float length = d.length();
    if (length == 0.0f) {
        // Only an outline whose every edge has zero length gets here: no direction exists.
        point = end;
        normal = Vec2();
        return;
    }
    point = nearest.point;
    normal = Vec2(-d.y, d.x) / length;
}

} // namespace Physics::Queries
