// The player's engine: a pure torque about its body's centre, up to a speed limit.
//
// The body is not owned and must outlive the engine's membership in the world.
#pragma once

#include "physics/Motor.h"
#include "physics/Vec2.h"

namespace Physics {
class Body;
}

class Spinner : public Physics::Motor {
public:
    void apply() override;

    Physics::Body* mBody = nullptr;
    Vec2 mAxle;                // where the engine sits, in the body's frame (drawn there)
    float mDriveTorque = 0.0f; // added per step while the body turns slower than mMaxSpeed
    float mMaxSpeed = 0.0f;    // radians per second
    bool mEnabled = false;
};
