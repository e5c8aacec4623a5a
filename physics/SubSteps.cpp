#include "physics/SubSteps.h"

#include "physics/Body.h"
#include "physics/Ground.h"
#include "physics/PhysicsSystem.h"
#include "physics/PieceDepth.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"
#include "physics/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Physics {

namespace {

// The share of the thinner of the thinnest body and the thinnest ground piece that a vertex may
// move in one step.
constexpr float kMaxTravelShare = 0.5f;

// The longest sub-step for the springs and the damping, as a share of their time scales: the
// stiffest mode's w * h and the strongest damping's c * h / m at most 1. Semi-implicit Euler keeps
// a spring's swing bounded while (w h)^2 + 2 c h / m < 4; at these limits it is 3.
constexpr float kMaxSpringPhase = 1.0f;
constexpr float kMaxDampingShare = 1.0f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kHalfSqrtTwo = 0.70710678f;

// No place among the moving bodies: an end of a spring that does not move.
constexpr int kHeld = -1;

// A moving body of the world and what the bound needs of it, read from it once.
struct Moving {
    const Body* body = nullptr;
    Transform placement{Vec2(), 0.0f};
    float mass = 0.0f;
    float inverseMass = 0.0f;
    float inverseInertia = 0.0f;
    Vec2 momentum;
    float angularMomentum = 0.0f;
    Vec2 force;                // accumulated
    float torque = 0.0f;       // accumulated
    float engineTorque = 0.0f; // the size of its enabled engines' drive, summed
    float reach = 0.0f;        // its farthest vertex from its centre
    float vertexFactor = 0.0f; // 1/m + reach^2 / I: no vertex is faster than sqrt(2 K vertexFactor)
    Box box;                   // of its corners in the world
    float clearance = 0.0f;    // the gap between its box and the nearest ground piece's box
    float sink = -1.0f;        // how far the contact pass may push it now; below 0: not asked
    int springs = 0;           // the springs that hold it
    float stiffnessSum = 0.0f; // sum over its springs of sqrt(k * effective inverse mass)
    float dampingSum = 0.0f;   // sum over its springs of sqrt(c * effective inverse mass)
    float transfer = 0.0f;     // the rate at which its springs can feed it the cluster's energy
    float worldDrive = 0.0f;   // sqrt(f^2 / m + t^2 / I) of its own drivers, world's frame
    float fallingDrive = 0.0f; // the same in the frame that falls with its cluster
    float fallingKinetic = 0.0f; // its kinetic energy in the frame that falls with its cluster
    int parent = 0;              // union-find: the bodies that springs join form one cluster
    float freeSpeed = 0.0f;
    float contactSpeed = 0.0f;

    Vec2 velocity() const { return inverseMass * momentum; }
    float spin() const { return inverseInertia * angularMomentum; }
    float kinetic() const {
        return 0.5f * (inverseMass * dot(momentum, momentum) +
                       inverseInertia * angularMomentum * angularMomentum);
    }
};

// A spring with at least one moving end; an end that does not move has the place kHeld.
struct Joint {
    int a;
    int b;
    float stiffness; // force per unit of stretch
    float damping;   // force per unit of stretching speed
    float mobilityA; // sqrt of the effective inverse mass at the anchor; 0 for an end that is held
    float mobilityB;
    float energy; // stored by its stretch, and by what the contact pass may add to it
};

struct Cluster {
    float mass = 0.0f;
    Vec2 momentum;
    float kinetic = 0.0f;        // in the world's frame
    float springEnergy = 0.0f;   // stored by its springs' stretch
    float drive = 0.0f;          // sum of sqrt(f^2 / m + t^2 / I) of the world's drivers
    float fallingKinetic = 0.0f; // in the frame that falls with it
    float fallingDrive = 0.0f;   // the same for the drivers in that frame
    float springRate2 = 0.0f;    // its stiffest mode's frequency squared, at most
    float springDamping = 0.0f;  // its springs' strongest damping rate, at most
    float maxInverseMass = 0.0f; // for the linear drag's rate
    float all = 0.0f;            // sqrt of its energy at the frame's end, at most, world's frame
    float fallingAll = 0.0f;     // the same in the frame that falls with it
    float commonSpeed = 0.0f;    // the speed of that frame at the frame's end, at most
    bool held = false;           // a spring holds it to a body that does not move
    bool touching = false;
    bool mayTouch = false;
};

bool isMoving(const Body& body) {
    return body.isSimulated() && !body.mFixed;
}

// The same speeds in the steps the integrator takes: the factor by which a spring's swing can
// exceed its energy at phase w h (up to 2, where the step stops being stable).
float integrationFactor(float phase) {
    if (!(phase > 0.0f)) {
        return 1.0f;
    }
    return phase < 2.0f ? 1.0f / std::sqrt(1.0f - 0.5f * phase) : kInfinity;
}

} // namespace

