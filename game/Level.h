// The first level's geometry in world units: the five ground pieces and the two zones.
//
// Every outline runs counter-clockwise (y up), as static polygons must. The game plays its levels
// from their files (LevelMap, levels/01-up-the-ramp.txt holds these numbers exactly); these
// constants are the first level for a game without its levels folder (designedLevel) and for the
// physics tests and benchmarks, which build it without linking the game. Header-only data.
#pragma once

#include "physics/Polygon.h"

#include <array>
#include <cmath>

namespace Level {

// The world is 60 by 60 units and fills the whole window.
constexpr float kWorldSize = 60.0f;

struct Quad {
    Vec2 v[4];
    Polygon polygon() const { return Polygon(v, v + 4); }
};

constexpr Quad kBuildZone{{{2, 3}, {18, 3}, {18, 30}, {2, 30}}};
constexpr Quad kGoalZone{{{40, 3}, {58, 3}, {58, 30}, {40, 30}}};

// In the order they are made and handed to the world.
constexpr std::array<Quad, 5> kGround{{
    {{{2, 0}, {58, 0}, {58, 5}, {2, 5}}},     // floor
    {{{28, 3}, {58, 3}, {50, 10}, {15, 5}}},  // ramp
    {{{0, 0}, {2, 0}, {2, 40}, {0, 40}}},     // left wall
    {{{58, 0}, {60, 0}, {60, 40}, {58, 40}}}, // right wall
    {{{2, 38}, {58, 38}, {58, 40}, {2, 40}}}, // ceiling
}};

// The box of the ground pieces, world units: the level's outside, beyond the walls, under the
// floor and over the ceiling, counts as ground, so that no correction takes a body out of it.
struct Box {
    Vec2 lower;
    Vec2 upper;
};

constexpr Box groundBox() {
    Box box{kGround[0].v[0], kGround[0].v[0]};
    for (const Quad& piece : kGround) {
        for (const Vec2& v : piece.v) {
            box.lower =
                Vec2(v.x < box.lower.x ? v.x : box.lower.x, v.y < box.lower.y ? v.y : box.lower.y);
            box.upper =
                Vec2(v.x > box.upper.x ? v.x : box.upper.x, v.y > box.upper.y ? v.y : box.upper.y);
        }
    }
    return box;
}

constexpr Box kEnclosure = groundBox();

// The width of the level's thinnest ground piece, world units: of each piece (all are convex),
// the least over its edges of how far its farthest vertex lies from the edge's line. 2, the
// walls' and the ceiling's.
inline float thinnestGroundWidth() {
    float thinnest = kWorldSize;
    for (const Quad& piece : kGround) {
        for (int i = 0; i < 4; ++i) {
            const Vec2 a = piece.v[i];
            const Vec2 edge = piece.v[(i + 1) % 4] - a;
            float width = 0.0f;
            for (const Vec2& vertex : piece.v) {
                width = std::fmax(width, std::fabs(cross(edge, vertex - a)));
            }
            thinnest = std::fmin(thinnest, width / edge.length());
        }
    }
    return thinnest;
}

} // namespace Level
