// The physics world: bodies, force elements and static polygons, and its time step.
//
// The world refers to the objects in its three lists and owns none of them; the caller keeps each
// object alive while it is listed and removes it before deleting it. Insertion order is
// processing order; a removal takes out every entry that refers to the object.
//
// A correction deeper than the step's limit ends the step at once, leaving the world
// un-integrated and the forces in the accumulators. Two ground pieces that overlap can push a body
// back and forth by such depths for ever, and the world would never move again; so after
// kMaxEarlyEnds steps in a row have ended early, the next step runs to the end, its deep
// corrections taken like any other. A step that ends early alone ends exactly as before.
//
// The contact phase skips a body-polygon pair whose outlines provably cannot touch (BroadPhase);
// the results are bit-for-bit those of testing every pair. setBroadPhase(false) tests every pair.
#pragma once

#include "physics/BroadPhase.h"
#include "physics/Contact.h"
#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <cstddef>
#include <list>

namespace Physics {
class Body;
class Motor;
} // namespace Physics

class PhysicsSystem {
public:
    // Gravitational acceleration of a new world, world units per second squared.
    static constexpr float kDefaultGravityY = -9.82f;
    // Steps in a row that a deep correction may end; the one after them always integrates.
    static constexpr int kMaxEarlyEnds = 3;

    PhysicsSystem();

    void addBody(Physics::Body* body);
    void removeBody(Physics::Body* body);
    void addMotor(Physics::Motor* motor);
    void removeMotor(Physics::Motor* motor);
    void addStaticPolygon(Polygon* polygon);
    void removeStaticPolygon(Polygon* polygon);
    void setGravity(const Vec2& gravity);

    // Advances the world by dt seconds (0 or more): contacts, force elements, integration.
    void step(float dt);

    // On by default. Off, the contact phase runs the pass of every body against every polygon.
    void setBroadPhase(bool on) { mBroadPhase = on; }
    bool broadPhase() const { return mBroadPhase; }
    // The steps in a row, up to now, that a deep correction ended before integration: 0 after a
    // step that ran to the end, never more than kMaxEarlyEnds.
    int earlyEnds() const { return mEarlyEnds; }
    // How many body-polygon contact passes the steps have run, for tests and benchmarks.
    std::size_t contactPasses() const { return mContactPasses; }

    // The contact pass of one body against one static polygon. Returns false when a correction
    // deeper than the step's limit ends the whole step.
    bool collideBody(Physics::Body* body, const Polygon& polygon);
    void resolveContact(const Physics::Contact& contact);

    const std::list<Physics::Body*>& bodies() const { return mBodies; }
    const std::list<Physics::Motor*>& motors() const { return mMotors; }
    const std::list<Polygon*>& staticPolygons() const { return mStaticPolygons; }
    const Vec2& gravity() const { return mGravity; }

private:
    // The three phases of a step. The contact phase returns false when it ended the step, which it
    // may do only when mayEndStep is true.
    bool collideBodies(bool mayEndStep);
    void applyMotors();
    void integrateBodies(float dt);
    // collideBody with the body's transform kept up to date through its corrections. Given the
    // broad phase (null: the plain pass), it takes the body's turned outline from it, and a point
    // that the bounds of the polygon or of the outline prove outside skips the crossing test.
    bool collideBody(Physics::Body& body, const Polygon& polygon, Physics::Transform& transform,
                     const Physics::BroadPhase* broad, std::size_t polygonIndex, bool mayEndStep);

    std::list<Physics::Body*> mBodies;
    std::list<Physics::Motor*> mMotors;
    std::list<Polygon*> mStaticPolygons;
    Vec2 mGravity;
    bool mBroadPhase = true;
    std::size_t mContactPasses = 0;
    int mEarlyEnds = 0;
    Physics::BroadPhase mBroad; // scratch of the contact phase
};
