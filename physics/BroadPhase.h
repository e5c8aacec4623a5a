// The broad phase of the contact pass: proves, cheaply, that a body and a static polygon cannot
// touch, so that the pass of that pair may be skipped, and that a single point cannot be inside an
// outline, so that its crossing test may be left out, each with bit-for-bit the same result.
//
// The contact pass acts only where pointInPolygon finds a vertex of one outline inside the other.
// A point left or right of a polygon's box spans no edge; a point below the box, by more than the
// rounding of pointInPolygon's edge heights, crosses no edge; a point above it crosses every edge
// that spans its x, an even number, except on a vertical line through a vertex where that number
// is odd (an "odd column"): the strict spanning test leaves out both edges of such a vertex.
// - A point, exactly as the pass computes it, is tested that way against the polygon's box
//   (OutlineBounds::mayContain).
// - A pair is skipped when the world boxes of the body and the polygon are apart by a margin that
//   also covers the rounding of the transforms: then every body vertex lies outside the polygon's
//   box, and every polygon vertex, carried into the body's frame, lies outside the body's outline
//   by more than that rounding. No body vertex may then lie exactly on an odd column of the
//   polygon, nor a carried polygon vertex on a risky column of the outline (its odd columns if
//   the outline is convex, else every vertex column), which is checked with the same floats the
//   pass computes.
// A non-finite coordinate anywhere makes every test fail, so such a pair is never skipped.
//
// Use: beginStep once per contact phase, then per body beginBody, moveBody after each pass that
// moved it, and canSkip per static polygon in the order given to beginStep. The body's outline
// turned by its angle (rotatedOutline) is kept for the pass: a world vertex is its turned vertex
// plus the position, the same floats as Transform::toWorld.
//
// What it knows of a body's outline is kept from step to step for each place in the body list and
// reused while that outline's vertices are bit-for-bit the same: it depends on nothing else.
#pragma once

#include "physics/Polygon.h"
#include "physics/Transform.h"

#include <cstddef>
#include <list>
#include <vector>

namespace Physics {

class Body;

// Keeps every allowance for rounding above zero near the origin, where the relative terms vanish
// (world units): below the smallest normal float, rounding is absolute.
constexpr float kMinimumMargin = 1e-30f;

// What the broad phase knows of one outline, in the outline's own coordinates.
struct OutlineBounds {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float heightError = 0.0f; // bound on pointInPolygon's rounding of an edge's height
    float extent = 0.0f;      // largest |x| + |y| of a vertex
    std::vector<float> oddColumns;
    // Where a point far outside the outline may still be found inside: the odd columns of a
    // convex outline, every vertex column of any other.
    std::vector<float> riskyColumns;

    void describe(const Polygon& polygon);

    // False only when pointInPolygon of the described outline is false for p.
    bool mayContain(const Vec2& p) const {
        if (p.x <= minX || p.x >= maxX) {
            return false; // no edge spans p.x strictly
        }
        const float reach = 2.0f * heightError + kMinimumMargin;
        if (p.y < minY - reach) {
            return false; // every spanning edge is above p
        }
        if (p.y > maxY + reach && !onOddColumn(p.x)) {
            return false; // an even number of spanning edges, all below p
        }
        return true; // inside the box, or a NaN anywhere
    }

    bool onOddColumn(float x) const;
};

class BroadPhase {
public:
    void beginStep(const std::list<Polygon*>& staticPolygons);
    // The body at this place in the body list; it must be simulated (an outline with vertices).
    // Its angle must stay fixed until the next beginBody.
    void beginBody(std::size_t bodyIndex, const Body& body, const Transform& transform);
    void moveBody(const Vec2& position);
    // True when the contact pass of the current body against the polygon at this index of the
    // list given to beginStep would find no vertex inside.
    bool canSkip(std::size_t polygonIndex) const;

    // For the crossing tests of a pass that was not skipped.
    const OutlineBounds& staticBounds(std::size_t polygonIndex) const {
        return mStatics[polygonIndex].bounds;
    }
    const OutlineBounds& shapeBounds() const { return *mShape; }
    // The current body's outline vertices turned by its angle, in outline order.
    const Vec2* rotatedOutline() const { return mRotated.data(); }

private:
    // Four floats worked on at once, each lane exactly as a float alone (no contraction).
    typedef float Lanes __attribute__((vector_size(16)));
    typedef int LaneMask __attribute__((vector_size(16)));
    static constexpr std::size_t kLanes = 4;

    // A static polygon's description, its box widened by its share of the pair margin, and
    // where its vertices are in mStaticX and mStaticY.
    struct StaticPiece {
        OutlineBounds bounds;
        float lowX, lowY, highX, highY;
        std::size_t firstGroup, endGroup;
    };
    // An outline's description together with the vertices it was made from.
    struct KnownOutline {
        Polygon vertices;
        OutlineBounds bounds;
    };

    std::vector<StaticPiece> mStatics;
    // Every static vertex, polygon after polygon, four to a group; a polygon's last group is
    // padded with NaN.
    std::vector<Lanes> mStaticX, mStaticY;
    std::vector<KnownOutline> mOutlines;   // by place in the body list
    const OutlineBounds* mShape = nullptr; // the current body's outline, local
    Transform mTransform{Vec2(), 0.0f};
    std::vector<Vec2> mRotated;
    float mRotatedMinX = 0.0f, mRotatedMinY = 0.0f, mRotatedMaxX = 0.0f, mRotatedMaxY = 0.0f;
    // The body's world box widened by its share of the pair margin.
    float mLowX = 0.0f, mLowY = 0.0f, mHighX = 0.0f, mHighY = 0.0f;
};

} // namespace Physics
