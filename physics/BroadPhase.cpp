#include "physics/BroadPhase.h"

#include "physics/Body.h"

#include <algorithm>
#include <cmath>

namespace Physics {

namespace {

// Relative allowance for the rounding of the transforms (a few float ulps, with a wide reserve).
constexpr float kTransformRounding = 1.0f / 65536.0f;
// Relative allowance for pointInPolygon's slope and height arithmetic.
constexpr float kHeightRounding = 1.0f / 262144.0f;
// Keeps the margin above zero near the origin, where the relative terms vanish.
constexpr float kMinimumMargin = 1e-30f;

bool spans(const Vec2& a, const Vec2& b, float x) {
    return (a.x < x && b.x > x) || (b.x < x && a.x > x);
}

// Widens a box by a point; a NaN coordinate poisons the box, which std::min and std::max would not.
void include(float& low, float& high, float value) {
    low = value < low || std::isnan(value) ? value : low;
    high = value > high || std::isnan(value) ? value : high;
}

bool onColumn(float x, const std::vector<float>& columns) {
    for (float column : columns) {
        if (x == column) {
            return true;
        }
    }
    return false;
}

} // namespace

void OutlineBounds::describe(const Polygon& polygon) {
    const std::size_t n = vertexCount(polygon);
    minX = minY = INFINITY;
    maxX = maxY = -INFINITY;
    heightError = 0.0f;
    extent = 0.0f;
    oddColumns.clear();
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
        int spanning = 0;
        for (std::size_t j = 0; j < n; ++j) {
            spanning += spans(polygon[j], polygon[nextVertex(j, n)], a.x) ? 1 : 0;
        }
        if (spanning % 2 == 1) {
            oddColumns.push_back(a.x);
        }
    }
}

void BroadPhase::beginStep(const std::list<Polygon*>& staticPolygons) {
    mStatics.resize(staticPolygons.size());
    std::size_t i = 0;
    for (const Polygon* polygon : staticPolygons) {
        mStatics[i++].describe(*polygon);
    }
}

void BroadPhase::beginBody(const Body& body, const Transform& transform) {
    mShapeVertices = body.mShape;
    mShape.describe(*mShapeVertices);
    moveBody(transform);
}

void BroadPhase::moveBody(const Transform& transform) {
    mTransform = transform;
    mWorldVertices.clear();
    mMinX = mMinY = INFINITY;
    mMaxX = mMaxY = -INFINITY;
    for (const Vec2& vertex : *mShapeVertices) {
        const Vec2 w = mTransform.toWorld(vertex);
        mWorldVertices.push_back(w);
        include(mMinX, mMaxX, w.x);
        include(mMinY, mMaxY, w.y);
    }
}

bool BroadPhase::canSkip(std::size_t polygonIndex, const Polygon& polygon) const {
    const OutlineBounds& other = mStatics[polygonIndex];
    const Vec2& position = mTransform.position;
    const float margin = kTransformRounding * (std::fabs(position.x) + std::fabs(position.y) +
                                               mShape.extent + other.extent) +
                         2.0f * (mShape.heightError + other.heightError) + kMinimumMargin;

    // Apart by more than the margin; every comparison is false for a NaN, which keeps the pair.
    const bool apart = mMaxX + margin < other.minX || mMinX - margin > other.maxX ||
                       mMaxY + margin < other.minY || mMinY - margin > other.maxY;
    if (!apart) {
        return false;
    }

    // No body vertex on an odd column of the polygon...
    if (!other.oddColumns.empty()) {
        for (const Vec2& w : mWorldVertices) {
            if (onColumn(w.x, other.oddColumns)) {
                return false;
            }
        }
    }
    // ...and no polygon vertex, carried into the body's frame, on an odd column of the outline.
    if (!mShape.oddColumns.empty()) {
        for (const Vec2& v : polygon) {
            if (onColumn(mTransform.toLocal(v).x, mShape.oddColumns)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace Physics
