// The first level's geometry in world units, for the physics tests and benchmarks, which build it
// without the game: the five ground pieces and the two zones, exactly as
// levels/01-up-the-ramp.txt holds them (the level tests check that the two agree).
//
// Every outline runs counter-clockwise (y up), as the ground's pieces must. Header-only data.
#pragma once

#include "physics/Ground.h"
#include "physics/Polygon.h"

#include <array>
#include <vector>

namespace Level {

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

inline std::vector<Polygon> groundPieces() {
    std::vector<Polygon> pieces;
    for (const Quad& piece : kGround) {
        pieces.push_back(piece.polygon());
    }
    return pieces;
}

// The level's ground as the game gives it to the world: its pieces, enclosed by their box.
inline Physics::Ground ground() {
    return Physics::Ground::enclosedByItsBox(groundPieces());
}

} // namespace Level
