#include "game/SubSteps.h"

#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The world's linear drag, force per unit of velocity: it only slows a body, but a step longer
// than twice the mass makes it overshoot, so its size counts like any other force.
constexpr float kLinearDrag = 0.5f;

// Bounds of the sizes of the force and torque that a spring or an engine adds to one body.
struct MotorLoad {
    const Physics::Body* body;
    float force;
    float torque;
};

float reachOf(const Physics::Body& body) {
    float reachSquared = 0.0f;
    for (const Vec2& vertex : *body.mShape) {
        reachSquared = std::fmax(reachSquared, dot(vertex, vertex));
    }
    return std::sqrt(reachSquared);
}

// A spring pulls both ends with the same force: its stretch times its stiffness plus its damping
// times the speed at which its anchors part, at most their relative speed.
void addSpringLoads(const Physics::Spring& spring, std::vector<MotorLoad>& loads) {
    if (!spring.mBodyA || !spring.mBodyB) {
        return;
    }
    const Vec2 pA = spring.mBodyA->toWorld(spring.mAnchorA);
    const Vec2 pB = spring.mBodyB->toWorld(spring.mAnchorB);
    const float stretch = std::fabs((pA - pB).length() - spring.mRestLength) * spring.mStiffness;
    const Vec2 parting = spring.mBodyA->velocityAt(pA) - spring.mBodyB->velocityAt(pB);
    const float force = stretch + std::fabs(spring.mDamping) * parting.length();
    loads.push_back(
        {spring.mBodyA, force, force * (pA - spring.mBodyA->mCurrent.position).length()});
    loads.push_back(
        {spring.mBodyB, force, force * (pB - spring.mBodyB->mCurrent.position).length()});
}

bool isMoving(const Physics::Body& body) {
    return body.isSimulated() && !body.mFixed;
}

} // namespace

TravelBound::TravelBound(const Physics::Body& body, const Vec2& gravity, float motorForce,
                         float motorTorque) {
    const float reach = reachOf(body);
    const float speed = body.velocity().length();
    const float force =
        (body.mForce + body.mMass * gravity).length() + kLinearDrag * speed + motorForce;
    const float torque = std::fabs(body.mTorque) + motorTorque;
    mSpeed = speed + std::fabs(body.angularVelocity()) * reach;
    mGain = force * body.mInverseMass + torque * body.mInverseInertia * reach;
}

int TravelBound::stepsFor(float frameTime, float maxTravel) const {
    if (!std::isfinite(mSpeed) || !std::isfinite(mGain)) {
        return kMaxSubSteps;
    }
    if (!(travel(frameTime, frameTime) > maxTravel)) {
        return 1;
    }
    // The travel of the whole frame over maxTravel is the count, up to rounding, which the bound
    // itself, evaluated as it will be, then settles.
    const float guess = std::ceil(travel(frameTime, frameTime) / maxTravel);
    int n = guess < float(kMaxSubSteps) ? int(guess) : kMaxSubSteps;
    n = n < 1 ? 1 : n;
    while (n < kMaxSubSteps && travel(frameTime, frameTime / float(n)) > maxTravel) {
        ++n;
    }
    while (n > 1 && !(travel(frameTime, frameTime / float(n - 1)) > maxTravel)) {
        --n;
    }
    return n;
}

int subStepsFor(const PhysicsSystem& world, const std::list<Physics::Spring*>& springs,
                const std::list<Spinner*>& engines, float frameTime, float maxTravel) {
    // Phase 1: every body under its own forces and gravity; the body that needs the most steps
    // sets the count for all.
    int steps = 1;
    for (const Physics::Body* body : world.bodies()) {
        if (isMoving(*body)) {
            steps = std::max(
                steps,
                TravelBound(*body, world.gravity(), 0.0f, 0.0f).stepsFor(frameTime, maxTravel));
        }
    }

    // Phase 2: the bodies that springs and engines act on, again with what those add, summed per
    // body in the order the elements were made.
    std::vector<MotorLoad> loads;
    for (const Physics::Spring* spring : springs) {
        addSpringLoads(*spring, loads);
    }
    for (const Spinner* engine : engines) {
        if (engine->mEnabled && engine->mBody) {
            loads.push_back({engine->mBody, 0.0f, std::fabs(engine->mDriveTorque)});
        }
    }
    std::stable_sort(loads.begin(), loads.end(), [](const MotorLoad& a, const MotorLoad& b) {
        return std::less<const Physics::Body*>()(a.body, b.body);
    });
    for (std::size_t i = 0; i < loads.size();) {
        MotorLoad total = loads[i];
        for (++i; i < loads.size() && loads[i].body == total.body; ++i) {
            total.force += loads[i].force;
            total.torque += loads[i].torque;
        }
        if (isMoving(*total.body)) {
            steps =
                std::max(steps, TravelBound(*total.body, world.gravity(), total.force, total.torque)
                                    .stepsFor(frameTime, maxTravel));
        }
    }
    return steps;
}
