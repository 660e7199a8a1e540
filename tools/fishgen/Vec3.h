/*
 * A three-float vector with component-wise arithmetic, and free functions for dot and cross
 * products, length, normalisation, interpolation, clamping and easing. The free functions build on
 * one another: Length uses Dot, and Normalised uses Length. Each returns a new value and leaves
 * its arguments unchanged; only += modifies a vector in place.
 */
#pragma once
// Small vector helpers for the fish generator (bind-pose geometry only: the frames carry plain
// translations, so nothing here needs matrices).

#include <algorithm>
#include <cmath>

namespace fishgen {

constexpr float kPi = 3.14159265358979f;

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) { }

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
};

inline float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Length(const Vec3& v)
{
    return std::sqrt(Dot(v, v));
}

// Lengths at or below 1e-12 return the fallback (+Y unless one is given), so a zero vector never
// causes a division by zero. For example, (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
inline Vec3 Normalised(const Vec3& v, const Vec3& fallback = Vec3(0.0f, 1.0f, 0.0f))
{
    const float length = Length(v);
    return length > 1e-12f ? v * (1.0f / length) : fallback;
}

inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
    return a + (b - a) * t;
}

inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

inline float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

inline float SmoothStep(float edge0, float edge1, float v)
{
    // t is clamped, so the result stays in 0..1 outside the edges. With edges 0 and 2, v = 1 gives
    // t = 0.5 and a result of 0.5. Swapping the edges makes the curve fall from 1 to 0.
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// |v|^e with the sign of v.
inline float SignedPow(float v, float e)
{
    // Taking the power of the magnitude avoids std::pow of a negative base with a fractional
    // exponent, which is NaN. For example, v = -8 with e = 1/3 gives -2.
    return v < 0.0f ? -std::pow(-v, e) : std::pow(v, e);
}

} // namespace fishgen
