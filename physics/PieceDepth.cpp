/*
 * Depth of a point in a ground piece: the contact pass's depth for any polygon, and a faster form
 * for a piece described once, which for a convex piece is the least signed distance from the point
 * to its edges' lines.
 */
#include "physics/PieceDepth.h"

#include <cstddef>

namespace Physics {

float depthIn(const Polygon& polygon, const Vec2& p) {
    if (!::pointInPolygon(polygon, p)) {
        return 0.0f;
    }
    Vec2 nearest;
    Vec2 normal;
    ::closestBoundaryPoint(p, polygon, nearest, normal);
    return (nearest - p).length();
}

void PieceDepth::describe(const Polygon& outline) {
    box = Box();
    starts.clear();
    inwards.clear();
    const std::size_t n = vertexCount(outline);
    float turning = 0.0f;
    convex = n >= 3;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i];
        const Vec2 edge = outline[nextVertex(i, n)] - a;
        const Vec2 following = outline[nextVertex(nextVertex(i, n), n)] - outline[nextVertex(i, n)];
        const float turn = cross(edge, following);
        const float length = edge.length();
        // A zero-length edge, or a turn whose sign differs from the first non-zero one, makes the
        // piece non-convex, so depth falls back to depthIn.
        convex = convex && length > 0.0f && (turning == 0.0f || turn * turning > 0.0f);
        turning = turning == 0.0f ? turn : turning;
        box.add(a);
        starts.push_back(a);
        const Vec2 left = length > 0.0f ? Vec2(-edge.y, edge.x) / length : Vec2();
        inwards.push_back(turn > 0.0f ? left : -left);
    }
    box.low = box.low - Vec2(kBoxRounding, kBoxRounding);
    box.high = box.high + Vec2(kBoxRounding, kBoxRounding);
}

float PieceDepth::depth(const Polygon& outline, const Vec2& p) const {
    if (!box.contains(p)) {
        return 0.0f;
    }
    if (!convex) {
        return depthIn(outline, p);
    }
    float depth = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // For the square (0, 0), (1, 0), (1, 1), (0, 1) and p = (0.25, 0.5), the edges give 0.5,
        // 0.75, 0.5 and 0.25, so the depth is 0.25; a point outside the square but inside the
        // widened box comes out negative and is clamped to 0.
        depth = smaller(depth, dot(p - starts[i], inwards[i]));
    }
    return larger(depth, 0.0f);
}

} // namespace Physics
