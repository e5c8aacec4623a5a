// Two 32-bit floats: positions, velocities, momenta, forces and vertices, in world units.
#pragma once

#include <cmath>

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    // sqrt(x^2 + y^2)
    float length() const { return std::sqrt(x * x + y * y); }
};

inline Vec2 operator+(Vec2 a, const Vec2& b) {
    return a += b;
}
inline Vec2 operator-(Vec2 a, const Vec2& b) {
    return a -= b;
}
inline Vec2 operator-(const Vec2& a) {
    return Vec2(-a.x, -a.y);
}
inline Vec2 operator*(Vec2 a, float s) {
    return a *= s;
}
inline Vec2 operator*(float s, Vec2 a) {
    return a *= s;
}
inline Vec2 operator/(Vec2 a, float s) {
    return a /= s;
}
inline bool operator==(const Vec2& a, const Vec2& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const Vec2& a, const Vec2& b) {
    return !(a == b);
}

inline float dot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}
// The 2D cross product r x f = r.x * f.y - r.y * f.x: the torque of f applied at r.
inline float cross(const Vec2& r, const Vec2& f) {
    return r.x * f.y - r.y * f.x;
}
