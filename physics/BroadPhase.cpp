#include "physics/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Physics {

namespace {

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

void BroadPhase::beginStep(const std::list<Polygon*>& staticPolygons, std::size_t bodyCount) {
    if (mOutlines.size() < bodyCount) {
        mOutlines.resize(bodyCount); // before the threads start: no place moves during the passes
    }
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

const OutlineBounds& BroadPhase::describeOutline(std::size_t place, const Polygon& outline) {
    KnownOutline& known = mOutlines[place];
    if (!sameVertices(known.vertices, outline)) {
        known.vertices = outline;
        known.bounds.describe(known.vertices);
    }
    return known.bounds;
}

} // namespace Physics
