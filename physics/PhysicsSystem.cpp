#include "physics/PhysicsSystem.h"

#include "physics/Body.h"
#include "physics/Motor.h"
#include "physics/PolygonQueries.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// A correction longer than this (world units) ends the whole step at once.
constexpr float kMaxCorrection = 1.0f;
// Contacts approaching at this normal speed (world units per second) or faster get an impulse.
constexpr float kApproachSpeed = -0.1f;
// The normal impulse is (1 + restitution) times the one that stops the approach.
constexpr float kNormalImpulseFactor = 1.1f;
// Friction impulse per unit of the stopping impulse, against the sliding direction.
constexpr float kFrictionFactor = 0.6f;

} // namespace

using Physics::Body;
using Physics::Contact;
using Physics::Transform;

PhysicsSystem::PhysicsSystem()
    : mGravity(0.0f, kDefaultGravityY), mThinnestBody(std::numeric_limits<float>::infinity()) {}

void PhysicsSystem::addBody(Body* body) {
    mBodies.push_back(body);
    mBodyArrayStale = true;
}
void PhysicsSystem::removeBody(Body* body) {
    mBodies.remove(body);
    mBodyArrayStale = true;
}
void PhysicsSystem::addMotor(Physics::Motor* motor) {
    mMotors.push_back(motor);
}
void PhysicsSystem::removeMotor(Physics::Motor* motor) {
    mMotors.remove(motor);
}
void PhysicsSystem::setGravity(const Vec2& gravity) {
    mGravity = gravity;
}

int PhysicsSystem::stepFrame(float frameTime, const std::function<void()>& beforeSubStep) {
    const int steps = mSubSteps.stepsFor(*this, frameTime, maxTravelPerStep());
    const float subStep = frameTime / float(steps);
    for (int i = 0; i < steps; ++i) {
        if (i > 0 && beforeSubStep) {
            beforeSubStep();
        }
        step(subStep);
    }
    return steps;
}

void PhysicsSystem::step(float dt) {
    // A step of no time, the paused game's, runs on the calling thread: the threads would shorten
    // it a little for nothing on the screen, and cost processor time in all.
    const std::size_t threads = dt > 0.0f ? threadsForStep() : 1;
    const bool mayEndStep = mEarlyEnds < kMaxEarlyEnds;
    const bool ranToTheEnd =
        threads > 1 ? collideBodiesOnThreads(mayEndStep, threads) : collideBodies(mayEndStep);
    if (!ranToTheEnd) {
        ++mEarlyEnds;
        return; // a deep correction ended the step; the forces wait in the accumulators
    }
    mEarlyEnds = 0;
    applyMotors();
    if (threads > 1) {
        integrateBodiesOnThreads(dt, threads);
    } else {
        integrateBodies(dt);
    }
}

std::size_t PhysicsSystem::threadsForStep() {
    if (mPool.threadCount() <= 1 || mBodies.size() < mMinBodiesForThreads) {
        return 1;
    }
    if (mBodyArrayStale) {
        mBodyArray.assign(mBodies.begin(), mBodies.end());
        // A body listed twice would run on two threads at once: such a world takes one thread.
        std::vector<Body*> sorted(mBodyArray);
        std::sort(sorted.begin(), sorted.end());
        mBodyArrayRepeats = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
        mBodyArrayStale = false;
    }
    if (mBodyArrayRepeats) {
        return 1;
    }
    const std::size_t chunks = (mBodyArray.size() + mBodiesPerChunk - 1) / mBodiesPerChunk;
    return std::min(mPool.threadCount(), chunks);
}

// Phase 1: every body against every ground piece, corrections and impulses at once.
bool PhysicsSystem::collideBodies(bool mayEndStep) {
    if (mBroadPhase) {
        mBroad.beginStep(mGround.statics(), mBodies.size());
        mScratch.resize(std::max<std::size_t>(mScratch.size(), 1));
    }
    Physics::BroadPhaseBody* view = mBroadPhase ? &mScratch[0].view : nullptr;
    std::size_t place = 0;
    for (Body* body : mBodies) {
        const std::size_t here = place++;
        if (body->isSimulated() &&
            !collideWithGround(here, *body, view, mContactPasses, mayEndStep)) {
            return false;
        }
    }
    return true;
}

