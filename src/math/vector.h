#pragma once
// Small value types: float vectors of two to four components and integer pairs and triples,
// with the vector arithmetic the engine shares.
//
// Precision: components are floats, but each routine computes in double and rounds once when
// it stores a component. A single sum, difference or product of two floats rounds to exactly
// the same float either way, so those operators are written in plain float; routines that
// combine several terms (dot, cross, length) accumulate in double explicitly.

namespace zf {

struct Vector2 {
    float x = 0, y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Vector2i {
    int x = 0, y = 0;

    // Image and render-target sizes are compared as pairs.
    friend bool operator==(const Vector2i&, const Vector2i&) = default;
};

struct Vector3i {
    int x = 0, y = 0, z = 0;
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }

inline void set(Vector3& v, float x, float y, float z) { v = {x, y, z}; }

inline Vector3& operator+=(Vector3& v, const Vector3& other)
{
    v.x += other.x;
    v.y += other.y;
    v.z += other.z;
    return v;
}

inline Vector3& operator*=(Vector3& v, float s)
{
    v.x *= s;
    v.y *= s;
    v.z *= s;
    return v;
}

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

inline float dot(const Vector3& a, const Vector3& b)
{
    const double sum = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    return float(sum);
}

inline Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {float(double(a.y) * b.z - double(a.z) * b.y),
            float(double(a.z) * b.x - double(a.x) * b.z),
            float(double(a.x) * b.y - double(a.y) * b.x)};
}

float length(const Vector3& v);

// Unit length, rounding the squared length, its root and the reciprocal to float on the way.
// A zero vector is not guarded against and gives non-finite components.
void normalizeInPlace(Vector3& v);

// a for t <= 0, b for t >= 1 (both exactly), otherwise a + (b - a) * t per component.
Vector3 lerp(const Vector3& a, const Vector3& b, float t);

// True when every component differs by strictly less than epsilon.
bool approxEqual(const Vector3& a, const Vector3& b);

// Rotates v by angle radians, counter-clockwise when looking down the axis at its origin.
// Only a unit axis gives a true rotation: the axial part is projected with the axis as given.
Vector3 rotateAboutAxis(const Vector3& v, const Vector3& axis, float angle);

} // namespace zf
