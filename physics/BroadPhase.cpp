#include "physics/BroadPhase.h"

#include "physics/Body.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Physics {

namespace {

// Relative allowance for the rounding of the transforms (a few float ulps, with a wide reserve).
constexpr float kTransformRounding = 1.0f / 65536.0f;
// Relative allowance for pointInPolygon's slope and height arithmetic.
constexpr float kHeightRounding = 1.0f / 262144.0f;
// The smallest turn, as the sine of its angle, that the convexity test trusts: far above the
// rounding of its double-precision cross products.
constexpr double kMinimumTurn = 1e-6;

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

// Bit-for-bit equality, so that a NaN vertex matches itself and -0 does not match +0.
bool sameVertices(const Polygon& a, const Polygon& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0;
}

// True only for a convex outline: every turn clearly the same way, and the edges' direction
// going round once (their x components change sign exactly twice). Doubtful cases are false.
bool isConvex(const Polygon& polygon) {
    const std::size_t n = vertexCount(polygon);
    if (n < 3) {
        return false;
    }
    int leftTurns = 0;
    int rightTurns = 0;
    int directionChanges = 0;
    float lastDx = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[nextVertex(i, n)];
        const Vec2& c = polygon[nextVertex(nextVertex(i, n), n)];
        const double ux = double(b.x) - double(a.x), uy = double(b.y) - double(a.y);
        const double vx = double(c.x) - double(b.x), vy = double(c.y) - double(b.y);
        const double turn = ux * vy - uy * vx;
        const double scale = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
        if (!(std::fabs(turn) > kMinimumTurn * scale)) {
            return false; // a straight or doubtful corner, a repeated vertex, or a NaN
        }
        (turn > 0.0 ? leftTurns : rightTurns) += 1;
        const float dx = b.x - a.x; // its sign is exact
        if (dx != 0.0f) {
            directionChanges += (lastDx != 0.0f && (dx > 0.0f) != (lastDx > 0.0f)) ? 1 : 0;
            lastDx = dx;
        }
    }
    // Close the loop: the first edge with an x component against the last one.
    for (std::size_t i = 0; i < n; ++i) {
        const float dx = polygon[nextVertex(i, n)].x - polygon[i].x;
        if (dx != 0.0f) {
            directionChanges += ((dx > 0.0f) != (lastDx > 0.0f)) ? 1 : 0;
            break;
        }
    }
    return (leftTurns == 0 || rightTurns == 0) && directionChanges == 2;
}

} // namespace

void OutlineBounds::describe(const Polygon& polygon) {
    const std::size_t n = vertexCount(polygon);
    minX = minY = INFINITY;
    maxX = maxY = -INFINITY;
    heightError = 0.0f;
    extent = 0.0f;
    oddColumns.clear();
    riskyColumns.clear();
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
    if (isConvex(polygon)) {
        riskyColumns = oddColumns;
    } else {
        for (const Vec2& vertex : polygon) {
            riskyColumns.push_back(vertex.x);
        }
    }
}

bool OutlineBounds::onOddColumn(float x) const {
    return onColumn(x, oddColumns);
}

void BroadPhase::beginStep(const std::list<Polygon*>& staticPolygons) {
    mStatics.resize(staticPolygons.size());
    mStaticX.clear();
    mStaticY.clear();
    constexpr float kNoVertex = NAN; // pads a group: equal to no column
    std::size_t i = 0;
    for (const Polygon* polygon : staticPolygons) {
        StaticPiece& piece = mStatics[i++];
        piece.firstGroup = mStaticX.size();
        const std::size_t n = vertexCount(*polygon);
        for (std::size_t first = 0; first < n; first += kLanes) {
            Lanes x, y;
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                const bool real = first + lane < n;
                x[lane] = real ? (*polygon)[first + lane].x : kNoVertex;
                y[lane] = real ? (*polygon)[first + lane].y : kNoVertex;
            }
            mStaticX.push_back(x);
            mStaticY.push_back(y);
        }
        piece.endGroup = mStaticX.size();
        OutlineBounds& bounds = piece.bounds;
        bounds.describe(*polygon);
        const float margin = kTransformRounding * bounds.extent + 2.0f * bounds.heightError;
        piece.lowX = bounds.minX - margin;
        piece.lowY = bounds.minY - margin;
        piece.highX = bounds.maxX + margin;
        piece.highY = bounds.maxY + margin;
    }
}

