// How deep a point lies in a ground piece, as the sub-step bound (SubSteps) asks it at each frame
// of the bodies that springs hold: the piece's box and, for a convex piece (as every level's is),
// its edges' inward normals, so that the depth is the least of the distances to the edges' lines,
// a few products in place of the crossing test and the nearest edge. Each piece is described
// once, with the ground (Ground). World units.
#pragma once

#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <limits>
#include <vector>

namespace Physics {

// The larger and the smaller of two numbers, inline (std::fmax and std::fmin are calls here).
inline float larger(float a, float b) {
    return a < b ? b : a;
}
inline float smaller(float a, float b) {
    return b < a ? b : a;
}

// A box of the world, empty to begin with; its sides belong to it.
struct Box {
    Vec2 low{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vec2 high{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

    void add(const Vec2& p) {
        low = Vec2(smaller(low.x, p.x), smaller(low.y, p.y));
        high = Vec2(larger(high.x, p.x), larger(high.y, p.y));
    }
    bool contains(const Vec2& p) const {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y;
    }
};

// How far apart two boxes are along the axis on which they are farthest apart: no point of one
// comes nearer the other than this. 0 or less when they touch or overlap.
inline float gapBetween(const Box& a, const Box& b) {
    const float dx = larger(a.low.x - b.high.x, b.low.x - a.high.x);
    const float dy = larger(a.low.y - b.high.y, b.low.y - a.high.y);
    return larger(dx, dy);
}

// How far the contact pass pushes a point that lies inside the polygon: to its nearest edge. 0
// for a point outside.
float depthIn(const Polygon& polygon, const Vec2& p);

struct PieceDepth {
    // The piece's box is widened by this, world units, so that the rounding of the bound's own
    // placement of a body never reads a body that touches the ground as clear of it.
    static constexpr float kBoxRounding = 1e-3f;

    Box box;
    bool convex = false;
    std::vector<Vec2> starts;  // of the edges
    std::vector<Vec2> inwards; // unit normals into the piece

    void describe(const Polygon& outline);
    // How deep p lies in the piece, whose outline (the one described) is given again.
    float depth(const Polygon& outline, const Vec2& p) const;
};

} // namespace Physics
