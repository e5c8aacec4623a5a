// The ribbon quad: a rectangle of a given half-width around the segment from p to q.
//
// Springs, the spring being drawn and the outline of the beam being drawn are all ribbons. The
// corners run p - h, p + h, q + h, q - h, where h is the segment's left-hand normal scaled to the
// half-width, so a texture laid over them with kRibbonTexCoords runs across the ribbon in s and
// along it in t (t = 0 at p, t = 1 at q). When p equals q there is no direction: h is zero and the
// quad collapses to the point, with no division by zero. World units, single precision.
#pragma once

#include "physics/Vec2.h"

#include <array>
#include <cmath>

struct Ribbon {
    std::array<Vec2, 4> corners;
};

// The texture coordinate of each corner, in corner order; also those of beams and engine sprites.
constexpr std::array<Vec2, 4> kRibbonTexCoords{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

inline Ribbon makeRibbon(const Vec2& p, const Vec2& q, float halfWidth) {
    const Vec2 d = q - p;
    Vec2 normal(-d.y, d.x);
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
    if (length != 0.0f) {
        normal /= length;
    }
    const Vec2 h = normal * halfWidth;
    return Ribbon{{p - h, p + h, q + h, q - h}};
}
