#include "physics/BroadPhaseBody.h"

#include "physics/Body.h"

#include <algorithm>
#include <cmath>

namespace Physics {

void BroadPhaseBody::beginBody(BroadPhase& broad, std::size_t place, const Body& body,
                               const Transform& transform) {
    mBroad = &broad;
    const Polygon& outline = *body.mShape;
    mShape = &broad.describeOutline(place, outline);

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
        const BroadPhase::Lanes* staticX = mBroad->staticX();
        const BroadPhase::Lanes* staticY = mBroad->staticY();
        for (std::size_t j = other.firstGroup; j < other.endGroup; ++j) {
            const BroadPhase::Lanes x =
                c * (staticX[j] - position.x) - s * (staticY[j] - position.y);
            BroadPhase::LaneMask hit = {0, 0, 0, 0};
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
