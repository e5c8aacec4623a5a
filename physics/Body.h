// A rigid body with a polygonal outline, its mass properties and its state.
//
// The owner (the game) creates it, gives it a mass with setMass and then an outline with
// setShape, adds it to the world and deletes it, with its outline, after removing it from the
// world. The body refers to its outline but does not own it. All quantities are 32-bit floats,
// in world units, seconds and radians (counter-clockwise).
//
// A body without a positive, finite mass or without outline vertices cannot be simulated: the
// world leaves it out of contacts and integration (see isSimulated), and setMass and setShape
// never divide by zero for it, so it never fills the world with NaN.
//
// The small operations are inline: the physics library passes its floating-point flags (no
// contraction) to every target that uses it, so they compute the same floats everywhere.
#pragma once

#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <cmath>

namespace Physics {

inline bool isPositiveFinite(float value) {
    return value > 0.0f && std::isfinite(value);
}

struct BodyState {
    Vec2 position;                // world position of the centre, the origin of the outline
    Vec2 momentum;                // velocity = momentum * mInverseMass
    float angle = 0.0f;           // radians, counter-clockwise
    float angularMomentum = 0.0f; // angular velocity = angularMomentum * mInverseInertia
};

inline bool isFinite(const BodyState& s) {
    return std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
           std::isfinite(s.momentum.x) && std::isfinite(s.momentum.y) && std::isfinite(s.angle) &&
           std::isfinite(s.angularMomentum);
}

class Body {
public:
    Body();

    // A mass that is not positive and finite gets inverse mass 0.
    void setMass(float mass);
    // Centres the outline on the vertex average (changing the caller's polygon in place) and puts
    // the body there. The mass must be set first. An empty outline is stored as it is.
    void setShape(Polygon* shape);
    // The position of mCurrent; then mPrevious = mCurrent.
    void setPosition(const Vec2& position) {
        mCurrent.position = position;
        mPrevious = mCurrent;
    }

    Vec2 toWorld(const Vec2& local) const;
    Vec2 toLocal(const Vec2& world) const;

    // A fixed body reports no motion.
    Vec2 velocity() const { return mFixed ? Vec2() : mInverseMass * mCurrent.momentum; }
    float angularVelocity() const {
        return mFixed ? 0.0f : mInverseInertia * mCurrent.angularMomentum;
    }
    Vec2 velocityAt(const Vec2& worldPoint) const {
        if (mFixed) {
            return Vec2();
        }
        const Vec2 v = velocity();
        const float omega = angularVelocity();
        const Vec2 r = worldPoint - mCurrent.position;
        return Vec2(v.x - omega * r.y, v.y + omega * r.x);
    }

    // A fixed body takes no force, torque or impulse.
    void addForce(const Vec2& force) {
        if (!mFixed) {
            mForce += force;
        }
    }
    void applyForceAt(const Vec2& force, const Vec2& worldPoint) {
        if (!mFixed) {
            mForce += force;
            mTorque += cross(worldPoint - mCurrent.position, force);
        }
    }
    void applyImpulseAt(const Vec2& impulse, const Vec2& worldPoint) {
        if (!mFixed) {
            mCurrent.momentum += impulse;
            mCurrent.angularMomentum += cross(worldPoint - mCurrent.position, impulse);
        }
    }
    void clearForces() {
        mForce = Vec2();
        mTorque = 0.0f;
    }

    // Semi-implicit Euler on the momenta; leaves the accumulators as they are.
    //
    // A spring too stiff for its light beam and a long frame make the step swing the body ever
    // wider until its numbers overflow: a state that is no longer finite is not taken, and the
    // body stays where it was, at rest, rather than carry infinities and NaN into every later
    // step, test and drawing.
    void integrate(float dt) {
        mPrevious = mCurrent;
        mCurrent.momentum += mForce * dt;
        mCurrent.angularMomentum += mTorque * dt;
        mCurrent.position += (mInverseMass * mCurrent.momentum) * dt;
        mCurrent.angle += (mInverseInertia * mCurrent.angularMomentum) * dt;
        if (!isFinite(mCurrent)) {
            mCurrent.position = mPrevious.position;
            mCurrent.angle = mPrevious.angle;
            mCurrent.momentum = Vec2();
            mCurrent.angularMomentum = 0.0f;
        }
    }

    // True when the body has a positive, finite mass and inverse mass and an outline with
    // vertices: only such bodies meet the ground and are integrated.
    bool isSimulated() const {
        return isPositiveFinite(mMass) && isPositiveFinite(mInverseMass) && mShape &&
               vertexCount(*mShape) > 0;
    }

    BodyState mPrevious;
    float mMass;
    float mInverseMass;
    float mInertia;
    float mInverseInertia;
    BodyState mCurrent;
    Vec2 mForce;
    float mTorque;
    Polygon* mShape; // not owned
    bool mFixed;
    // The sub-step bound's scratch (SubSteps): the body's place among the moving bodies of the
    // frame, which the bound writes and checks against its own list before it trusts it.
    std::size_t mMovingPlace = 0;
};

} // namespace Physics
