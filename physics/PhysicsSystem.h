// The physics world: bodies, force elements and the ground, and its time step.
//
// The world refers to the objects in its two lists and owns none of them; the caller keeps each
// object alive while it is listed and removes it before deleting it. Insertion order is
// processing order; a removal takes out every entry that refers to the object. The ground
// (Ground) is the world's own: it is given once, as one object, and replaced only whole.
//
// The caller steps a frame (stepFrame): its first phase bounds how far any body could move in it
// (SubSteps) and cuts the frame into as many equal steps as keep every vertex within half the
// thinner of the thinnest body and the thinnest ground piece; each step then runs the contact,
// force and integration phases (step).
//
// A correction deeper than the step's limit ends the step at once, leaving the world
// un-integrated and the forces in the accumulators. Two ground pieces that overlap can push a body
// back and forth by such depths for ever, and the world would never move again; so after
// kMaxEarlyEnds steps in a row have ended early, the next step runs to the end, its deep
// corrections taken like any other. A step that ends early alone ends exactly as before.
//
// The ground's pieces act as one solid (SolidGround): a body vertex that has sunk into a piece is
// pushed to the nearest point where the ground meets open space, never onto a seam between two
// pieces or into another piece, and a piece's corner that lies inside or on another piece never
// pushes a body. A ground may also have an enclosure, a box outside which all is ground, so that
// no correction takes a body out of it. Where the pieces neither touch nor overlap and there is no
// enclosure, every contact is exactly the plain pass's.
//
// The contact phase skips a body-piece pair whose outlines provably cannot touch (BroadPhase);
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
#include "physics/ContactLanes.h"
#include "physics/Ground.h"
#include "physics/Polygon.h"
#include "physics/SubSteps.h"
#include "physics/Vec2.h"
#include "physics/WorkerPool.h"

#include <cstddef>
#include <functional>
#include <list>
#include <utility>
#include <vector>

namespace Physics {
class Body;
class Motor;
struct ThreadTuning;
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
    // The ground, in place of the one before (a new world has none). Between steps only.
    void setGround(Physics::Ground ground) { mGround = std::move(ground); }
    void setGravity(const Vec2& gravity);

    // The thinnest body the world will hold, world units (infinite at first, as for a world of
    // points): with the ground's thinnest piece, it sets how far a vertex may move in one step.
    void setThinnestBody(float width) { mThinnestBody = width; }
    float maxTravelPerStep() const {
        return Physics::maxTravelPerStep(mThinnestBody, mGround.thinnestPiece());
    }

    // Advances the world by a frame of frameTime seconds (0 or more), in one step or, when some
    // body could move further than maxTravelPerStep in it, in as many equal sub-steps as keep
    // every body within that (SubSteps). The bound is worked out from the world as it stands,
    // with the forces gathered for the frame already in the accumulators; so a force of the whole
    // frame (a pull on a body) is given as beforeSubStep, which is called before every sub-step
    // after the first, to act in each. Returns the number of steps taken.
    int stepFrame(float frameTime, const std::function<void()>& beforeSubStep = nullptr);
    // The steps stepFrame would take now, and every moving body's bound, for tests and benchmarks.
    int subStepsFor(float frameTime) {
        return mSubSteps.stepsFor(*this, frameTime, maxTravelPerStep());
    }
    std::vector<Physics::BodyTravel> travelBounds(float frameTime) {
        return mSubSteps.travelBounds(*this, frameTime);
    }

    // Advances the world by one step of dt seconds (0 or more): contacts, force elements,
    // integration.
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
    // The contact pass of one body against one polygon. Returns false when a correction deeper
    // than the step's limit ends the whole step. A piece of the world's ground (by address) is met
    // as part of the solid ground; any other polygon alone.
    bool collideBody(Physics::Body* body, const Polygon& polygon);
    void resolveContact(const Physics::Contact& contact);

    const std::list<Physics::Body*>& bodies() const { return mBodies; }
    const std::list<Physics::Motor*>& motors() const { return mMotors; }
    const Physics::Ground& ground() const { return mGround; }
    const Vec2& gravity() const { return mGravity; }

private:
    friend struct Physics::ThreadTuning; // tests and benchmarks (physics/ThreadTuning.h)

