#include "physics/BroadPhaseBody.h"

#include "physics/Body.h"

#include <algorithm>
#include <cmath>

namespace Physics {

void BroadPhaseBody::beginBody(BroadPhase& broad, std::size_t place, const Body& body,
                               const Transform& transform, bool lanes) {
    mBroad = &broad;
    const Polygon& outline = *body.mShape;
    mShape = &broad.describeOutline(place, outline);

    mTransform = transform;
    if (lanes) {
        mTurned.turn(outline, transform.c, transform.s);
    } else {
        mTurned.turnOneByOne(outline, transform);
    }
    float minX = INFINITY, minY = INFINITY;
    float maxX = -INFINITY, maxY = -INFINITY;
    float sum = 0.0f; // turns NaN or infinite with any coordinate that is not finite
    for (std::size_t i = 0; i < mTurned.count; ++i) {
        const float x = mTurned.x[i];
        const float y = mTurned.y[i];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        sum += mTurned.sum[i];
    }
    const bool finite = std::isfinite(sum);
    mRotatedMinX = finite ? minX : NAN;
    mRotatedMinY = finite ? minY : NAN;
    mRotatedMaxX = finite ? maxX : NAN;
    mRotatedMaxY = finite ? maxY : NAN;
    moveBody(transform.position);
}

void BroadPhaseBody::moveBody(const Vec2& position) {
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

bool BroadPhaseBody::canSkip(std::size_t polygonIndex) const {
    const BroadPhase::StaticPiece& other = mBroad->piece(polygonIndex);

    // Apart by more than the margin; every comparison is false for a NaN, which keeps the pair.
    const bool apart =
        mHighX < other.lowX || mLowX > other.highX || mHighY < other.lowY || mLowY > other.highY;
    return apart;
}

} // namespace Physics
