/*
 * Derives inverse mass and inverse inertia through safeInverse, so no value that is not positive
 * and finite becomes a divisor, centres a new outline on its vertex average, and maps points
 * between body and world through a Transform of the current position and angle. setShape reads
 * mMass, so setMass must come first.
 */
#include "physics/Body.h"

#include "physics/Transform.h"

#include <cmath>

namespace Physics {

namespace {

// 1 / value, or 0 where that would not be a positive, finite number.
float safeInverse(float value) {
    if (!isPositiveFinite(value)) {
        return 0.0f;
    }
    const float inverse = 1.0f / value;
    // A tiny positive value such as 1e-39 inverts to infinity, also returned as 0.
    return std::isfinite(inverse) ? inverse : 0.0f;
}

} // namespace

Body::Body()
    : mMass(1.0f), mInverseMass(1.0f), mInertia(1.0f), mInverseInertia(1.0f), mTorque(0.0f),
      mShape(nullptr), mFixed(false) {
    mPrevious = mCurrent;
}

void Body::setMass(float mass) {
    mMass = mass;
    mInverseMass = safeInverse(mass);
    if (mShape) {
        mInverseInertia = safeInverse(polygonInertia(*mShape, mMass));
    }
}

void Body::setShape(Polygon* shape) {
    mShape = shape;
    const std::size_t n = vertexCount(*shape);
    if (n == 0) {
        mInverseInertia = 0.0f;
        return;
    }

    // The centre is the plain vertex average, summed with each vertex weighted by mass / n.
    Vec2 centre;
    if (isPositiveFinite(mMass)) {
        const float w = mMass / static_cast<float>(n);
        for (const Vec2& vertex : *shape) {
            centre += vertex * w;
        }
        // With mass 2 and 4 vertices, w is 0.5, and dividing by 2 restores the plain average.
        centre = centre / mMass;
    } else {
        for (const Vec2& vertex : *shape) {
            centre += vertex;
        }
        centre = centre / static_cast<float>(n);
    }

    translatePolygon(*shape, centre);
    mCurrent.position = centre;
    mInverseInertia = safeInverse(polygonInertia(*shape, mMass));
}

Vec2 Body::toWorld(const Vec2& local) const {
    return Transform(mCurrent.position, mCurrent.angle).toWorld(local);
}

Vec2 Body::toLocal(const Vec2& world) const {
    return Transform(mCurrent.position, mCurrent.angle).toLocal(world);
}

} // namespace Physics
