#include "game/SubSteps.h"

#include "game/Level.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"
#include "physics/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The share of the thinner of a beam's width and the thinnest ground piece that a vertex may move
// in one step.
constexpr float kMaxTravelShare = 0.5f;

// The longest sub-step for the springs and the damping, as a share of their time scales: the
// stiffest mode's w * h and the strongest damping's c * h / m at most 1. Semi-implicit Euler keeps
// a spring's swing bounded while (w h)^2 + 2 c h / m < 4; at these limits it is 3.
constexpr float kMaxSpringPhase = 1.0f;
constexpr float kMaxDampingShare = 1.0f;

// The ground pieces' boxes are widened by this, world units, so that the rounding of the bound's
// own placement of a body (its cosine and sine are not the contact pass's) never reads a body
// that touches the ground as clear of it.
constexpr float kBoxRounding = 1e-3f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kHalfSqrtTwo = 0.70710678f;

// The larger and the smaller of two numbers, inline (std::fmax and std::fmin are calls here).
inline float larger(float a, float b) {
    return a < b ? b : a;
}
inline float smaller(float a, float b) {
    return b < a ? b : a;
}

struct Box {
    Vec2 low{kInfinity, kInfinity};
    Vec2 high{-kInfinity, -kInfinity};

    void add(const Vec2& p) {
        low = Vec2(smaller(low.x, p.x), smaller(low.y, p.y));
        high = Vec2(larger(high.x, p.x), larger(high.y, p.y));
    }
    bool contains(const Vec2& p) const {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y;
    }
};

// How far apart two boxes are along the axis on which they are farthest apart: no point of one
// comes nearer the other than this. 0 or less when they touch or overlap.
float gapBetween(const Box& a, const Box& b) {
    const float dx = larger(a.low.x - b.high.x, b.low.x - a.high.x);
    const float dy = larger(a.low.y - b.high.y, b.low.y - a.high.y);
    return larger(dx, dy);
}

// How far the contact pass pushes a point that lies inside the polygon: to its nearest edge.
float sinkIn(const Polygon& polygon, const Vec2& p) {
    if (!pointInPolygon(polygon, p)) {
        return 0.0f;
    }
    Vec2 nearest;
    Vec2 normal;
    closestBoundaryPoint(p, polygon, nearest, normal);
    return (nearest - p).length();
}

// A ground piece with its box, and, when it is convex (as the level's pieces are), its edges'
// inward normals, so that how deep a point lies in it is the least of its distances to the
// edges' lines: a few products instead of the crossing test and the nearest edge.
struct Piece {
    const Polygon* polygon = nullptr;
    Box box;
    bool convex = false;
    std::vector<Vec2> starts;  // of the edges
    std::vector<Vec2> inwards; // unit normals into the piece

    void set(const Polygon& outline) {
        polygon = &outline;
        box = Box();
        starts.clear();
        inwards.clear();
        const std::size_t n = vertexCount(outline);
        float turning = 0.0f;
        convex = n >= 3;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = outline[i];
            const Vec2 edge = outline[nextVertex(i, n)] - a;
            const Vec2 following =
                outline[nextVertex(nextVertex(i, n), n)] - outline[nextVertex(i, n)];
            const float turn = cross(edge, following);
            const float length = edge.length();
            convex = convex && length > 0.0f && (turning == 0.0f || turn * turning > 0.0f);
            turning = turning == 0.0f ? turn : turning;
            box.add(a);
            starts.push_back(a);
            const Vec2 left = length > 0.0f ? Vec2(-edge.y, edge.x) / length : Vec2();
            inwards.push_back(turn > 0.0f ? left : -left);
        }
        box.low = box.low - Vec2(kBoxRounding, kBoxRounding);
        box.high = box.high + Vec2(kBoxRounding, kBoxRounding);
    }
    float sink(const Vec2& p) const {
        if (!box.contains(p)) {
            return 0.0f;
        }
        if (!convex) {
            return sinkIn(*polygon, p);
        }
        float depth = kInfinity;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            depth = smaller(depth, dot(p - starts[i], inwards[i]));
        }
        return larger(depth, 0.0f);
    }
};

// A body's placement as the bound sees it: its own cosine and sine, in floats.
struct Placement {
    Vec2 position;
    float c = 1.0f;
    float s = 0.0f;