// Phase 1 on several threads. Each thread takes chunks of the list, runs the passes of their
// bodies and stops a chunk at a deep correction; then the results are committed in list order.
bool PhysicsSystem::collideBodiesOnThreads(bool mayEndStep, std::size_t threads) {
    // Before the threads start: the scratch of every thread, a result and a backup for every
    // chunk and place.
    const std::size_t count = mBodyArray.size();
    const std::size_t chunkCount = (count + mBodiesPerChunk - 1) / mBodiesPerChunk;
    if (mBroadPhase) {
        mBroad.beginStep(mGround.statics(), count);
    }
    mScratch.resize(std::max(mScratch.size(), threads));
    mChunks.assign(chunkCount, ChunkResult());
    mBackups.resize(count);

    // The passes. A chunk that begins after a place where the step has already ended is left
    // alone: whatever it did would be undone.
    mDealer.start(chunkCount, threads);
    std::atomic<std::size_t> firstEnd{count};
    auto passes = [&](std::size_t thread) {
        Physics::BroadPhaseBody* view = mBroadPhase ? &mScratch[thread].view : nullptr;
        for (std::size_t taken; mDealer.take(thread, taken);) {
            const std::size_t chunk = mChunksFromTheBack ? chunkCount - 1 - taken : taken;
            const std::size_t begin = chunk * mBodiesPerChunk;
            const std::size_t end = std::min(begin + mBodiesPerChunk, count);
            // Counted in locals and written once: the chunks' results share cache lines.
            ChunkResult result;
            result.reached = begin;
            if (begin <= firstEnd.load(std::memory_order_relaxed)) {
                for (std::size_t place = begin; place < end; ++place) {
                    result.reached = place + 1;
                    Body& body = *mBodyArray[place];
                    if (!body.isSimulated()) {
                        continue;
                    }
                    mBackups[place] = Backup{body.mCurrent, body.mPrevious};
                    if (!collideWithGround(place, body, view, result.passes, mayEndStep)) {
                        result.endedStep = true;
                        std::size_t seen = firstEnd.load(std::memory_order_relaxed);
                        while (place < seen && !firstEnd.compare_exchange_weak(seen, place)) {
                        }
                        break;
                    }
                }
            }
            mChunks[chunk] = result;
        }
    };
    mPool.run(passes, threads, Physics::WorkerPool::Next::Soon); // the integration follows

    // Commit in list order: the chunks up to the first that ended count; every body that a later
    // chunk ran is put back as it was before the step.
    std::size_t chunk = 0;
    for (; chunk < chunkCount; ++chunk) {
        mContactPasses += mChunks[chunk].passes;
        if (mChunks[chunk].endedStep) {
            break;
        }
    }
    if (chunk == chunkCount) {
        return true;
    }
    for (++chunk; chunk < chunkCount; ++chunk) {
        for (std::size_t place = chunk * mBodiesPerChunk; place < mChunks[chunk].reached; ++place) {
            Body& body = *mBodyArray[place];
            if (body.isSimulated()) {
                body.mCurrent = mBackups[place].current;
                body.mPrevious = mBackups[place].previous;
            }
        }
    }
    return false;
}

bool PhysicsSystem::collideWithGround(std::size_t place, Body& body, Physics::BroadPhaseBody* view,
                                      std::size_t& passes, bool mayEndStep) {
    // The contact pass moves a body but never turns it, so one transform serves all passes.
    Transform transform(body.mCurrent.position, body.mCurrent.angle);
    if (view) {
        view->beginBody(mBroad, place, body, transform, mLanes);
    }
    for (std::size_t index = 0; index < mGround.size(); ++index) {
        if (view && view->canSkip(index)) {
            continue;
        }
        ++passes;
        const Vec2 before = transform.position;
        if (!runContactPass(body, mGround.piece(index), transform, view, index, mayEndStep)) {
            return false;
        }
        if (view && !(transform.position == before)) {
            view->moveBody(transform.position); // the pass moved the body
        }
    }
    return collideWithOutside(body, view, transform, mayEndStep);
}

