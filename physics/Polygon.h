// A polygon: vertices in order, edge i from vertex i to vertex (i + 1) mod n.
//
// Body outlines are in the body's own frame and wound clockwise (y up); static polygons (the
// ground, the zones) are in world coordinates and wound counter-clockwise. The contact normals
// depend on this winding.
#pragma once

#include "physics/Vec2.h"

#include <cstddef>
#include <vector>

using Polygon = std::vector<Vec2>;

inline std::size_t vertexCount(const Polygon& polygon) {
    return polygon.size();
}

// The index of the vertex that ends edge i of an outline of n vertices: (i + 1) mod n.
inline std::size_t nextVertex(std::size_t i, std::size_t n) {
    return i + 1 < n ? i + 1 : 0;
}

// Subtracts offset from every vertex, in place.
void translatePolygon(Polygon& polygon, const Vec2& offset);

// The moment of inertia of mass split into equal point masses at the vertices, about the origin.
float polygonInertia(const Polygon& polygon, float mass);

// Crossing count along the vertical line through p, downwards; an edge counts when its left end
// is at or left of p.x and its right end right of it. A point on a bottom or a left edge is
// inside, on a top or a right edge outside. An empty polygon contains nothing.
bool pointInPolygon(const Polygon& polygon, const Vec2& p);

struct Edge {
    Vec2 start;
    Vec2 end;
};

// The edge nearest to p; on equal distances the first in order wins.
// The polygon must have an edge of non-zero length.
Edge closestEdge(const Polygon& polygon, const Vec2& p);

// The nearest point to p on the outline and the right-hand normal of its edge, which points out
// of a counter-clockwise polygon and into a clockwise one.
void closestBoundaryPoint(const Vec2& p, const Polygon& polygon, Vec2& point, Vec2& normal);
