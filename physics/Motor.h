// A force element: applied once per completed step, before gravity and integration.
//
// The owner (the game) deletes it through this interface after removing it from the world.
// apply only adds to the force and torque accumulators of its bodies; it moves nothing.
#pragma once

namespace Physics {

class Motor {
public:
    virtual ~Motor() = default;
    virtual void apply() = 0;
};

} // namespace Physics