    // What a chunk of the body list came to in the threaded contact phase.
    struct ChunkResult {
        std::size_t reached = 0; // end of the places whose passes ran
        std::size_t passes = 0;  // contact passes run
        bool endedStep = false;  // a deep correction ended the step at place reached - 1
    };
    // What one thread writes for every body it works on, on cache lines of its own.
    struct alignas(64) ThreadScratch {
        Physics::BroadPhaseBody view;
    };
    // A body's state before its passes in a threaded contact phase, to put it back.
    struct Backup {
        Physics::BodyState current;
        Physics::BodyState previous;
    };

    // The threads this step uses (1: the calling thread alone); brings mBodyArray up to date when
    // they are more than one.
    std::size_t threadsForStep();
    // The three phases of a step. The contact phase returns false when it ended the step, which it
    // may do only when mayEndStep is true.
    bool collideBodies(bool mayEndStep);
    bool collideBodiesOnThreads(bool mayEndStep, std::size_t threads);
    void applyMotors();
    void integrateBodies(float dt);
    void integrateBodiesOnThreads(float dt, std::size_t threads);
    // The passes of the (simulated) body at this place in the list against every ground piece,
    // counted in passes. Given a thread's broad phase view (null: the plain pass), it skips the
    // pairs that cannot touch. Returns false when a deep correction ended the step.
    bool collideWithGround(std::size_t place, Physics::Body& body, Physics::BroadPhaseBody* view,
                           std::size_t& passes, bool mayEndStep);
    // The vertices of the body beyond the enclosure, if the world has one, brought back into the
    // open as the contact pass brings back a sunken vertex. Returns false when a deep correction
    // ended the step.
    bool collideWithOutside(Physics::Body& body, const Physics::BroadPhaseBody* view,
                            Physics::Transform& transform, bool mayEndStep);
    // The contact pass of one body against one polygon, as collideBody runs it, for a body that
    // the caller has checked is simulated: the body's transform is kept up to date through its
    // corrections, and a deep correction ends the step only when mayEndStep is true. Given the
    // broad phase view (null: the plain pass), it takes the body's turned outline from it, and a
    // point that the bounds of the polygon or of the outline prove outside skips the crossing
    // test. polygonIndex is the polygon's index in the ground, or kNotInTheWorld.
    bool runContactPass(Physics::Body& body, const Polygon& polygon, Physics::Transform& transform,
                        const Physics::BroadPhaseBody* view, std::size_t polygonIndex,
                        bool mayEndStep);
    static constexpr std::size_t kNotInTheWorld = static_cast<std::size_t>(-1);
    // Moves the body by delta, the correction of one contact, and answers the contact with its
    // impulse; or, when the correction is deeper than the step's limit and mayEndStep is true,
    // returns false: the step ends at once, the correction remaining.
    bool correct(Physics::Body& body, Physics::Transform& transform,
                 const Physics::Contact& contact, const Vec2& delta, bool mayEndStep);
    // Gravity, drag and integration of one body, then its accumulators cleared.
    void integrateBody(Physics::Body& body, float dt) const;

    std::list<Physics::Body*> mBodies;
    std::list<Physics::Motor*> mMotors;
    Vec2 mGravity;
    bool mBroadPhase = true;
    std::size_t mContactPasses = 0;
    int mEarlyEnds = 0;
    Physics::Ground mGround;
    float mThinnestBody;
    Physics::SubSteps mSubSteps;
    Physics::BroadPhase mBroad; // the known outlines, shared
    // The broad phase's crossing tests and turns run in SIMD lanes (ContactLanes), the same
    // floats as one vertex at a time; off only for the tests that compare the two.
    bool mLanes = true;

    // Threads.
    Physics::WorkerPool mPool;
    std::size_t mMinBodiesForThreads = kMinBodiesForThreads;
    std::size_t mBodiesPerChunk = kBodiesPerChunk;
    bool mChunksFromTheBack = false;
    std::vector<Physics::Body*> mBodyArray; // mBodies as a vector, brought up to date when stale
    bool mBodyArrayStale = true;
    bool mBodyArrayRepeats = false;      // a body is listed more than once: one thread only
    std::vector<ThreadScratch> mScratch; // per thread
    Physics::ChunkDealer mDealer;
    std::vector<ChunkResult> mChunks;
    std::vector<Backup> mBackups; // by place
};
