// How many equal steps of the world one frame needs, so that nothing moves too far in one step.
//
// The contact pass finds contacts by vertices only and pushes a vertex out through the nearest
// edge of the piece it has sunk into. A vertex that moves further than half a wall's or a beam's
// width in one step comes out on the wrong side, or passes through unseen. update cuts a frame
// in which some body would move that far into equal sub-steps, and leaves every other frame one
// step of the frame time.
//
// The caller passes the world as it stands before the frame's first step, with the forces
// gathered between frames (the drag force) already in the accumulators; springs and engines are
// those of the world's force elements. Reads only; main thread.
#pragma once

#include "physics/Vec2.h"

#include <list>

class PhysicsSystem;
class Spinner;
namespace Physics {
class Body;
class Spring;
} // namespace Physics

// At most this many sub-steps per frame: a body moving faster than the limit allows even then
// (kilometres per second, after a spring has blown up) is not worth a longer frame.
constexpr int kMaxSubSteps = 256;

// How far any vertex of the body can move in one sub-step of a frame, world units. Its fastest
// point moves at its centre's speed plus its spin times its reach; the forces that the steps
// apply (the accumulated forces, gravity, drag, and the springs' and engines' force and torque,
// given as bounds of their sizes) add to both in every sub-step, and the step integrates the
// velocity before the position, so the last sub-step of a frame is the fastest: it moves at
// most (speed + gain * frameTime) * subStep. An upper bound for the body as it stands; the
// contact pass's impulses, which mostly stop a body, are not counted. Not finite for a body whose
// numbers are not finite.
class TravelBound {
public:
    TravelBound(const Physics::Body& body, const Vec2& gravity, float motorForce,
                float motorTorque);

    // The farthest a vertex moves in a sub-step of subStep seconds of a frame of frameTime.
    float travel(float frameTime, float subStep) const {
        return (mSpeed + mGain * frameTime) * subStep;
    }
    // The smallest n, 1 to kMaxSubSteps, such that travel(frameTime, frameTime / n) <= maxTravel.
    int stepsFor(float frameTime, float maxTravel) const;

private:
    float mSpeed; // world units per second
    float mGain;  // world units per second, per second
};

// The smallest number of equal sub-steps of frameTime, 1 to kMaxSubSteps, in which no simulated
// body of the world moves further than maxTravel (world units) per sub-step. 1 for an empty world.
int subStepsFor(const PhysicsSystem& world, const std::list<Physics::Spring*>& springs,
                const std::list<Spinner*>& engines, float frameTime, float maxTravel);
