// An independent judge of where the level's ground is, for tests, the fuzzer and the ground
// probe: the level's open space as one outline, in double precision, with nothing of the contact
// pass in it. A point in the open space is at depth 0; any other point at its distance from the
// open space's outline. Header-only; any thread.
#pragma once

#include "physics/Body.h"
#include "physics/Vec2.h"

#include <cmath>
#include <cstddef>

namespace GroundJudge {

struct Point {
    double x, y;
};

// The open space between the walls (x = 2 and 58), above the floor (y = 5) and the ramp, below
// the ceiling (y = 38), counter-clockwise. The ramp rises from the floor's top at (15, 5) to its
// peak at (50, 10), and its back falls towards (58, 3), meeting the floor's top at x = 58 - 16/7.
constexpr Point kOpenSpace[] = {{2, 5},  {15, 5},  {50, 10}, {58 - 16.0 / 7.0, 5},
                                {58, 5}, {58, 38}, {2, 38}};
constexpr std::size_t kOpenVertices = sizeof kOpenSpace / sizeof kOpenSpace[0];

inline bool isInTheOpen(const Point& p) {
    bool inside = false;
    for (std::size_t i = 0; i < kOpenVertices; ++i) {
        const Point a = kOpenSpace[i];
        const Point b = kOpenSpace[(i + 1) % kOpenVertices];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            inside ^= p.x < x;
        }
    }
    return inside;
}

// How deep the point lies in the ground (or outside the level), world units; 0 in the open, and
// infinite for a point that is not finite.
inline double depth(const Vec2& v) {
    const Point p{v.x, v.y};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        return INFINITY;
    }
    if (isInTheOpen(p)) {
        return 0.0;
    }
    double best = INFINITY;
    for (std::size_t i = 0; i < kOpenVertices; ++i) {
        const Point a = kOpenSpace[i];
        const Point b = kOpenSpace[(i + 1) % kOpenVertices];
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        best = std::fmin(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
}

// The depth of the body's deepest corner.
inline double deepestCorner(const Physics::Body& body) {
    double deepest = 0.0;
    for (const Vec2& corner : *body.mShape) {
        deepest = std::fmax(deepest, depth(body.toWorld(corner)));
    }
    return deepest;
}

} // namespace GroundJudge
