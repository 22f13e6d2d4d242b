#include "math/vector.h"

#include "math/scalar.h"

#include <cmath>

namespace zf {

float length(const Vector3& v)
{
    const double squared = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
    return float(std::sqrt(squared));
}

void normalizeInPlace(Vector3& v)
{
    // The sum, the root and k are each rounded to float on purpose: generated geometry is
    // reproduced to the bit, and it depends on exactly these roundings.
    const float squared = float(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    const float root = float(std::sqrt(double(squared)));
    const float k = float(1.0 / double(root));
    v *= k;
}

namespace {

float lerpComponent(float a, float b, float t)
{
    const float difference = b - a;
    const float step = difference * t;
    return a + step;
}

} // namespace

Vector3 lerp(const Vector3& a, const Vector3& b, float t)
{
    // The ends are returned as they are: a + (b - a) * 1 need not round back to b.
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return {lerpComponent(a.x, b.x, t), lerpComponent(a.y, b.y, t), lerpComponent(a.z, b.z, t)};
}

bool approxEqual(const Vector3& a, const Vector3& b)
{
    return std::fabs(double(a.x) - b.x) < epsilon && std::fabs(double(a.y) - b.y) < epsilon &&
           std::fabs(double(a.z) - b.z) < epsilon;
}

Vector3 rotateAboutAxis(const Vector3& v, const Vector3& axis, float angle)
{
    const Vector3 unitAxis = axis * float(1.0 / double(length(axis)));
    // The axial part projects onto the axis as passed in, not onto the unit axis. The spline
    // deform vertex program does the same, and the two must agree, so this stays as it is.
    const Vector3 axial = unitAxis * dot(v, axis);
    const Vector3 radial = v - axial;
    const float radialLength = length(radial);
    if (radialLength < epsilon)
        return v;

    Vector3 tangent = cross(axis, radial);
    normalizeInPlace(tangent);

    const Vector3 radialUnit = radial * float(1.0 / double(radialLength));
    const float along = float(double(radialLength) * std::cos(double(angle)));
    const float across = float(double(radialLength) * std::sin(double(angle)));
    return axial + radialUnit * along + tangent * across;
}

} // namespace zf
