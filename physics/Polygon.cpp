/*
 * Polygon helpers whose point and edge queries forward to the inline Queries, so every caller gets
 * the same floats, while guarding the empty polygon, which those queries require to have a vertex.
 */
#include "physics/Polygon.h"

#include "physics/PolygonQueries.h"

void translatePolygon(Polygon& polygon, const Vec2& offset) {
    for (Vec2& vertex : polygon) {
        vertex -= offset;
    }
}

float polygonInertia(const Polygon& polygon, float mass) {
    const std::size_t n = vertexCount(polygon);
    if (n == 0) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const Vec2& v : polygon) {
        sum += v.x * v.x + v.y * v.y;
    }
    // Four vertices at (±1, ±1) with mass 2: sum 8, so 2 / 4 × 8 = 4.
    return mass / static_cast<float>(n) * sum;
}

bool pointInPolygon(const Polygon& polygon, const Vec2& p) {
    return Physics::Queries::pointInPolygon(polygon, p);
}

Edge closestEdge(const Polygon& polygon, const Vec2& p) {
    const std::size_t n = vertexCount(polygon);
    if (n == 0) {
        return Edge{};
    }
    const std::size_t index = Physics::Queries::nearestEdge(polygon, p).index;
    return Edge{polygon[index], polygon[nextVertex(index, n)]};
}

void closestBoundaryPoint(const Vec2& p, const Polygon& polygon, Vec2& point, Vec2& normal) {
    if (vertexCount(polygon) == 0) {
        point = Vec2();
        normal = Vec2();
        return;
    }
    Physics::Queries::closestBoundaryPoint(p, polygon, point, normal);
}