// The frame's bound as it is worked out, phase by phase, kept from frame to frame so that a frame
// allocates nothing.
struct SubStepScratch {
    const Ground* ground = nullptr;
    Vec2 gravity;
    float drag = 0.0f;
    float frameTime = 0.0f;
    std::vector<Moving> moving;
    std::vector<Joint> joints;
    std::vector<Cluster> clusters;

    // The place of a body among the moving ones, or kHeld for one that is not among them. A body
    // listed twice keeps its first place.
    int placeOf(const Body* body) const {
        const std::size_t place = body->mMovingPlace;
        return place < moving.size() && moving[place].body == body ? int(place) : kHeld;
    }
    int root(int i) {
        while (moving[i].parent != i) {
            moving[i].parent = moving[moving[i].parent].parent;
            i = moving[i].parent;
        }
        return i;
    }
};

namespace {

// Phase 1: the moving bodies, read once: their state, reach and clearance from the ground's
// boxes. Each body learns its place among them.
void readMovingBodies(SubStepScratch& s, const std::list<Body*>& bodies) {
    s.moving.clear();
    for (Body* body : bodies) {
        if (!isMoving(*body)) {
            continue;
        }
        if (s.placeOf(body) == kHeld) {
            body->mMovingPlace = s.moving.size();
        }
        s.moving.emplace_back();
        Moving& m = s.moving.back();
        m.body = body;
        const BodyState& state = body->mCurrent;
        m.placement = Transform(state.position, state.angle);
        m.mass = body->mMass;
        m.inverseMass = body->mInverseMass;
        m.inverseInertia = body->mInverseInertia;
        m.momentum = state.momentum;
        m.angularMomentum = state.angularMomentum;
        m.force = body->mForce;
        m.torque = body->mTorque;
        float reachSquared = 0.0f;
        for (const Vec2& vertex : *body->mShape) {
            reachSquared = larger(reachSquared, dot(vertex, vertex));
            m.box.add(m.placement.toWorld(vertex));
        }
        m.reach = std::sqrt(reachSquared);
        m.vertexFactor = m.inverseMass + reachSquared * m.inverseInertia;
        m.clearance = kInfinity;
        for (const PieceDepth& piece : s.ground->depths()) {
            m.clearance = smaller(m.clearance, gapBetween(m.box, piece.box));
        }
        m.parent = int(s.moving.size()) - 1;
    }
}

// How far the contact pass may push a body as the frame begins: each of its corners sunk into a
// ground piece out to the piece's nearest edge, each ground corner sunk into it out to its nearest
// edge, the one after the other. (The pass moves a body, never turns it.) Asked only of the bodies
// that springs hold, whose springs it stretches; worked out once.
float pushOf(const Ground& ground, Moving& m) {
    if (m.sink >= 0.0f) {
        return m.sink;
    }
    m.sink = 0.0f;
    if (m.clearance > 0.0f) {
        return m.sink;
    }
    const Polygon& shape = *m.body->mShape;
    for (std::size_t i = 0; i < ground.size(); ++i) {
        const PieceDepth& piece = ground.depths()[i];
        if (gapBetween(m.box, piece.box) > 0.0f) {
            continue;
        }
        for (const Vec2& vertex : shape) {
            m.sink += piece.depth(ground.piece(i), m.placement.toWorld(vertex));
        }
        for (const Vec2& corner : ground.piece(i)) {
            if (m.box.contains(corner)) {
                m.sink += depthIn(shape, m.placement.toLocal(corner));
            }
        }
    }
    return m.sink;
}

// One end of a spring: a force at the anchor moves the anchor as a mass of 1 / (1/m + r^2 / I)
// would. Adds the spring's stiffness and damping to the body's sums.
void addSpringEnd(Moving& m, const Vec2& anchor, Joint& joint, float& mobility) {
    mobility = std::sqrt(m.inverseMass + dot(anchor, anchor) * m.inverseInertia);
    m.stiffnessSum += std::sqrt(joint.stiffness) * mobility;
    m.dampingSum += std::sqrt(joint.damping) * mobility;
    ++m.springs;
}

// A spring's joint: what it stores, stretched further by what the contact pass may push its ends
// apart, and the rate at which it can feed each end the cluster's energy E: its force is at most
// sqrt(2 k E) + c * sqrt(2 E) * (mobilityA + mobilityB), the anchor's speed at most
// sqrt(2 K) * mobility.
void addJoint(SubStepScratch& s, const Spring& spring, Joint& joint) {
    std::vector<Moving>& moving = s.moving;
    if (joint.a != kHeld) {
        addSpringEnd(moving[joint.a], spring.mAnchorA, joint, joint.mobilityA);
    }
    if (joint.b != kHeld) {
        addSpringEnd(moving[joint.b], spring.mAnchorB, joint, joint.mobilityB);
    }
    const Vec2 pA = joint.a != kHeld ? moving[joint.a].placement.toWorld(spring.mAnchorA)
                                     : spring.mBodyA->toWorld(spring.mAnchorA);
    const Vec2 pB = joint.b != kHeld ? moving[joint.b].placement.toWorld(spring.mAnchorB)
                                     : spring.mBodyB->toWorld(spring.mAnchorB);
    const float pushed = (joint.a != kHeld ? pushOf(*s.ground, moving[joint.a]) : 0.0f) +
                         (joint.b != kHeld ? pushOf(*s.ground, moving[joint.b]) : 0.0f);
    const float stretch = std::fabs((pA - pB).length() - spring.mRestLength) + pushed;
    joint.energy = 0.5f * joint.stiffness * stretch * stretch;
    const float feed =
        std::sqrt(joint.stiffness) + joint.damping * (joint.mobilityA + joint.mobilityB);
    if (joint.a != kHeld) {
        moving[joint.a].transfer += joint.mobilityA * feed;
    }
    if (joint.b != kHeld) {
        moving[joint.b].transfer += joint.mobilityB * feed;
    }
    if (joint.a != kHeld && joint.b != kHeld) {
        const int ra = s.root(joint.a);
        const int rb = s.root(joint.b);
        moving[std::max(ra, rb)].parent = std::min(ra, rb);
    }
}

// Phase 2: the springs join their bodies into clusters; what each stores, and its stiffness and
// damping at its anchors, for the clusters' time scales and for how fast it can feed a body
// energy. Then the engines' drive on their bodies.
void joinSprings(SubStepScratch& s, const std::list<Motor*>& motors) {
    s.joints.clear();
    for (const Motor* motor : motors) {
        const Spring* spring = dynamic_cast<const Spring*>(motor);
        if (!spring || !spring->mBodyA || !spring->mBodyB) {
            continue;
        }
        Joint joint{s.placeOf(spring->mBodyA),
                    s.placeOf(spring->mBodyB),
                    std::fabs(spring->mStiffness),
                    std::fabs(spring->mDamping),
                    0.0f,
                    0.0f,
                    0.0f};
        if (joint.a == kHeld && joint.b == kHeld) {
            continue;
        }
        addJoint(s, *spring, joint);
        s.joints.push_back(joint);
    }
    for (const Motor* motor : motors) {
        const Spinner* engine = dynamic_cast<const Spinner*>(motor);
        if (engine && engine->mEnabled && engine->mBody) {
            const int i = s.placeOf(engine->mBody);
            if (i != kHeld) {
                s.moving[i].engineTorque += std::fabs(engine->mDriveTorque);
            }
        }
    }
}

// Phase 3: each cluster's energy in the world's frame, and its springs' time scales.
void sumClusters(SubStepScratch& s) {
    std::vector<Moving>& moving = s.moving;
    s.clusters.assign(moving.size(), Cluster());
    for (std::size_t i = 0; i < moving.size(); ++i) {
        Moving& m = moving[i];
        m.parent = s.root(int(i));
        Cluster& c = s.clusters[m.parent];
        c.mass += m.mass;
        c.momentum += m.momentum;
        c.kinetic += m.kinetic();
        c.maxInverseMass = larger(c.maxInverseMass, m.inverseMass);
    }
    for (const Joint& joint : s.joints) {
        Cluster& c = s.clusters[moving[joint.a != kHeld ? joint.a : joint.b].parent];
        c.springEnergy += joint.energy;
        c.held = c.held || joint.a == kHeld || joint.b == kHeld;
        // The stiffest mode, at most (the largest row sum of the springs' Gram matrix), and the
        // strongest damping alike.
        float rate2 = 0.0f;
        float damping = 0.0f;
        if (joint.a != kHeld) {
            rate2 += std::sqrt(joint.stiffness) * joint.mobilityA * moving[joint.a].stiffnessSum;
            damping += std::sqrt(joint.damping) * joint.mobilityA * moving[joint.a].dampingSum;
        }
        if (joint.b != kHeld) {
            rate2 += std::sqrt(joint.stiffness) * joint.mobilityB * moving[joint.b].stiffnessSum;
            damping += std::sqrt(joint.damping) * joint.mobilityB * moving[joint.b].dampingSum;
        }
        c.springRate2 = larger(c.springRate2, rate2);
        c.springDamping = larger(c.springDamping, damping);
    }
}

// Phase 4: the drivers, in the world's frame and in the frame that falls with the cluster: it
// moves at the cluster's velocity and gravity's acceleration, so gravity does no work there, and
// the drag of that velocity is a driver. A body's own share of each is kept for phase 5.
void addDrivers(SubStepScratch& s) {
    const float fallSpeed = s.gravity.length() * s.frameTime;
    for (Moving& m : s.moving) {
        Cluster& c = s.clusters[m.parent];
        const float torque = std::fabs(m.torque) + m.engineTorque;
        const float torqueTerm = torque * torque * m.inverseInertia;
        const float force = (m.force + m.mass * s.gravity).length();
        m.worldDrive = std::sqrt(force * force * m.inverseMass + torqueTerm);
        c.drive += m.worldDrive;
        const Vec2 common = c.momentum / c.mass;
        const Vec2 relative = m.velocity() - common;
        m.fallingKinetic = 0.5f * (m.mass * dot(relative, relative) +
                                   m.inverseInertia * m.angularMomentum * m.angularMomentum);
        c.fallingKinetic += m.fallingKinetic;
        const float fallingForce = m.force.length() + s.drag * (common.length() + fallSpeed);
        m.fallingDrive = std::sqrt(fallingForce * fallingForce * m.inverseMass + torqueTerm);
        c.fallingDrive += m.fallingDrive;
    }
    for (std::size_t i = 0; i < s.moving.size(); ++i) {
        if (s.moving[i].parent == int(i)) {
            Cluster& c = s.clusters[i];
            c.all = std::sqrt(c.kinetic + c.springEnergy) + s.frameTime * c.drive * kHalfSqrtTwo;
            c.fallingAll = std::sqrt(c.fallingKinetic + c.springEnergy) +
                           s.frameTime * c.fallingDrive * kHalfSqrtTwo;
            c.commonSpeed = (c.momentum / c.mass).length() + fallSpeed;
        }
    }
}

// Phase 5: a body's fastest vertex over the frame, without and with impulses. A cluster's energy
// E grows no faster than its drivers drive it (sqrt(E) by at most the sum of their sqrt(f^2 / m +
// t^2 / I) over sqrt(2) per second); a body's kinetic energy K is at most E, and grows no faster
// than its springs feed it (sqrt(K) by at most transfer * sqrt(E) per second) and its own drivers
// drive it.
void boundSpeeds(const SubStepScratch& s, Moving& m) {
    const Cluster& c = s.clusters[m.parent];
    const float toVertex = std::sqrt(2.0f * m.vertexFactor);
    const auto energyBound = [&](float ownKinetic, float all, float ownDrive) {
        const float fed =
            std::sqrt(ownKinetic) + s.frameTime * (m.transfer * all + ownDrive * kHalfSqrtTwo);
        return toVertex * smaller(all, fed);
    };
    // The world's frame: the contact impulses only ever take a beam's kinetic energy away, so this
    // bound holds through any number of them.
    const float worldBound = energyBound(m.kinetic(), c.all, m.worldDrive);
    float free = worldBound;
    if (m.springs > 0 && !c.held) {
        free = smaller(free,
                       c.commonSpeed + energyBound(m.fallingKinetic, c.fallingAll, m.fallingDrive));
    }
    if (m.springs == 0) {
        // Nothing but its own forces: speed and spin grow at most by what they add.
        const float speed = m.velocity().length() + std::fabs(m.spin()) * m.reach;
        const float force = (m.force + m.mass * s.gravity).length();
        const float torque = std::fabs(m.torque) + m.engineTorque;
        const float gain = force * m.inverseMass + torque * m.inverseInertia * m.reach;
        free = smaller(free, speed + gain * s.frameTime);
    }
    m.freeSpeed = free;
    m.contactSpeed = worldBound;
}

// Phase 6: which clusters touch the ground's boxes now, or could reach them within the frame (a
// vertex moves at most its free speed times the frame until the first impulse).
void findTouching(SubStepScratch& s) {
    for (const Moving& m : s.moving) {
        Cluster& c = s.clusters[m.parent];
        const float swing = c.springRate2 > 0.0f
                                ? integrationFactor(smaller(std::sqrt(c.springRate2) * s.frameTime,
                                                            kMaxSpringPhase))
                                : 1.0f;
        const float reach = swing * m.freeSpeed * s.frameTime;
        c.touching = c.touching || !(m.clearance > 0.0f);
        c.mayTouch = c.mayTouch || !(m.clearance > reach);
    }
}

TravelBound boundOf(const SubStepScratch& s, const Moving& m) {
    const Cluster& c = s.clusters[m.parent];
    TravelBound::Parts parts;
    parts.frameTime = s.frameTime;
    parts.freeSpeed = m.freeSpeed;
    parts.contactSpeed = m.contactSpeed;
    parts.touching = c.touching;
    parts.mayTouch = c.mayTouch;
    parts.springRate = std::sqrt(c.springRate2);
    parts.dampingRate = c.springDamping + s.drag * c.maxInverseMass;
    return TravelBound(parts);
}

// Every moving body's bound for a frame of frameTime, left in the scratch: the phases in order.
void workOut(SubStepScratch& s, const PhysicsSystem& world, float frameTime) {
    s.ground = &world.ground();
    s.gravity = world.gravity();
    s.drag = PhysicsSystem::kLinearDrag;
    s.frameTime = frameTime;
    readMovingBodies(s, world.bodies());
    joinSprings(s, world.motors());
    sumClusters(s);
    addDrivers(s);
    for (Moving& m : s.moving) {
        boundSpeeds(s, m);
    }
    findTouching(s);
}

} // namespace

