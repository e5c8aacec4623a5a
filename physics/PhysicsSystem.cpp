#include "physics/PhysicsSystem.h"

#include "physics/Body.h"
#include "physics/Motor.h"
#include "physics/PolygonQueries.h"

namespace {

// A correction longer than this (world units) ends the whole step at once.
constexpr float kMaxCorrection = 1.0f;
// Contacts approaching at this normal speed (world units per second) or faster get an impulse.
constexpr float kApproachSpeed = -0.1f;
// The normal impulse is (1 + restitution) times the one that stops the approach.
constexpr float kNormalImpulseFactor = 1.1f;
// Friction impulse per unit of the stopping impulse, against the sliding direction.
constexpr float kFrictionFactor = 0.6f;
// Linear drag, force per unit of velocity, whatever the mass.
constexpr float kLinearDrag = 0.5f;

} // namespace

using Physics::Body;
using Physics::Contact;
using Physics::Transform;

PhysicsSystem::PhysicsSystem() : mGravity(0.0f, kDefaultGravityY) {}

void PhysicsSystem::addBody(Body* body) {
    mBodies.push_back(body);
}
void PhysicsSystem::removeBody(Body* body) {
    mBodies.remove(body);
}
void PhysicsSystem::addMotor(Physics::Motor* motor) {
    mMotors.push_back(motor);
}
void PhysicsSystem::removeMotor(Physics::Motor* motor) {
    mMotors.remove(motor);
}
void PhysicsSystem::addStaticPolygon(Polygon* polygon) {
    mStaticPolygons.push_back(polygon);
}
void PhysicsSystem::removeStaticPolygon(Polygon* polygon) {
    mStaticPolygons.remove(polygon);
}
void PhysicsSystem::setGravity(const Vec2& gravity) {
    mGravity = gravity;
}

void PhysicsSystem::step(float dt) {
    if (!collideBodies(mEarlyEnds < kMaxEarlyEnds)) {
        ++mEarlyEnds;
        return; // a deep correction ended the step; the forces wait in the accumulators
    }
    mEarlyEnds = 0;
    applyMotors();
    integrateBodies(dt);
}

// Phase 1: every body against every static polygon, corrections and impulses at once.
bool PhysicsSystem::collideBodies(bool mayEndStep) {
    if (mBroadPhase) {
        mBroad.beginStep(mStaticPolygons);
    }
    std::size_t bodyIndex = 0;
    for (Body* body : mBodies) {
        if (!body->isSimulated()) {
            continue;
        }
        // The contact pass moves a body but never turns it, so one transform serves all passes.
        Transform transform(body->mCurrent.position, body->mCurrent.angle);
        if (mBroadPhase) {
            mBroad.beginBody(bodyIndex, *body, transform);
        }
        ++bodyIndex;
        std::size_t polygonIndex = 0;
        for (const Polygon* polygon : mStaticPolygons) {
            const std::size_t index = polygonIndex++;
            if (mBroadPhase && mBroad.canSkip(index)) {
                continue;
            }
            ++mContactPasses;
            const Vec2 before = transform.position;
            if (!collideBody(*body, *polygon, transform, mBroadPhase ? &mBroad : nullptr, index,
                             mayEndStep)) {
                return false;
            }
            if (mBroadPhase && !(transform.position == before)) {
                mBroad.moveBody(transform.position); // the pass moved the body
            }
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

// Phase 3: gravity, drag, integration; a fixed body is left alone entirely.
void PhysicsSystem::integrateBodies(float dt) {
    for (Body* body : mBodies) {
        if (body->mFixed) {
            continue;
        }
        if (body->isSimulated()) {
            body->addForce(mGravity * body->mMass);
            body->addForce(-kLinearDrag * body->velocity());
            body->integrate(dt);
        }
        body->clearForces();
    }
}

bool PhysicsSystem::collideBody(Body* body, const Polygon& polygon) {
    if (!body->isSimulated()) {
        return true;
    }
    Transform transform(body->mCurrent.position, body->mCurrent.angle);
    return collideBody(*body, polygon, transform, nullptr, 0, true);
}

bool PhysicsSystem::collideBody(Body& body, const Polygon& polygon, Transform& transform,
                                const Physics::BroadPhase* broad, std::size_t polygonIndex,
                                bool mayEndStep) {
    const Physics::OutlineBounds* polygonBounds =
        broad ? &broad->staticBounds(polygonIndex) : nullptr;
    const Physics::OutlineBounds* shapeBounds = broad ? &broad->shapeBounds() : nullptr;
    const Vec2* rotated = broad ? broad->rotatedOutline() : nullptr;

    // Vertices of the body inside the polygon: push the body out along the polygon's edge normal.
    for (std::size_t i = 0; i < vertexCount(*body.mShape); ++i) {
        const Vec2 w =
            rotated ? rotated[i] + transform.position : transform.toWorld((*body.mShape)[i]);
        if ((polygonBounds && !polygonBounds->mayContain(w)) ||
            !Physics::Queries::pointInPolygon(polygon, w)) {
            continue;
        }
        Contact contact;
        contact.body = &body;
        Physics::Queries::closestBoundaryPoint(w, polygon, contact.point, contact.normal);
        const Vec2 delta = contact.point - w;
        body.setPosition(body.mCurrent.position + delta);
        transform.position = body.mCurrent.position;
        if (mayEndStep && delta.length() > kMaxCorrection) {
            return false;
        }
        resolveContact(contact);
    }

    // Vertices of the polygon inside the body: move the body's boundary onto the vertex.
    for (std::size_t j = 0; j < vertexCount(polygon); ++j) {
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
        const Vec2 delta = polygon[j] - contact.point;
        body.setPosition(body.mCurrent.position + delta);
        transform.position = body.mCurrent.position;
        if (mayEndStep && delta.length() > kMaxCorrection) {
            return false;
        }
        resolveContact(contact);
    }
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
