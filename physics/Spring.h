// A damped spring between anchor points on two bodies.
//
// The bodies are not owned and must outlive the spring's membership in the world.
#pragma once

#include "physics/Motor.h"
#include "physics/Vec2.h"

namespace Physics {

class Body;

class Spring : public Motor {
public:
    void apply() override;

    Body* mBodyA = nullptr;
    Body* mBodyB = nullptr;
    float mStiffness = 0.0f; // force per unit of stretch
    float mDamping = 0.0f;   // force per unit of stretching speed
    float mRestLength = 0.0f;
    Vec2 mAnchorA; // in mBodyA's frame
    Vec2 mAnchorB; // in mBodyB's frame
};

} // namespace Physics
