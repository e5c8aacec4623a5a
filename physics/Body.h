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
#pragma once

#include "physics/Polygon.h"
#include "physics/Vec2.h"

namespace Physics {

struct BodyState {
    Vec2 position;                // world position of the centre, the origin of the outline
    Vec2 momentum;                // velocity = momentum * mInverseMass
    float angle = 0.0f;           // radians, counter-clockwise
    float angularMomentum = 0.0f; // angular velocity = angularMomentum * mInverseInertia
};

class Body {
public:
    Body();

    // A mass that is not positive and finite gets inverse mass 0.
    void setMass(float mass);
    // Centres the outline on the vertex average (changing the caller's polygon in place) and puts
    // the body there. The mass must be set first. An empty outline is stored as it is.
    void setShape(Polygon* shape);
    void setPosition(const Vec2& position);

    Vec2 toWorld(const Vec2& local) const;
    Vec2 toLocal(const Vec2& world) const;

    Vec2 velocity() const;
    float angularVelocity() const;
    Vec2 velocityAt(const Vec2& worldPoint) const;

    void addForce(const Vec2& force);
    void applyForceAt(const Vec2& force, const Vec2& worldPoint);
    void applyImpulseAt(const Vec2& impulse, const Vec2& worldPoint);
    void clearForces();

    // Semi-implicit Euler on the momenta; leaves the accumulators as they are.
    void integrate(float dt);

    // True when the body has a positive, finite mass and inverse mass and an outline with
    // vertices: only such bodies meet the ground and are integrated.
    bool isSimulated() const;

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
};

} // namespace Physics
