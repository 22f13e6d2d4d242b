#pragma once
// Readable failure messages for the math value types (GoogleTest finds PrintTo by lookup).

#include "math/matrix4.h"
#include "math/vector.h"

#include <ostream>

namespace zf {

inline void PrintTo(const Vector3& v, std::ostream* os)
{
    *os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

inline void PrintTo(const Vector4& v, std::ostream* os)
{
    *os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

inline void PrintTo(const Matrix4& m, std::ostream* os)
{
    *os << "columns";
    for (int c = 0; c < 4; ++c)
        *os << " [" << m.m[4 * c] << ' ' << m.m[4 * c + 1] << ' ' << m.m[4 * c + 2] << ' ' << m.m[4 * c + 3] << ']';
}

} // namespace zf
