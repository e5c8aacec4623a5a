// The broad phase of the contact pass: proves, cheaply, that a body and a static polygon cannot
// touch, so that the pass of that pair may be skipped with bit-for-bit the same result.
//
// The contact pass acts only where pointInPolygon finds a vertex of one outline inside the other.
// A pair is skipped when that cannot happen:
// - The boxes of the two outlines are apart by a margin larger than the rounding of the
//   transforms and of pointInPolygon's edge heights. A point left or right of a polygon spans no
//   edge; a point below it crosses no edge; a point above it crosses every edge that spans its x,
//   an even number, except on a vertical line through a vertex where that number is odd (an "odd
//   column"): pointInPolygon's strict spanning test leaves out both edges of such a vertex.
// - So no vertex may lie exactly on an odd column of the other outline; that is checked with the
//   same float coordinates the contact pass computes.
// A non-finite coordinate anywhere makes the test fail, so such a pair is never skipped.
//
// Use: beginStep once per contact phase, then per body beginBody, moveBody after each of its
// corrections, and canSkip per static polygon in the order given to beginStep.
#pragma once

#include "physics/Polygon.h"
#include "physics/Transform.h"

#include <cstddef>
#include <list>
#include <vector>

namespace Physics {

class Body;

// What the broad phase knows of one outline, in the outline's own coordinates.
struct OutlineBounds {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float heightError = 0.0f; // bound on pointInPolygon's rounding of an edge's height
    float extent = 0.0f;      // largest |x| + |y| of a vertex
    std::vector<float> oddColumns;

    void describe(const Polygon& polygon);
};

class BroadPhase {
public:
    void beginStep(const std::list<Polygon*>& staticPolygons);
    // The body must be simulated (an outline with vertices); its angle must stay fixed until the
    // next beginBody.
    void beginBody(const Body& body, const Transform& transform);
    void moveBody(const Transform& transform);
    // True when the contact pass of the current body against the polygon at this index of the
    // list given to beginStep would find no vertex inside.
    bool canSkip(std::size_t polygonIndex, const Polygon& polygon) const;

private:
    std::vector<OutlineBounds> mStatics;
    OutlineBounds mShape; // the current body's outline, local
    const Polygon* mShapeVertices = nullptr;
    Transform mTransform{Vec2(), 0.0f};
    std::vector<Vec2> mWorldVertices;
    float mMinX = 0.0f, mMinY = 0.0f, mMaxX = 0.0f, mMaxY = 0.0f; // box of mWorldVertices
};

} // namespace Physics
