#include "physics/Polygon.h"

#include <limits>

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
    return mass / static_cast<float>(n) * sum;
}

bool pointInPolygon(const Polygon& polygon, const Vec2& p) {
    bool inside = false;
    const std::size_t n = vertexCount(polygon);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[nextVertex(i, n)];
        if ((a.x < p.x && b.x > p.x) || (b.x < p.x && a.x > p.x)) {
            const float m = (b.y - a.y) / (b.x - a.x);
            const float y = m * p.x + (a.y - m * a.x);
            if (p.y >= y) {
                inside = !inside;
            }
        }
    }
    return inside;
}

namespace {

// t along d = a - b, clamped to [0, 1]. A NaN (an edge of zero length) stays NaN.
float clampedParameter(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 d = a - b;
    float t = dot(p - b, d) / dot(d, d);
    if (t < 0.0f) {
        t = 0.0f;
    } else if (t > 1.0f) {
        t = 1.0f;
    }
    return t;
}

} // namespace

Edge closestEdge(const Polygon& polygon, const Vec2& p) {
    const std::size_t n = vertexCount(polygon);
    if (n == 0) {
        return Edge{};
    }
    float best = std::numeric_limits<float>::max();
    std::size_t index = 0; // kept when no edge qualifies (every edge of zero length)
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[nextVertex(i, n)];
        const float t = clampedParameter(p, a, b);
        const Vec2 c = b + t * (a - b);
        const Vec2 e = p - c;
        const float distanceSquared = dot(e, e);
        if (distanceSquared < best) {
            best = distanceSquared;
            index = i;
        }
    }
    return Edge{polygon[index], polygon[nextVertex(index, n)]};
}

void closestBoundaryPoint(const Vec2& p, const Polygon& polygon, Vec2& point, Vec2& normal) {
    const Edge edge = closestEdge(polygon, p);
    const Vec2 d = edge.start - edge.end;
    const float length = d.length();
    if (length == 0.0f) {
        // Only an outline whose every edge has zero length gets here: no direction exists.
        point = edge.end;
        normal = Vec2();
        return;
    }
    const float t = clampedParameter(p, edge.start, edge.end);
    point = edge.end + t * d;
    normal = Vec2(-d.y, d.x) / length;
}
