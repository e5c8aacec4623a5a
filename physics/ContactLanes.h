// The contact pass's turns and crossing tests of a body's outline vertices, several vertices at
// once in SIMD lanes (Highway): the outline turned by the body's angle, and the search for the
// next vertex that lies inside a static polygon or beyond the enclosure.
//
// Each lane does exactly the floating-point operations of the scalar code, in the same order:
// a multiply and an add are two roundings, never one fused multiply-add, nothing is reassociated,
// and a comparison with a NaN is false as it is in C++. So every answer is bit for bit the
// scalar pass's (Transform::rotate, OutlineBounds::mayContain, Queries::pointInPolygon). The
// lanes are built for several instruction sets side by side (AVX2, SSE4, SSSE3 and the SSE2
// baseline), and the widest that the processor runs is chosen at the first call; any x86-64 runs
// them.
//
// The caller keeps the turned outline in coordinate arrays (TurnedOutline) and asks for the first
// vertex at or after a given one that meets a test: it answers that vertex (moving the body) and
// asks again from the next one, with the body's new position. So the vertices are met in outline
// order, each with the body's position at that moment, as in the scalar pass.
#pragma once

#include "physics/BroadPhase.h"
#include "physics/Polygon.h"
#include "physics/Transform.h"
#include "physics/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Physics::Lanes {

// A polygon's edges prepared for the crossing tests of many points: for edge i from vertex i to
// vertex i + 1, the x of its two ends and its line y = slope x + offset, computed as
// Queries::flips computes them.
struct EdgeLines {
    std::vector<float> ax, bx, slope, offset;

    void describe(const Polygon& polygon);
};

// An outline turned by a body's angle: its vertices' coordinates apart, with room after the last
// for the widest lanes to read.
struct TurnedOutline {
    std::vector<float> x, y;
    std::vector<float> sum; // x + y of each vertex, for the caller's test of finiteness
    std::size_t count = 0;

    // Turns the outline's vertices by the cosine c and sine s, as Transform::rotate does.
    void turn(const Polygon& outline, float c, float s);
    // The same, one vertex at a time with Transform::rotate: the scalar pass, for the tests.
    void turnOneByOne(const Polygon& outline, const Transform& transform);
    Vec2 vertex(std::size_t i) const { return Vec2(x[i], y[i]); }

private:
    // Sets count; the arrays hold at least count vertices and the lanes' room after them.
    void makeRoom(std::size_t vertices);
};

// The first vertex i of the turned outline, from `first` on, whose world position (turned vertex
// plus position) the polygon's bounds may contain and the crossing test puts inside the polygon;
// the outline's count when there is none.
std::size_t firstInside(const TurnedOutline& outline, std::size_t first, const Vec2& position,
                        const OutlineBounds& bounds, const EdgeLines& edges);

// The first vertex i from `first` on whose world position lies beyond the box from lower to upper
// (SolidGround::isOutside); the outline's count when there is none.
std::size_t firstOutside(const TurnedOutline& outline, std::size_t first, const Vec2& position,
                         const Vec2& lower, const Vec2& upper);

// For the tests: the instruction sets this build has lanes for that the machine runs (Highway's
// target bits, the scalar fallback among them), each one's name, and a way to run the lanes on
// one of them (0: the machine's best again). Only between steps, from one thread.
std::vector<std::int64_t> instructionSets();
const char* instructionSetName(std::int64_t set);
void useInstructionSet(std::int64_t set);

} // namespace Physics::Lanes
