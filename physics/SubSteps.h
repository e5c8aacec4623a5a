// How many equal steps of the world one frame needs, so that nothing moves too far in one step.
//
// The contact pass finds contacts by vertices only and pushes a vertex out through the nearest
// edge of the piece it has sunk into. A vertex that moves further than half a wall's or a beam's
// width in one step comes out on the wrong side, or passes through unseen. update cuts a frame
// in which some body could move that far into equal sub-steps, and leaves every other frame one
// step of the frame time.
//
// The bound of a vertex's speed over the frame is worked out from the world as it stands before
// the frame, for the integrator the world uses (semi-implicit Euler: velocity first, then
// position, with the forces of the sub-step's start). No vertex is faster than sqrt(2 K (1/m +
// r^2 / I)) for its body's kinetic energy K, mass m, moment of inertia I and reach r; so it is
// bounded through energies:
// - A body that no spring holds: its fastest vertex moves at most at its centre's speed plus its
//   spin times its reach, and the forces of the frame (the accumulated force, gravity, its
//   engines' torque) add to both; the linear drag only slows it. Or through its energy, which
//   the same forces raise at a bounded rate.
// - Bodies that springs join (a cluster): their forces change within the frame as the springs
//   stretch, so the bound is the cluster's energy E (its kinetic energy and what its springs
//   store), which the springs and their damping only pass around and the drivers (gravity,
//   engines, the accumulated force) raise at a bounded rate. A body's own K is at most E, and
//   grows no faster than its springs can feed it: a spring's force is at most sqrt(2 k E) plus
//   its damping's share, and its anchor moves at most as fast as the body's K allows. Two such
//   bounds: in the world's frame, and in the frame falling with the cluster (which leaves a
//   falling machine's common motion out); the smaller counts while nothing meets the ground.
//   Where the contact pass will push a spring's end out of the ground as the frame begins, the
//   spring is counted as stretched by that much more.
// - The springs' own time scale: a sub-step no longer than sqrt(m/k) of the stiffest mode and no
//   longer than m/c of the strongest damping (the springs' and the linear drag's), so that the
//   explicit step stays stable; what the step then adds to a spring's swing is a factor of at
//   most 1 / sqrt(1 - w h / 2) on the speeds (w the mode's frequency, h the sub-step).
// - Contact impulses: a corner that hits the ground can throw the far end round, up to 1.38 times
//   as fast as the fastest vertex was. But an impulse never raises a beam's kinetic energy (with
//   the contact pass's restitution 0.1 and friction 0.6 of the stopping impulse, for any body whose
//   moment of inertia is at least its mass times its reach squared, as every beam's is), so for a
//   body whose cluster touches the ground's bounds as the frame begins, or could reach them
//   within it, the bound is the world-frame energy bound alone, whatever the impulses. For a lone
//   beam that is at most sqrt(2) times the bound of its speed and spin: the margin for impulses.
//
// The world works its bound out at the start of every frame (PhysicsSystem::stepFrame), from the
// world as it stands before the frame's first step, with the forces gathered between frames (a
// pull on a body) already in the accumulators; the springs and engines are the world's force
// elements. It reads the world only, from the calling thread; its scratch is kept from frame to
// frame, so that a frame allocates nothing.
#pragma once

#include "physics/Vec2.h"

#include <memory>
#include <vector>

class PhysicsSystem;

namespace Physics {

class Body;
struct SubStepScratch;

// At most this many sub-steps per frame: a body moving faster than the limit allows even then
// (kilometres per second, after a spring has blown up) is not worth a longer frame.
constexpr int kMaxSubSteps = 256;

// No vertex may move further than this in one step, world units: half the thinner of the thinnest
// body (a beam's width) and the ground's thinnest piece. Then the contact pass sees every vertex
// that enters a ground piece, or a ground corner that enters a body, before it is half way
// through, and pushes it back out on the side it came from.
float maxTravelPerStep(float thinnestBody, float thinnestPiece);

// The bound of how far one body's vertices move in a sub-step of one frame.
class TravelBound {
public:
    struct Parts {
        float frameTime = 0.0f;    // seconds
        float freeSpeed = 0.0f;    // fastest vertex over the frame while no impulse comes, units/s
        float contactSpeed = 0.0f; // the same through any contact impulses, units/s
        bool touching = false;    // its cluster touches a ground piece's bounds as the frame begins
        bool mayTouch = false;    // its cluster could reach a ground piece within the frame
        float springRate = 0.0f;  // the stiffest spring mode it is part of, radians per second
        float dampingRate = 0.0f; // the strongest damping it is part of, per second
    };

    TravelBound() = default;
    explicit TravelBound(const Parts& parts) : mParts(parts) {}

    // The farthest a vertex moves in one of steps equal sub-steps of the frame. An impulse counts
    // when the body touches the ground now, or could reach it and the frame has several steps.
    float travel(int steps) const;
    // The smallest n, 1 to kMaxSubSteps, whose sub-step resolves the springs and the damping
    // (springRate * h <= 1 and dampingRate * h <= 1) and keeps travel(n) <= maxTravel.
    int stepsFor(float maxTravel) const;

    const Parts& parts() const { return mParts; }

private:
    Parts mParts;
};

struct BodyTravel {
    const Body* body;
    TravelBound bound;
};

// The bound of a world's moving bodies (simulated and not fixed), with its scratch.
class SubSteps {
public:
    SubSteps();
    ~SubSteps();
    SubSteps(const SubSteps&) = delete;
    SubSteps& operator=(const SubSteps&) = delete;

    // Every moving body's bound for a frame of frameTime seconds, in the world's order.
    std::vector<BodyTravel> travelBounds(const PhysicsSystem& world, float frameTime);
    // The smallest number of equal sub-steps of frameTime, 1 to kMaxSubSteps, in which no moving
    // body moves further than maxTravel (world units) per sub-step: the largest of their bounds'
    // counts. 1 for a world with no moving body, and for a frame of no time.
    int stepsFor(const PhysicsSystem& world, float frameTime, float maxTravel);

private:
    std::unique_ptr<SubStepScratch> mScratch;
};

} // namespace Physics