    Vec2 toWorld(const Vec2& p) const {
        return Vec2(c * p.x - s * p.y + position.x, s * p.x + c * p.y + position.y);
    }
    Vec2 toLocal(const Vec2& q) const {
        const Vec2 d = q - position;
        return Vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
    }
};

// A moving body of the world and what the bound needs of it, read from it once.
struct Moving {
    const Physics::Body* body = nullptr;
    Placement placement;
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

// A spring with at least one moving end; an end that does not move has index -1.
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

bool isMoving(const Physics::Body& body) {
    return body.isSimulated() && !body.mFixed;
}

int root(std::vector<Moving>& moving, int i) {
    while (moving[i].parent != i) {
        moving[i].parent = moving[moving[i].parent].parent;
        i = moving[i].parent;
    }
    return i;
}

// The same speeds in the steps the integrator takes: the factor by which a spring's swing can
// exceed its energy at phase w h (up to 2, where the step stops being stable).
float integrationFactor(float phase) {
    if (!(phase > 0.0f)) {
        return 1.0f;
    }
    return phase < 2.0f ? 1.0f / std::sqrt(1.0f - 0.5f * phase) : kInfinity;
}

// The places of the moving bodies in their list, found by body: open addressing on the body's
// address, a table of at least twice as many slots as bodies.
class Places {
public:
    void reset(std::size_t bodies) {
        std::size_t size = 16;
        while (size < 2 * bodies) {
            size *= 2;
        }
        mSlots.assign(size, Slot{nullptr, -1});
        mMask = size - 1;
    }
    void add(const Physics::Body* body, int place) {
        std::size_t i = slotOf(body);
        while (mSlots[i].body && mSlots[i].body != body) {
            i = (i + 1) & mMask;
        }
        if (!mSlots[i].body) { // a body listed twice keeps its first place
            mSlots[i] = Slot{body, place};
        }
    }
    // -1 for a body that is not among them.
    int find(const Physics::Body* body) const {
        for (std::size_t i = slotOf(body);; i = (i + 1) & mMask) {
            if (mSlots[i].body == body) {
                return mSlots[i].place;
            }
            if (!mSlots[i].body) {
                return -1;
            }
        }
    }

private:
    struct Slot {
        const Physics::Body* body;
        int place;
    };
    std::size_t slotOf(const Physics::Body* body) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(body));
        return std::size_t((bits * 0x9E3779B97F4A7C15ull) >> 32) & mMask;
    }
    std::vector<Slot> mSlots;
    std::size_t mMask = 0;
};

// The scratch of the bound, kept from frame to frame so that a frame allocates nothing.
struct Scratch {
    std::vector<Piece> ground;
    std::vector<Moving> moving;
    Places places;
    std::vector<Joint> joints;
    std::vector<Cluster> clusters;
};

