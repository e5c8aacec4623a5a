// The broad phase's view of the one body whose contact passes a thread is running: its outline
// turned by its angle, its world box, and the test that skips a pass (see BroadPhase for the
// proofs). Each thread of the contact phase has one, as its scratch; the BroadPhase it reads is
// shared and must have begun the step.
//
// Use: beginBody for the body (simulated: an outline with vertices) before its passes, whose
// angle must stay fixed until the next beginBody; moveBody after each pass that moved it; canSkip
// before each pass. The turned outline (turnedOutline) is kept for the passes: a world vertex is
// its turned vertex plus the position, the same floats as Transform::toWorld. It is turned in SIMD
// lanes (ContactLanes) or, for the tests that compare the two, one vertex at a time.
#pragma once

#include "physics/BroadPhase.h"
#include "physics/ContactLanes.h"
#include "physics/Transform.h"

#include <cstddef>
#include <vector>

namespace Physics {

class Body;

class BroadPhaseBody {
public:
    // The body at this place in the body list; its outline turned in SIMD lanes when lanes is
    // true, one vertex at a time otherwise (the same floats).
    void beginBody(BroadPhase& broad, std::size_t place, const Body& body,
                   const Transform& transform, bool lanes);
    void moveBody(const Vec2& position);
    // True when the contact pass of the body against the polygon at this index of the list given
    // to beginStep would find no vertex inside.
    bool canSkip(std::size_t polygonIndex) const;

    // For the crossing tests of a pass that was not skipped.
    const OutlineBounds& staticBounds(std::size_t polygonIndex) const {
        return mBroad->piece(polygonIndex).bounds;
    }
    const OutlineBounds& shapeBounds() const { return *mShape; }
    // The body's outline vertices turned by its angle, in outline order.
    const Lanes::TurnedOutline& turnedOutline() const { return mTurned; }
    // True only when every world vertex (turned vertex plus position) lies within the box from
    // lower to upper, sides included: adding the position keeps the order of the turned
    // vertices' coordinates, so their box plus the position bounds them exactly. False for a
    // coordinate that is not finite.
    bool withinBox(const Vec2& position, const Vec2& lower, const Vec2& upper) const {
        return mRotatedMinX + position.x >= lower.x && mRotatedMaxX + position.x <= upper.x &&
               mRotatedMinY + position.y >= lower.y && mRotatedMaxY + position.y <= upper.y;
    }

private:
    const BroadPhase* mBroad = nullptr;
    const OutlineBounds* mShape = nullptr; // the body's outline, local
    Transform mTransform{Vec2(), 0.0f};
    Lanes::TurnedOutline mTurned;
    float mRotatedMinX = 0.0f, mRotatedMinY = 0.0f, mRotatedMaxX = 0.0f, mRotatedMaxY = 0.0f;
    // The body's world box widened by its share of the pair margin.
    float mLowX = 0.0f, mLowY = 0.0f, mHighX = 0.0f, mHighY = 0.0f;
};

} // namespace Physics
