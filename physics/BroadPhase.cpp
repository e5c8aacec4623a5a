#include "physics/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Physics {

namespace {

// Relative allowance for pointInPolygon's slope and height arithmetic.
constexpr float kHeightRounding = 1.0f / 262144.0f;

// Widens a box by a point; a NaN coordinate poisons the box, which std::min and std::max would not.
void include(float& low, float& high, float value) {
    low = value < low || std::isnan(value) ? value : low;
    high = value > high || std::isnan(value) ? value : high;
}

// Bit-for-bit equality, so that a NaN vertex matches itself and -0 does not match +0.
bool sameVertices(const Polygon& a, const Polygon& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0;
}

} // namespace

void OutlineBounds::describe(const Polygon& polygon) {
    const std::size_t n = vertexCount(polygon);
    minX = minY = INFINITY;
    maxX = maxY = -INFINITY;
    heightError = 0.0f;
    extent = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[nextVertex(i, n)];
        include(minX, maxX, a.x);
        include(minY, maxY, a.y);
        extent = std::max(extent, std::fabs(a.x) + std::fabs(a.y));
        if (a.x != b.x) {
            const float m = (b.y - a.y) / (b.x - a.x);
            const float size = std::fabs(m) * std::max(std::fabs(a.x), std::fabs(b.x)) +
                               std::fabs(a.y) + std::fabs(b.y);
            heightError = std::isnan(size) ? size : std::max(heightError, size * kHeightRounding);
        }
    }
}

void BroadPhase::StaticPiece::describe(const Polygon& polygon) {
    bounds.describe(polygon);
    const float margin = kTransformRounding * bounds.extent + 2.0f * bounds.heightError;
    lowX = bounds.minX - margin;
    lowY = bounds.minY - margin;
    highX = bounds.maxX + margin;
    highY = bounds.maxY + margin;
}

void BroadPhase::beginStep(const std::vector<StaticPiece>& statics, std::size_t bodyCount) {
    if (mOutlines.size() < bodyCount) {
        mOutlines.resize(bodyCount); // before the threads start: no place moves during the passes
    }
    mStatics = &statics;
}

const OutlineBounds& BroadPhase::describeOutline(std::size_t place, const Polygon& outline) {
    KnownOutline& known = mOutlines[place];
    if (!sameVertices(known.vertices, outline)) {
        known.vertices = outline;
        known.bounds.describe(known.vertices);
    }
    return known.bounds;
}

} // namespace Physics