bool PhysicsSystem::collideWithOutside(Body& body, const Physics::BroadPhaseBody* view,
                                       Transform& transform, bool mayEndStep) {
    if (!mGround.enclosure()) {
        return true;
    }
    const Physics::Enclosure& enclosure = *mGround.enclosure();
    const Physics::SolidGround& solid = mGround.solid();
    // A vertex beyond the enclosure lies in no piece, yet in the ground: it comes back to the
    // nearest point where the ground meets open space, as a vertex sunk into a piece does.
    const Physics::Lanes::TurnedOutline* turned = view ? &view->turnedOutline() : nullptr;
    if (turned && mLanes && view->withinBox(transform.position, enclosure.lower, enclosure.upper)) {
        return true; // no vertex lies beyond the enclosure
    }
    const std::size_t n = vertexCount(*body.mShape);
    // The next vertex to look at from i on: in lanes, the next one beyond the enclosure.
    auto next = [&](std::size_t i) {
        return turned && mLanes ? Physics::Lanes::firstOutside(*turned, i, transform.position,
                                                               enclosure.lower, enclosure.upper)
                                : i;
    };
    for (std::size_t i = next(0); i < n; i = next(i + 1)) {
        const Vec2 w =
            turned ? turned->vertex(i) + transform.position : transform.toWorld((*body.mShape)[i]);
        Contact contact;
        contact.body = &body;
        if (!solid.isOutside(w) ||
            !solid.nearestOpenPointFromOutside(w, contact.point, contact.normal)) {
            continue;
        }
        if (!correct(body, transform, contact, contact.point - w, mayEndStep)) {
            return false;
        }
    }
    return true;
}

// Phase 2: springs and engines add to the accumulators.
void PhysicsSystem::applyMotors() {
    for (Physics::Motor* motor : mMotors) {
        motor->apply();
    }
}

// Phase 3: gravity, drag, integration.
void PhysicsSystem::integrateBodies(float dt) {
    for (Body* body : mBodies) {
        integrateBody(*body, dt);
    }
}

void PhysicsSystem::integrateBodiesOnThreads(float dt, std::size_t threads) {
    const std::size_t count = mBodyArray.size();
    const std::size_t chunkCount = (count + mBodiesPerChunk - 1) / mBodiesPerChunk;
    mDealer.start(chunkCount, threads);
    auto integration = [&](std::size_t thread) {
        for (std::size_t chunk; mDealer.take(thread, chunk);) {
            const std::size_t begin = chunk * mBodiesPerChunk;
            const std::size_t end = std::min(begin + mBodiesPerChunk, count);
            for (std::size_t place = begin; place < end; ++place) {
                integrateBody(*mBodyArray[place], dt);
            }
        }
    };
    mPool.run(integration, threads);
}

// A fixed body is left alone entirely.
void PhysicsSystem::integrateBody(Body& body, float dt) const {
    if (body.mFixed) {
        return;
    }
    if (body.isSimulated()) {
        body.addForce(mGravity * body.mMass);
        body.addForce(-kLinearDrag * body.velocity());
        body.integrate(dt);
    }
    body.clearForces();
}

bool PhysicsSystem::collideBody(Body* body, const Polygon& polygon) {
    if (!body->isSimulated()) {
        return true;
    }
    const std::size_t index = mGround.indexOf(polygon);
    Transform transform(body->mCurrent.position, body->mCurrent.angle);
    return runContactPass(*body, polygon, transform, nullptr,
                          index < mGround.size() ? index : kNotInTheWorld, true);
}