float maxTravelPerStep(float thinnestBody, float thinnestPiece) {
    return kMaxTravelShare * std::fmin(thinnestBody, thinnestPiece);
}

float TravelBound::travel(int steps) const {
    const float subStep = mParts.frameTime / float(steps);
    const bool impulse = mParts.touching || (steps > 1 && mParts.mayTouch);
    const float speed = impulse ? mParts.contactSpeed : mParts.freeSpeed;
    return integrationFactor(mParts.springRate * subStep) * speed * subStep;
}

int TravelBound::stepsFor(float maxTravel) const {
    const Parts& p = mParts;
    if (!(p.frameTime > 0.0f)) {
        return 1;
    }
    // The springs' and the damping's time scales first.
    const float least =
        p.frameTime * larger(p.springRate / kMaxSpringPhase, p.dampingRate / kMaxDampingShare);
    if (least <= 1.0f && travel(1) <= maxTravel) {
        return 1; // the ordinary frame
    }
    if (!std::isfinite(p.freeSpeed) || !std::isfinite(p.contactSpeed) || !std::isfinite(least)) {
        return kMaxSubSteps;
    }
    const float ceiling = std::ceil(least);
    const int minimum = ceiling < float(kMaxSubSteps) ? std::max(1, int(ceiling)) : kMaxSubSteps;

    // Several steps: the frame's travel over maxTravel is the count, up to the integration's
    // factor and rounding, which the bound itself, evaluated as it will be, then settles.
    const int lowest = std::max(minimum, std::min(2, kMaxSubSteps));
    const float speed = p.touching || p.mayTouch ? p.contactSpeed : p.freeSpeed;
    const float guess = std::ceil(speed * p.frameTime / maxTravel);
    int n = guess < float(kMaxSubSteps) ? std::max(lowest, int(guess)) : kMaxSubSteps;
    while (n < kMaxSubSteps && travel(n) > maxTravel) {
        ++n;
    }
    while (n > lowest && !(travel(n - 1) > maxTravel)) {
        --n;
    }
    return n;
}

SubSteps::SubSteps() : mScratch(std::make_unique<SubStepScratch>()) {}
SubSteps::~SubSteps() = default;

std::vector<BodyTravel> SubSteps::travelBounds(const PhysicsSystem& world, float frameTime) {
    workOut(*mScratch, world, frameTime);
    std::vector<BodyTravel> bounds;
    for (const Moving& m : mScratch->moving) {
        bounds.push_back({m.body, boundOf(*mScratch, m)});
    }
    return bounds;
}

int SubSteps::stepsFor(const PhysicsSystem& world, float frameTime, float maxTravel) {
    if (!(frameTime > 0.0f)) {
        return 1; // every bound's count for a frame of no time
    }
    workOut(*mScratch, world, frameTime);
    int steps = 1;
    for (const Moving& m : mScratch->moving) {
        steps = std::max(steps, boundOf(*mScratch, m).stepsFor(maxTravel));
    }
    return steps;
}

} // namespace Physics
