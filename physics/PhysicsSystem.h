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
//
// With enough bodies, the contact phase and the integration phase run on a small pool of threads
// (WorkerPool): in both, a body meets only itself and the static polygons, so the threads take
// chunks of the body list as they come, and every body computes exactly the floats it would on one
// thread. The force elements, which join two bodies, run in order on the calling thread between
// the two. An early end is committed in list order: every body before the one whose correction
// ended the step has had all its passes, that body keeps its passes up to the deep correction, and
// every body after it, whichever thread may already have run its passes, is put back as it was
// before the step. So the world is bit-for-bit the same for any number of threads.
//
// A step of no time (dt = 0, the paused game) always runs on the calling thread alone, so a paused
// game costs exactly the processor time it did on one thread.
//
// The caller steps the world from one thread at a time; step returns only when every thread of the
// pool has finished with the world.
#pragma once

#include "physics/Body.h"
#include "physics/BroadPhase.h"
#include "physics/BroadPhaseBody.h"
#include "physics/ChunkDealer.h"
#include "physics/Contact.h"
#include "physics/Polygon.h"
#include "physics/Vec2.h"
#include "physics/WorkerPool.h"

#include <cstddef>
#include <list>
#include <vector>

namespace Physics {
class Body;
class Motor;
} // namespace Physics

class PhysicsSystem {
public:
    // Gravitational acceleration of a new world, world units per second squared.
    static constexpr float kDefaultGravityY = -9.82f;
    // Linear drag on every body, force per unit of velocity (kg per second), whatever the mass.
    static constexpr float kLinearDrag = 0.5f;
    // Steps in a row that a deep correction may end; the one after them always integrates.
    static constexpr int kMaxEarlyEnds = 3;
    // A world of fewer bodies steps on the calling thread alone: below this, waking the workers
    // and sharing out the chunks cost more than the threads save (bench_physics, BM_Fulcrix).
    static constexpr std::size_t kMinBodiesForThreads = 384;
    // Bodies a thread takes from the list at a time in the threaded phases.
    static constexpr std::size_t kBodiesPerChunk = 64;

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
    // How many body-polygon contact passes the steps have run, for tests and benchmarks. A pass
    // that a thread ran for a body after an early end, and that was undone, does not count: the
    // count is the one-thread count for any number of threads.
    std::size_t contactPasses() const { return mContactPasses; }

    // The threads a step may use, the calling thread included; the machine's hardware threads at
    // first, 1 for the calling thread alone. The workers start when a step first needs them.
    void setThreadCount(std::size_t count) { mPool.setThreadCount(count); }
    std::size_t threadCount() const { return mPool.threadCount(); }
    // For tests and benchmarks: the fewest bodies with which a step uses its threads, and the
    // bodies in a chunk (at least 1). The results do not depend on either.
    void setMinBodiesForThreads(std::size_t bodies) { mMinBodiesForThreads = bodies; }
    void setBodiesPerChunk(std::size_t bodies) { mBodiesPerChunk = bodies > 0 ? bodies : 1; }
    // For tests: the threads take the chunks from the last to the first, so that the bodies after
    // an early end have run their passes and must be put back.
    void setChunksFromTheBack(bool on) { mChunksFromTheBack = on; }

    // The contact pass of one body against one static polygon. Returns false when a correction
    // deeper than the step's limit ends the whole step.
    bool collideBody(Physics::Body* body, const Polygon& polygon);
    void resolveContact(const Physics::Contact& contact);

    const std::list<Physics::Body*>& bodies() const { return mBodies; }
    const std::list<Physics::Motor*>& motors() const { return mMotors; }
    const std::list<Polygon*>& staticPolygons() const { return mStaticPolygons; }
    const Vec2& gravity() const { return mGravity; }

private:
    // What a chunk of the body list came to in the threaded contact phase.
    struct ChunkResult {
        std::size_t reached = 0; // end of the places whose passes ran
        std::size_t passes = 0;  // contact passes run
        bool endedStep = false;  // a deep correction ended the step at place reached - 1
    };
    // What one thread writes for every body it works on, on cache lines of its own.
    struct alignas(64) ThreadScratch {
        Physics::BroadPhaseBody sweep;
    };
    // A body's state before its passes in a threaded contact phase, to put it back.
    struct Backup {
        Physics::BodyState current;
        Physics::BodyState previous;
    };

    // The threads this step uses (1: the calling thread alone); brings mOrder up to date when
    // they are more than one.
    std::size_t threadsForStep();
    // The three phases of a step. The contact phase returns false when it ended the step, which it
    // may do only when mayEndStep is true.
    bool collideBodies(bool mayEndStep);
    bool collideBodiesOnThreads(bool mayEndStep, std::size_t threads);
    void applyMotors();
    void integrateBodies(float dt);
    void integrateBodiesOnThreads(float dt, std::size_t threads);
    // The passes of the (simulated) body at this place in the list against every static polygon,
    // counted in passes. Given a thread's broad phase view (null: the plain pass), it skips the
    // pairs that cannot touch. Returns false when a deep correction ended the step.
    bool collideWithGround(std::size_t place, Physics::Body& body, Physics::BroadPhaseBody* sweep,
                           std::size_t& passes, bool mayEndStep);
    // collideBody with the body's transform kept up to date through its corrections. Given the
    // broad phase view (null: the plain pass), it takes the body's turned outline from it, and a
    // point that the bounds of the polygon or of the outline prove outside skips the crossing
    // test.
    bool collideBody(Physics::Body& body, const Polygon& polygon, Physics::Transform& transform,
                     const Physics::BroadPhaseBody* sweep, std::size_t polygonIndex,
                     bool mayEndStep);
    // Gravity, drag and integration of one body, then its accumulators cleared.
    void integrateBody(Physics::Body& body, float dt) const;

    std::list<Physics::Body*> mBodies;
    std::list<Physics::Motor*> mMotors;
    std::list<Polygon*> mStaticPolygons;
    Vec2 mGravity;
    bool mBroadPhase = true;
    std::size_t mContactPasses = 0;
    int mEarlyEnds = 0;
    Physics::BroadPhase mBroad; // the static descriptions and the known outlines, shared

    // Threads.
    Physics::WorkerPool mPool;
    std::size_t mMinBodiesForThreads = kMinBodiesForThreads;
    std::size_t mBodiesPerChunk = kBodiesPerChunk;
    bool mChunksFromTheBack = false;
    std::vector<Physics::Body*> mOrder; // mBodies as a vector, brought up to date when stale
    bool mOrderStale = true;
    bool mOrderRepeats = false;          // a body is listed more than once: one thread only
    std::vector<ThreadScratch> mScratch; // per thread
    Physics::ChunkDealer mDealer;
    std::vector<ChunkResult> mChunks;
    std::vector<Backup> mBackups; // by place
};
