#pragma once
// Shared pieces of the mesh tests: a mesh source with a settable mesh, quick builders for
// primitives, parameter access by position, and readable vertex printing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "graph/basic_operator.h"
#include "math/math_printers.h"
#include "mesh/mesh_operator.h"

namespace zf::test {

// A mesh operator whose mesh the test sets; counts its executes to show who pulled it.
class SourceMesh : public MeshOperator {
public:
    int getTypeId() const override { return 998; }
    void execute() override
    {
        if (!isDirty())
            return;
        ++executes;
        clearDirty();
    }
    // Replaces the mesh and invalidates, as a changed generator would.
    void setMesh(const Mesh& m)
    {
        mesh_ = m;
        invalidate();
    }
    Mesh& edit() { return mesh_; }

    int executes = 0;
};

inline MeshVertex vertexAt(Vector3 position, Vector2 uv = {0, 0}, Vector3 normal = {0, 0, 1})
{
    MeshVertex v = defaultVertex();
    v.position = position;
    v.uv0 = uv;
    v.normal = normal;
    return v;
}

inline void addPrimitive(Mesh& mesh, std::initializer_list<Vector3> corners)
{
    for (const Vector3& p : corners)
        mesh.vertices.push_back(vertexAt(p));
}

// Parameter i of op, which must be of class P.
template <class P>
P& param(Operator& op, std::size_t i)
{
    P* p = dynamic_cast<P*>(op.parameter(i));
    if (!p)
        ADD_FAILURE() << "parameter " << i << " is of another class";
    return *p;
}

inline bool bitwiseEqual(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every component equal (as floats compare: 0 equals -0).
inline testing::AssertionResult sameVector(const Vector3& actual, const Vector3& expected)
{
    if (actual.x == expected.x && actual.y == expected.y && actual.z == expected.z)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not "
                                       << testing::PrintToString(expected);
}

inline testing::AssertionResult sameVector(const Vector2& actual, const Vector2& expected)
{
    return sameVector(Vector3{actual.x, actual.y, 0}, Vector3{expected.x, expected.y, 0});
}

inline testing::AssertionResult nearVector(const Vector3& actual, const Vector3& expected, double tolerance)
{
    const bool near = std::fabs(double(actual.x) - expected.x) <= tolerance &&
                      std::fabs(double(actual.y) - expected.y) <= tolerance &&
                      std::fabs(double(actual.z) - expected.z) <= tolerance;
    if (near)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not within " << tolerance << " of "
                                       << testing::PrintToString(expected);
}

} // namespace zf::test
