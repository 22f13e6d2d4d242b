#pragma once
// 4 x 4 float matrices in the order OpenGL's glLoadMatrixf takes them: column-major, so the
// element in row r, column c is m[4c + r] and the translation sits in m[12], m[13], m[14].
// Points are column vectors multiplied on the right (p' = M x p).
//
// Every element is accumulated in double and rounded to float once, when it is stored.

#include "math/vector.h"

namespace zf {

struct Matrix4 {
    float m[16] = {};
};

constexpr Matrix4 identity()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

// Writes v onto the first three diagonal elements and leaves everything else alone.
void setScaleDiagonal(Matrix4& m, const Vector3& v);

Matrix4 multiply(const Matrix4& a, const Matrix4& b);

// m x (p, 1), keeping x, y, z: no perspective divide.
Vector3 transformPoint(const Matrix4& m, const Vector3& p);
Vector4 transformVector4(const Matrix4& m, const Vector4& v);

void transposeInPlace(Matrix4& m);
void addInPlace(Matrix4& m, const Matrix4& other);
Matrix4 scaled(const Matrix4& m, float s);

// Inverse of a rotation plus translation. Only valid for such matrices; the bottom row is kept.
void rigidInverseInPlace(Matrix4& m);

// The inverse of any invertible matrix, by Gauss-Jordan elimination in double; false (and
// `out` untouched) when the matrix is singular. For a rotation plus translation it agrees
// with rigidInverseInPlace.
bool invert(const Matrix4& m, Matrix4& out);

// The matrix S with S x w = v x w (cross product) for the x, y, z part.
Matrix4 crossProductMatrix(const Vector3& v);

// Rz(angles.z) x Ry(angles.y) x Rx(angles.x), in radians: rotates about x first, then y, then z.
Matrix4 rotationFromEuler(const Vector3& angles);

// Translation x Euler rotation x scale: a point is scaled first and translated last.
Matrix4 compose(const Vector3& translation, const Vector3& angles, const Vector3& scale);

// T(translation) T(pivot) R(rotation) T(-pivot) T(pivot) S(scale) T(-pivot), multiplied left
// to right with every product rounded to float: a point is scaled about the pivot, rotated
// about it, then translated.
Matrix4 transformAboutPivot(const Vector3& translation, const Vector3& rotation, const Vector3& scale,
                            const Vector3& pivot);

} // namespace zf
