#include "physics/Spring.h"

#include "physics/Body.h"
#include "physics/Check.h"

namespace Physics {

void Spring::apply() {
    PHYSICS_ASSERT(mBodyA, "Left body of spring is invalid.");
    PHYSICS_ASSERT(mBodyB, "Right body of spring is invalid.");
    if (!mBodyA || !mBodyB) {
        return; // reported above; a spring with a missing end pulls nothing
    }

    const Vec2 pB = mBodyB->toWorld(mAnchorB);
    const Vec2 pA = mBodyA->toWorld(mAnchorA);
    const Vec2 d = pA - pB;
    const float len = d.length();

    // Stretch and damping, both positive while the anchors are apart or moving apart.
    const float stretch = (len - mRestLength) * mStiffness;
    const Vec2 vA = mBodyA->velocityAt(pA);
    const Vec2 vB = mBodyB->velocityAt(pB);
    float damping = 0.0f;
    Vec2 u;
    if (len != 0.0f) {
        damping = mDamping * dot(vA - vB, d) / len;
        u = d / len;
    }

    const Vec2 force = (stretch + damping) * -u;
    mBodyA->applyForceAt(force, pA);
    mBodyB->applyForceAt(-force, pB);
}

} // namespace Physics
