// A body's placement for one computation: its position and the cosine and sine of its angle.
//
// Every transform of a body point goes through this, so a contact pass that builds one Transform
// and reuses it gets exactly the floats that Body::toWorld and Body::toLocal give. The cosine and
// sine are computed from the stored angle and rounded to 32-bit floats.
#pragma once

#include "physics/Vec2.h"

#include <cmath>

namespace Physics {

struct Transform {
    Vec2 position;
    float c;    // cos(angle)
    float s;    // sin(angle)
    float cInv; // cos(-angle)
    float sInv; // sin(-angle)

    Transform(const Vec2& position_, float angle) : position(position_) {
        const double a = static_cast<double>(angle);
        c = static_cast<float>(std::cos(a));
        s = static_cast<float>(std::sin(a));
        // The C library's cosine is even and its sine odd, exactly (a test holds it to that), so
        // the cosine and sine of -angle need no calls of their own.
        cInv = c;
        sInv = -s;
    }

    // Turns a body-local direction into world coordinates.
    Vec2 rotate(const Vec2& n) const { return Vec2(c * n.x - s * n.y, s * n.x + c * n.y); }

    // The turned point plus the position: a caller that keeps rotate(p) gets the same floats.
    Vec2 toWorld(const Vec2& p) const { return rotate(p) + position; }

    Vec2 toLocal(const Vec2& q) const {
        const Vec2 d = q - position;
        return Vec2(cInv * d.x - sInv * d.y, sInv * d.x + cInv * d.y);
    }
};

} // namespace Physics
