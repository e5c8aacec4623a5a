#include "game/SubSteps.h"

#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

#include <cmath>
#include <unordered_map>

namespace {

// The world's linear drag, force per unit of velocity: it only slows a body, but a step longer
// than twice the mass makes it overshoot, so its size counts like any other force.
constexpr float kLinearDrag = 0.5f;

// Bounds of the sizes of the force and torque that the springs and engines add to one body.
struct MotorLoad {
    float force = 0.0f;
    float torque = 0.0f;
};

float reachOf(const Physics::Body& body) {
    float reach = 0.0f;
    for (const Vec2& vertex : *body.mShape) {
        reach = std::fmax(reach, vertex.length());
    }
    return reach;
}

// A spring pulls both ends with the same force: its stretch times its stiffness plus its damping
// times the speed at which its anchors part, at most their relative speed.
void addSpringLoad(const Physics::Spring& spring,
                   std::unordered_map<const Physics::Body*, MotorLoad>& loads) {
    if (!spring.mBodyA || !spring.mBodyB) {
        return;
    }
    const Vec2 pA = spring.mBodyA->toWorld(spring.mAnchorA);
    const Vec2 pB = spring.mBodyB->toWorld(spring.mAnchorB);
    const float stretch = std::fabs((pA - pB).length() - spring.mRestLength) * spring.mStiffness;
    const Vec2 parting = spring.mBodyA->velocityAt(pA) - spring.mBodyB->velocityAt(pB);
    const float force = stretch + std::fabs(spring.mDamping) * parting.length();

    MotorLoad& a = loads[spring.mBodyA];
    a.force += force;
    a.torque += force * (pA - spring.mBodyA->mCurrent.position).length();
    MotorLoad& b = loads[spring.mBodyB];
    b.force += force;
    b.torque += force * (pB - spring.mBodyB->mCurrent.position).length();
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
    // Phase 1: what the force elements add to each body they act on.
    std::unordered_map<const Physics::Body*, MotorLoad> loads;
    for (const Physics::Spring* spring : springs) {
        addSpringLoad(*spring, loads);
    }
    for (const Spinner* engine : engines) {
        if (engine->mEnabled && engine->mBody) {
            loads[engine->mBody].torque += std::fabs(engine->mDriveTorque);
        }
    }

    // Phase 2: the body that needs the most steps sets the count for all.
    int steps = 1;
    for (const Physics::Body* body : world.bodies()) {
        if (!body->isSimulated() || body->mFixed) {
            continue;
        }
        const auto load = loads.find(body);
        const MotorLoad motors = load == loads.end() ? MotorLoad() : load->second;
        const TravelBound bound(*body, world.gravity(), motors.force, motors.torque);
        const int needed = bound.stepsFor(frameTime, maxTravel);
        steps = needed > steps ? needed : steps;
    }
    return steps;
}
