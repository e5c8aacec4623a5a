// The broad phase of the contact pass: proves, cheaply, that a body and a static polygon cannot
// touch, so that the pass of that pair may be skipped, and that a single point cannot be inside an
// outline, so that its crossing test may be left out, each with bit-for-bit the same result.
//
// The contact pass acts only where pointInPolygon finds a vertex of one outline inside the other.
// A point left or right of a polygon's box spans no edge; a point below the box, by more than the
// rounding of pointInPolygon's edge heights, crosses no edge; a point above it crosses every edge
// that spans its x, an even number, since every edge counts its left end and not its right one.
// - A point, exactly as the pass computes it, is tested that way against the polygon's box
//   (OutlineBounds::mayContain).
// - A pair is skipped when the world boxes of the body and the polygon are apart by a margin that
//   also covers the rounding of the transforms: then every body vertex lies outside the polygon's
//   box, and every polygon vertex, carried into the body's frame, lies outside the body's outline
//   by more than that rounding, where the crossing test judges it outside.
// A non-finite coordinate anywhere makes every test fail, so such a pair is never skipped.
//
// Use: the ground's pieces are described once (StaticPiece, kept by Ground); beginStep once per
// contact phase, on one thread, before any body's passes; then, for each body, a BroadPhaseBody
// (the per-thread part) with beginBody, moveBody after each pass that moved it, and canSkip per
// ground piece in the order given to beginStep. During the passes the
// BroadPhase is shared by every thread: its static descriptions are only read, and the outline of
// each place in the body list is written by the one thread that runs that body's passes.
//
// What it knows of a body's outline is kept from step to step for each place in the body list and
// reused while that outline's vertices are bit-for-bit the same: it depends on nothing else.
#pragma once

#include "physics/Polygon.h"

#include <cstddef>
#include <vector>

namespace Physics {

// Keeps every allowance for rounding above zero near the origin, where the relative terms vanish
// (world units): below the smallest normal float, rounding is absolute.
constexpr float kMinimumMargin = 1e-30f;
// Relative allowance for the rounding of the transforms (a few float ulps, with a wide reserve).
constexpr float kTransformRounding = 1.0f / 65536.0f;

// What the broad phase knows of one outline, in the outline's own coordinates.
struct OutlineBounds {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float heightError = 0.0f; // bound on pointInPolygon's rounding of an edge's height
    float extent = 0.0f;      // largest |x| + |y| of a vertex

    void describe(const Polygon& polygon);

    // False only when pointInPolygon of the described outline is false for p.
    bool mayContain(const Vec2& p) const {
        if (p.x < minX || p.x >= maxX) {
            return false; // no edge spans p.x
        }
        const float reach = 2.0f * heightError + kMinimumMargin;
        if (p.y < minY - reach) {
            return false; // every spanning edge is above p
        }
        if (p.y > maxY + reach) {
            return false; // an even number of spanning edges, all below p
        }
        return true; // inside the box, or a NaN anywhere
    }
};

class BroadPhase {
public:
    // A static polygon's description and its box widened by its share of the pair margin.
    struct StaticPiece {
        OutlineBounds bounds;
        float lowX, lowY, highX, highY;

        void describe(const Polygon& polygon);
    };

    // Takes the ground's pieces, described, for the step (they must stay alive and unchanged
    // until the next beginStep) and makes room for the outlines of bodyCount places.
    void beginStep(const std::vector<StaticPiece>& statics, std::size_t bodyCount);

    // What is known of the outline of the body at this place in the body list (below the
    // bodyCount given to beginStep), described again when its vertices have changed.
    const OutlineBounds& describeOutline(std::size_t place, const Polygon& outline);

    const StaticPiece& piece(std::size_t polygonIndex) const { return (*mStatics)[polygonIndex]; }

private:
    // An outline's description together with the vertices it was made from.
    struct KnownOutline {
        Polygon vertices;
        OutlineBounds bounds;
    };

    const std::vector<StaticPiece>* mStatics = nullptr;
    std::vector<KnownOutline> mOutlines; // by place in the body list
};

} // namespace Physics