// Works out every moving body's bound for a frame of frameTime and hands it to visit, in the
// world's order.
template <typename Visit>
void forEachBound(const PhysicsSystem& world, const std::list<Physics::Spring*>& springs,
                  const std::list<Spinner*>& engines, float frameTime, Visit visit) {
    static Scratch scratch; // main thread only
    const Vec2 gravity = world.gravity();
    const float drag = PhysicsSystem::kLinearDrag;

    // Phase 1: the moving bodies, read once: their state, reach and clearance from the ground's
    // boxes.
    std::vector<Piece>& ground = scratch.ground;
    ground.resize(world.staticPolygons().size());
    std::size_t pieces = 0;
    for (const Polygon* polygon : world.staticPolygons()) {
        ground[pieces++].set(*polygon);
    }
    std::vector<Moving>& moving = scratch.moving;
    moving.clear();
    for (const Physics::Body* body : world.bodies()) {
        if (!isMoving(*body)) {
            continue;
        }
        moving.emplace_back();
        Moving& m = moving.back();
        m.body = body;
        const Physics::BodyState& s = body->mCurrent;
        // The body's own transform: the double cosine and sine rounded to float, as every
        // contact and force computation turns this body's points.
        const Physics::Transform transform(s.position, s.angle);
        m.placement.position = transform.position;
        m.placement.c = transform.c;
        m.placement.s = transform.s;
        m.mass = body->mMass;
        m.inverseMass = body->mInverseMass;
        m.inverseInertia = body->mInverseInertia;
        m.momentum = s.momentum;
        m.angularMomentum = s.angularMomentum;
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
        for (const Piece& piece : ground) {
            m.clearance = smaller(m.clearance, gapBetween(m.box, piece.box));
        }
        m.parent = int(moving.size()) - 1;
    }
    Places& places = scratch.places;
    places.reset(moving.size());
    for (std::size_t i = 0; i < moving.size(); ++i) {
        places.add(moving[i].body, int(i));
    }
    const auto placeOf = [&](const Physics::Body* body) { return places.find(body); };

    // How far the contact pass may push a body as the frame begins: each of its corners sunk into
    // a ground piece out to the piece's nearest edge, each ground corner sunk into it out to its
    // nearest edge, the one after the other. (The pass moves a body, never turns it.) Asked only
    // of the bodies that springs hold, whose springs it stretches.
    const auto sinkOf = [&](Moving& m) {
        if (m.sink >= 0.0f) {
            return m.sink;
        }
        m.sink = 0.0f;
        if (m.clearance > 0.0f) {
            return m.sink;
        }
        const Polygon& shape = *m.body->mShape;
        for (const Piece& piece : ground) {
            if (gapBetween(m.box, piece.box) > 0.0f) {
                continue;
            }
            for (const Vec2& vertex : shape) {
                m.sink += piece.sink(m.placement.toWorld(vertex));
            }
            for (const Vec2& corner : *piece.polygon) {
                if (m.box.contains(corner)) {
                    m.sink += sinkIn(shape, m.placement.toLocal(corner));
                }
            }
        }
        return m.sink;
    };

    // Phase 2: the springs join their bodies into clusters; what each stores, and its stiffness
    // and damping at its anchors, for the clusters' time scales and for how fast it can feed a
    // body energy.
    std::vector<Joint>& joints = scratch.joints;
    joints.clear();
    for (const Physics::Spring* spring : springs) {
        if (!spring->mBodyA || !spring->mBodyB) {
            continue;
        }
        Joint joint{placeOf(spring->mBodyA),
                    placeOf(spring->mBodyB),
                    std::fabs(spring->mStiffness),
                    std::fabs(spring->mDamping),
                    0.0f,
                    0.0f,
                    0.0f};
        if (joint.a < 0 && joint.b < 0) {
            continue;
        }
        // A force at the anchor moves the anchor as a mass of 1 / (1/m + r^2 / I) would.
        const auto end = [&](int i, const Vec2& anchor, float& mobility) {
            if (i < 0) {
                return;
            }
            Moving& m = moving[i];
            mobility = std::sqrt(m.inverseMass + dot(anchor, anchor) * m.inverseInertia);
            m.stiffnessSum += std::sqrt(joint.stiffness) * mobility;
            m.dampingSum += std::sqrt(joint.damping) * mobility;
            ++m.springs;
        };
        end(joint.a, spring->mAnchorA, joint.mobilityA);
        end(joint.b, spring->mAnchorB, joint.mobilityB);
        // Stretched further by what the contact pass may push its ends apart.
        const Vec2 pA = joint.a >= 0 ? moving[joint.a].placement.toWorld(spring->mAnchorA)
                                     : spring->mBodyA->toWorld(spring->mAnchorA);
        const Vec2 pB = joint.b >= 0 ? moving[joint.b].placement.toWorld(spring->mAnchorB)
                                     : spring->mBodyB->toWorld(spring->mAnchorB);
        const float pushed = (joint.a >= 0 ? sinkOf(moving[joint.a]) : 0.0f) +
                             (joint.b >= 0 ? sinkOf(moving[joint.b]) : 0.0f);
        const float stretch = std::fabs((pA - pB).length() - spring->mRestLength) + pushed;
        joint.energy = 0.5f * joint.stiffness * stretch * stretch;
        // The rate at which it can feed each end the cluster's energy E: its force is at most
        // sqrt(2 k E) + c * sqrt(2 E) * (mobilityA + mobilityB), the anchor's speed at most
        // sqrt(2 K) * mobility.
        const float feed =
            std::sqrt(joint.stiffness) + joint.damping * (joint.mobilityA + joint.mobilityB);
        if (joint.a >= 0) {
            moving[joint.a].transfer += joint.mobilityA * feed;
        }
        if (joint.b >= 0) {
            moving[joint.b].transfer += joint.mobilityB * feed;
        }
        if (joint.a >= 0 && joint.b >= 0) {
            const int ra = root(moving, joint.a);
            const int rb = root(moving, joint.b);
            moving[std::max(ra, rb)].parent = std::min(ra, rb);
        }
        joints.push_back(joint);
    }
    for (const Spinner* engine : engines) {
        if (engine->mEnabled && engine->mBody) {
            const int i = placeOf(engine->mBody);
            if (i >= 0) {
                moving[i].engineTorque += std::fabs(engine->mDriveTorque);
            }
        }
    }

    // Phase 3: each cluster's energy in the world's frame, and the drivers that raise it.
    std::vector<Cluster>& clusters = scratch.clusters;
    clusters.assign(moving.size(), Cluster());
    for (std::size_t i = 0; i < moving.size(); ++i) {
        Moving& m = moving[i];
        m.parent = root(moving, int(i));
        Cluster& c = clusters[m.parent];
        c.mass += m.mass;
        c.momentum += m.momentum;
        c.kinetic += m.kinetic();
        c.maxInverseMass = larger(c.maxInverseMass, m.inverseMass);
    }
    for (const Joint& joint : joints) {
        Cluster& c = clusters[moving[joint.a >= 0 ? joint.a : joint.b].parent];
        c.springEnergy += joint.energy;
        c.held = c.held || joint.a < 0 || joint.b < 0;
        // The stiffest mode, at most (the largest row sum of the springs' Gram matrix), and the
        // strongest damping alike.
        float rate2 = 0.0f;
        float damping = 0.0f;
        if (joint.a >= 0) {
            rate2 += std::sqrt(joint.stiffness) * joint.mobilityA * moving[joint.a].stiffnessSum;
            damping += std::sqrt(joint.damping) * joint.mobilityA * moving[joint.a].dampingSum;
        }
        if (joint.b >= 0) {
            rate2 += std::sqrt(joint.stiffness) * joint.mobilityB * moving[joint.b].stiffnessSum;
            damping += std::sqrt(joint.damping) * joint.mobilityB * moving[joint.b].dampingSum;
        }
        c.springRate2 = larger(c.springRate2, rate2);
        c.springDamping = larger(c.springDamping, damping);
    }

    // Phase 4: the drivers, in the world's frame and in the frame that falls with the cluster: it
    // moves at the cluster's velocity and gravity's acceleration, so gravity does no work there,
    // and the drag of that velocity is a driver. A body's own share of each is kept for phase 5.
    const float fallSpeed = gravity.length() * frameTime;
    for (std::size_t i = 0; i < moving.size(); ++i) {
        Moving& m = moving[i];
        Cluster& c = clusters[m.parent];
        const float torque = std::fabs(m.torque) + m.engineTorque;
        const float torqueTerm = torque * torque * m.inverseInertia;
        const float force = (m.force + m.mass * gravity).length();
        m.worldDrive = std::sqrt(force * force * m.inverseMass + torqueTerm);
        c.drive += m.worldDrive;
        const Vec2 common = c.momentum / c.mass;
        const Vec2 relative = m.velocity() - common;
        m.fallingKinetic = 0.5f * (m.mass * dot(relative, relative) +
                                   m.inverseInertia * m.angularMomentum * m.angularMomentum);
        c.fallingKinetic += m.fallingKinetic;
        const float fallingForce = m.force.length() + drag * (common.length() + fallSpeed);
        m.fallingDrive = std::sqrt(fallingForce * fallingForce * m.inverseMass + torqueTerm);
        c.fallingDrive += m.fallingDrive;
    }

    // Phase 5: each body's fastest vertex over the frame, without and with impulses. A cluster's
    // energy E grows no faster than its drivers drive it (sqrt(E) by at most the sum of their
    // sqrt(f^2 / m + t^2 / I) over sqrt(2) per second); a body's kinetic energy K is at most E,
    // and grows no faster than its springs feed it (sqrt(K) by at most transfer * sqrt(E) per
    // second) and its own drivers drive it.
    for (std::size_t i = 0; i < moving.size(); ++i) {
        if (moving[i].parent == int(i)) {
            Cluster& c = clusters[i];
            c.all = std::sqrt(c.kinetic + c.springEnergy) + frameTime * c.drive * kHalfSqrtTwo;
            c.fallingAll = std::sqrt(c.fallingKinetic + c.springEnergy) +
                           frameTime * c.fallingDrive * kHalfSqrtTwo;
            c.commonSpeed = (c.momentum / c.mass).length() + fallSpeed;
        }
    }
    for (Moving& m : moving) {
        const Cluster& c = clusters[m.parent];
        const float toVertex = std::sqrt(2.0f * m.vertexFactor);
        const auto energyBound = [&](float ownKinetic, float all, float ownDrive) {
            const float fed =
                std::sqrt(ownKinetic) + frameTime * (m.transfer * all + ownDrive * kHalfSqrtTwo);
            return toVertex * smaller(all, fed);
        };
        // The world's frame: the contact impulses only ever take a beam's kinetic energy away, so
        // this bound holds through any number of them.
        const float worldBound = energyBound(m.kinetic(), c.all, m.worldDrive);
        float free = worldBound;
        if (m.springs > 0 && !c.held) {
            free = smaller(free, c.commonSpeed +
                                     energyBound(m.fallingKinetic, c.fallingAll, m.fallingDrive));
        }
        if (m.springs == 0) {
            // Nothing but its own forces: speed and spin grow at most by what they add.
            const float speed = m.velocity().length() + std::fabs(m.spin()) * m.reach;
            const float force = (m.force + m.mass * gravity).length();
            const float torque = std::fabs(m.torque) + m.engineTorque;
            const float gain = force * m.inverseMass + torque * m.inverseInertia * m.reach;
            free = smaller(free, speed + gain * frameTime);
        }
        m.freeSpeed = free;
        m.contactSpeed = worldBound;
    }

    // Phase 6: which clusters touch the ground's boxes now, or could reach them within the frame
    // (a vertex moves at most its free speed times the frame until the first impulse).
    for (Moving& m : moving) {
        Cluster& c = clusters[m.parent];
        const float swing =
            c.springRate2 > 0.0f
                ? integrationFactor(smaller(std::sqrt(c.springRate2) * frameTime, kMaxSpringPhase))
                : 1.0f;
        const float reach = swing * m.freeSpeed * frameTime;
        c.touching = c.touching || !(m.clearance > 0.0f);
        c.mayTouch = c.mayTouch || !(m.clearance > reach);
    }
    for (const Moving& m : moving) {
        const Cluster& c = clusters[m.parent];
        TravelBound::Parts parts;
        parts.frameTime = frameTime;
        parts.freeSpeed = m.freeSpeed;
        parts.contactSpeed = m.contactSpeed;
        parts.touching = c.touching;
        parts.mayTouch = c.mayTouch;
        parts.springRate = std::sqrt(c.springRate2);
        parts.dampingRate = c.springDamping + drag * c.maxInverseMass;
        visit(*m.body, TravelBound(parts));
    }
}

} // namespace

float maxTravelPerStep(float beamWidth) {
    static const float thinnest = Level::thinnestGroundWidth();
    return maxTravelPerStep(beamWidth, thinnest);
}

float maxTravelPerStep(float beamWidth, float thinnestPiece) {
    return kMaxTravelShare * std::fmin(beamWidth, thinnestPiece);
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

std::vector<BodyTravel> travelBounds(const PhysicsSystem& world,
                                     const std::list<Physics::Spring*>& springs,
                                     const std::list<Spinner*>& engines, float frameTime) {
    std::vector<BodyTravel> bounds;
    forEachBound(world, springs, engines, frameTime,
                 [&bounds](const Physics::Body& body, const TravelBound& bound) {
                     bounds.push_back({&body, bound});
                 });
    return bounds;
}

int subStepsFor(const PhysicsSystem& world, const std::list<Physics::Spring*>& springs,
                const std::list<Spinner*>& engines, float frameTime, float maxTravel) {
    int steps = 1;
    forEachBound(world, springs, engines, frameTime,
                 [&steps, maxTravel](const Physics::Body&, const TravelBound& bound) {
                     steps = std::max(steps, bound.stepsFor(maxTravel));
                 });
    return steps;
}
