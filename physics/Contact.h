// A contact of a body with a static polygon, made and consumed within one contact pass.
#pragma once

#include "physics/Vec2.h"

namespace Physics {

class Body;

struct Contact {
    Body* body = nullptr;
    Vec2 normal; // unit direction, world coordinates, in which the body is pushed
    Vec2 point;  // world coordinates
};

} // namespace Physics
