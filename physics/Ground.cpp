/*
 * Builds a ground from its pieces and describes each piece once, in piece order, for the broad
 * phase, the crossing tests in lanes and the sub-steps. enclosedByItsBox sets the enclosure to the
 * box of every vertex, and indexOf maps a piece's address back to its index.
 */
#include "physics/Ground.h"

#include <cmath>
#include <limits>

namespace Physics {

namespace {

// The box of every vertex of the pieces, the first vertex of the first piece to begin with.
Enclosure boxOf(const std::vector<Polygon>& pieces) {
    // Needs at least one piece with a vertex, since front() of an empty vector has no defined
    // result.
    Vec2 lower = pieces.front().front();
    Vec2 upper = lower;
    for (const Polygon& piece : pieces) {
        for (const Vec2& v : piece) {
            // A NaN coordinate compares false, so it keeps the bound found so far.
            lower = Vec2(v.x < lower.x ? v.x : lower.x, v.y < lower.y ? v.y : lower.y);
            upper = Vec2(v.x > upper.x ? v.x : upper.x, v.y > upper.y ? v.y : upper.y);
        }
    }
    return Enclosure{lower, upper};
}

float thinnestOf(const std::vector<Polygon>& pieces) {
    float thinnest = std::numeric_limits<float>::infinity();
    for (const Polygon& piece : pieces) {
        const std::size_t n = piece.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = piece[i];
            const Vec2 edge = piece[(i + 1) % n] - a;
            float width = 0.0f;
            for (const Vec2& vertex : piece) {
                // Example: a square of side 2 with edge (2,0) from (0,0) has vertex (0,2) at cross
                // 4, so its width is 4 / 2 = 2.
                width = std::fmax(width, std::fabs(cross(edge, vertex - a)));
            }
            // For a zero-length edge, width / length is NaN, and fmin then keeps thinnest, so that
            // edge counts for nothing.
            thinnest = std::fmin(thinnest, width / edge.length());
        }
    }
    return thinnest;
}

} // namespace

Ground::Ground() : Ground({}, std::nullopt) {}

Ground::Ground(std::vector<Polygon> pieces, const std::optional<Enclosure>& enclosure)
    : mPieces(std::move(pieces)), mEnclosure(enclosure),
      mSolid(mPieces, mEnclosure ? &*mEnclosure : nullptr), mStatics(mPieces.size()),
      mEdgeLines(mPieces.size()), mDepths(mPieces.size()), mThinnestPiece(thinnestOf(mPieces)) {
    for (std::size_t i = 0; i < mPieces.size(); ++i) {
        mStatics[i].describe(mPieces[i]);
        mEdgeLines[i].describe(mPieces[i]);
        mDepths[i].describe(mPieces[i]);
    }
}

Ground Ground::enclosedByItsBox(std::vector<Polygon> pieces) {
    const Enclosure box = boxOf(pieces);
    return Ground(std::move(pieces), box);
}

std::size_t Ground::indexOf(const Polygon& polygon) const {
    std::size_t index = 0;
    // This compares addresses, so an equal polygon stored elsewhere gets size().
    while (index < mPieces.size() && &mPieces[index] != &polygon) {
        ++index;
    }
    return index;
}

} // namespace Physics
