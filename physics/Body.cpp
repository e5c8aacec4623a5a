#include "physics/Body.h"

#include "physics/Transform.h"

#include <cmath>

namespace Physics {

namespace {

bool isPositiveFinite(float value) {
    return value > 0.0f && std::isfinite(value);
}

// 1 / value, or 0 where that would not be a positive, finite number.
float safeInverse(float value) {
    if (!isPositiveFinite(value)) {
        return 0.0f;
    }
    const float inverse = 1.0f / value;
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

void Body::setPosition(const Vec2& position) {
    mCurrent.position = position;
    mPrevious = mCurrent;
}

Vec2 Body::toWorld(const Vec2& local) const {
    return Transform(mCurrent.position, mCurrent.angle).toWorld(local);
}

Vec2 Body::toLocal(const Vec2& world) const {
    return Transform(mCurrent.position, mCurrent.angle).toLocal(world);
}

Vec2 Body::velocity() const {
    if (mFixed) {
        return Vec2();
    }
    return mInverseMass * mCurrent.momentum;
}

float Body::angularVelocity() const {
    if (mFixed) {
        return 0.0f;
    }
    return mInverseInertia * mCurrent.angularMomentum;
}

Vec2 Body::velocityAt(const Vec2& worldPoint) const {
    if (mFixed) {
        return Vec2();
    }
    const Vec2 v = velocity();
    const float omega = angularVelocity();
    const Vec2 r = worldPoint - mCurrent.position;
    return Vec2(v.x - omega * r.y, v.y + omega * r.x);
}

void Body::addForce(const Vec2& force) {
    if (mFixed) {
        return;
    }
    mForce += force;
}

void Body::applyForceAt(const Vec2& force, const Vec2& worldPoint) {
    if (mFixed) {
        return;
    }
    mForce += force;
    mTorque += cross(worldPoint - mCurrent.position, force);
}

void Body::applyImpulseAt(const Vec2& impulse, const Vec2& worldPoint) {
    if (mFixed) {
        return;
    }
    mCurrent.momentum += impulse;
    mCurrent.angularMomentum += cross(worldPoint - mCurrent.position, impulse);
}

void Body::clearForces() {
    mForce = Vec2();
    mTorque = 0.0f;
}

void Body::integrate(float dt) {
    mPrevious = mCurrent;
    mCurrent.momentum += mForce * dt;
    mCurrent.angularMomentum += mTorque * dt;
    mCurrent.position += (mInverseMass * mCurrent.momentum) * dt;
    mCurrent.angle += (mInverseInertia * mCurrent.angularMomentum) * dt;
}

bool Body::isSimulated() const {
    return isPositiveFinite(mMass) && isPositiveFinite(mInverseMass) && mShape &&
           vertexCount(*mShape) > 0;
}

} // namespace Physics