void BroadPhase::beginBody(std::size_t bodyIndex, const Body& body, const Transform& transform) {
    if (bodyIndex >= mOutlines.size()) {
        mOutlines.resize(bodyIndex + 1);
    }
    KnownOutline& known = mOutlines[bodyIndex];
    const Polygon& outline = *body.mShape;
    if (!sameVertices(known.vertices, outline)) {
        known.vertices = outline;
        known.bounds.describe(known.vertices);
    }
    mShape = &known.bounds;

    mTransform = transform;
    mRotated.resize(vertexCount(outline));
    float minX = INFINITY, minY = INFINITY;
    float maxX = -INFINITY, maxY = -INFINITY;
    float sum = 0.0f; // turns NaN or infinite with any coordinate that is not finite
    for (std::size_t i = 0; i < mRotated.size(); ++i) {
        const Vec2 r = transform.rotate(outline[i]);
        mRotated[i] = r;
        minX = std::min(minX, r.x);
        maxX = std::max(maxX, r.x);
        minY = std::min(minY, r.y);
        maxY = std::max(maxY, r.y);
        sum += r.x + r.y;
    }
    const bool finite = std::isfinite(sum);
    mRotatedMinX = finite ? minX : NAN;
    mRotatedMinY = finite ? minY : NAN;
    mRotatedMaxX = finite ? maxX : NAN;
    mRotatedMaxY = finite ? maxY : NAN;
    moveBody(transform.position);
}

void BroadPhase::moveBody(const Vec2& position) {
    mTransform.position = position;
    // Adding the position keeps the order of the turned vertices, so their box plus the position
    // is the box of the world vertices; a NaN stays in it.
    const float margin =
        kTransformRounding * (std::fabs(position.x) + std::fabs(position.y) + mShape->extent) +
        2.0f * mShape->heightError + kMinimumMargin;
    mLowX = (mRotatedMinX + position.x) - margin;
    mLowY = (mRotatedMinY + position.y) - margin;
    mHighX = (mRotatedMaxX + position.x) + margin;
    mHighY = (mRotatedMaxY + position.y) + margin;
}

bool BroadPhase::canSkip(std::size_t polygonIndex) const {
    const StaticPiece& other = mStatics[polygonIndex];

    // Apart by more than the margin; every comparison is false for a NaN, which keeps the pair.
    const bool apart =
        mHighX < other.lowX || mLowX > other.highX || mHighY < other.lowY || mLowY > other.highY;
    if (!apart) {
        return false;
    }

    // No body vertex on an odd column of the polygon...
    if (!other.bounds.oddColumns.empty()) {
        for (const Vec2& r : mRotated) {
            if (other.bounds.onOddColumn(r.x + mTransform.position.x)) {
                return false;
            }
        }
    }
    // ...and no polygon vertex, carried into the body's frame, on a risky column of the outline
    // (its x as Transform::toLocal computes it, four vertices at a time).
    const std::vector<float>& risky = mShape->riskyColumns;
    if (!risky.empty()) {
        const Vec2& position = mTransform.position;
        const float c = mTransform.cInv;
        const float s = mTransform.sInv;
        for (std::size_t j = other.firstGroup; j < other.endGroup; ++j) {
            const Lanes x = c * (mStaticX[j] - position.x) - s * (mStaticY[j] - position.y);
            LaneMask hit = {0, 0, 0, 0};
            for (float column : risky) {
                hit |= x == column;
            }
            if ((hit[0] | hit[1] | hit[2] | hit[3]) != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace Physics