bool PhysicsSystem::runContactPass(Body& body, const Polygon& polygon, Transform& transform,
                                   const Physics::BroadPhaseBody* view, std::size_t polygonIndex,
                                   bool mayEndStep) {
    const Physics::OutlineBounds* polygonBounds =
        view ? &view->staticBounds(polygonIndex) : nullptr;
    const Physics::OutlineBounds* shapeBounds = view ? &view->shapeBounds() : nullptr;
    const Physics::Lanes::TurnedOutline* turned = view ? &view->turnedOutline() : nullptr;
    // A piece that another touches or overlaps, or that meets the enclosure, is met as part of
    // the solid ground.
    const Physics::SolidGround& solid = mGround.solid();
    const bool partOfTheGround =
        polygonIndex != kNotInTheWorld && !solid.isOpenAllRound(polygonIndex);

    // Vertices of the body inside the polygon: push the body out along the edge normal, to the
    // nearest point where the ground meets open space. In lanes, the crossing tests look ahead
    // for the next vertex inside, with the body where it is now.
    const bool lanes = turned && mLanes;
    const std::size_t n = vertexCount(*body.mShape);
    auto next = [&](std::size_t i) {
        return lanes ? Physics::Lanes::firstInside(*turned, i, transform.position, *polygonBounds,
                                                   mGround.edgeLines(polygonIndex))
                     : i;
    };
    for (std::size_t i = next(0); i < n; i = next(i + 1)) {
        const Vec2 w =
            turned ? turned->vertex(i) + transform.position : transform.toWorld((*body.mShape)[i]);
        if (!lanes && ((polygonBounds && !polygonBounds->mayContain(w)) ||
                       !Physics::Queries::pointInPolygon(polygon, w))) {
            continue;
        }
        Contact contact;
        contact.body = &body;
        if (partOfTheGround) {
            solid.nearestOpenPoint(polygonIndex, w, contact.point, contact.normal);
        } else {
            Physics::Queries::closestBoundaryPoint(w, polygon, contact.point, contact.normal);
        }
        if (!correct(body, transform, contact, contact.point - w, mayEndStep)) {
            return false;
        }
    }

    // Vertices of the polygon inside the body: move the body's boundary onto the vertex. A vertex
    // inside or on another piece is no corner of the ground and never pushes.
    for (std::size_t j = 0; j < vertexCount(polygon); ++j) {
        if (partOfTheGround && !solid.isExposed(polygonIndex, j)) {
            continue;
        }
        const Vec2 local = transform.toLocal(polygon[j]);
        if ((shapeBounds && !shapeBounds->mayContain(local)) ||
            !Physics::Queries::pointInPolygon(*body.mShape, local)) {
            continue;
        }
        Vec2 localPoint;
        Vec2 localNormal;
        Physics::Queries::closestBoundaryPoint(local, *body.mShape, localPoint, localNormal);
        Contact contact;
        contact.body = &body;
        contact.point = transform.toWorld(localPoint);
        contact.normal = transform.rotate(localNormal);
        if (!correct(body, transform, contact, polygon[j] - contact.point, mayEndStep)) {
            return false;
        }
    }
    return true;
}

bool PhysicsSystem::correct(Body& body, Transform& transform, const Contact& contact,
                            const Vec2& delta, bool mayEndStep) {
    body.setPosition(body.mCurrent.position + delta);
    transform.position = body.mCurrent.position;
    if (mayEndStep && delta.length() > kMaxCorrection) {
        return false; // the correction remains; the impulse and the rest of the step do not come
    }
    resolveContact(contact);
    return true;
}

void PhysicsSystem::resolveContact(const Contact& contact) {
    Body& body = *contact.body;
    const Vec2& n = contact.normal;
    const Vec2 v = body.velocityAt(contact.point);
    const float vn = dot(v, n);
    if (!(vn <= kApproachSpeed)) {
        return; // resting, separating, slowly approaching (or NaN): no impulse
    }

    const Vec2 r = contact.point - body.mCurrent.position;
    const float inverseMass = body.mFixed ? 0.0f : body.mInverseMass;
    const float inverseInertia = body.mFixed ? 0.0f : body.mInverseInertia;
    const float rn = cross(r, n);
    const float k = inverseMass + rn * rn * inverseInertia;
    const float q = vn / k;

    const Vec2 normalImpulse = (-kNormalImpulseFactor * q) * n;
    const Vec2 vt = v - vn * n;
    const float slide = vt.length();
    const Vec2 t = slide == 0.0f ? vt : vt / slide;
    const Vec2 frictionImpulse = (kFrictionFactor * q) * t;
    body.applyImpulseAt(normalImpulse + frictionImpulse, contact.point);
}
