/*
 * Builds, multiplies and inverts the column-major matrices that place objects. The small builders
 * start from identity and overwrite the few elements they need; compose and transformAboutPivot
 * chain them with multiply, where the rightmost factor acts on a point first. Functions ending in
 * InPlace alter their argument, while the others return a new matrix or, for invert, fill one.
 * Since each product is rounded to float, regrouping a chain can change the last bits of the
 * result.
 */
#include "math/matrix4.h"

#include <cmath>
#include <utility>

namespace zf {

namespace {

float element(const Matrix4& m, int row, int column) { return m.m[4 * column + row]; }

// Sine and cosine are taken in double and stored as float, like every matrix element.
Matrix4 rotationX(float angle)
{
    // m[5] and m[6] are the second column, the image of the y axis: a positive angle turns y
    // towards z.
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    Matrix4 r = identity();
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

Matrix4 rotationY(float angle)
{
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    Matrix4 r = identity();
    r.m[0] = c;
    // The minus sign sits below the diagonal here, unlike in the x and z rotations, because a
    // positive angle turns z towards x.
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

Matrix4 rotationZ(float angle)
{
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    Matrix4 r = identity();
    r.m[0] = c;
    // m[0] and m[1] are the image of the x axis, so a positive angle turns x towards y.
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

Matrix4 translationMatrix(const Vector3& t)
{
    Matrix4 r = identity();
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

} // namespace

void setScaleDiagonal(Matrix4& m, const Vector3& v)
{
    // This replaces the diagonal and does not multiply by it, so it yields a scaling only on a
    // matrix such as identity; compose applies the scale through multiply.
    m.m[0] = v.x;
    m.m[5] = v.y;
    m.m[10] = v.z;
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b)
{
    // The result is built apart from the inputs, so m = multiply(m, x) works.
    Matrix4 product;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += double(element(a, row, k)) * element(b, k, column);
            product.m[4 * column + row] = float(sum);
        }
    }
    return product;
}

Vector3 transformPoint(const Matrix4& m, const Vector3& p)
{
    // With w = 1 the fourth column is added in full, which is what applies the translation.
    const Vector4 h = transformVector4(m, {p.x, p.y, p.z, 1});
    return {h.x, h.y, h.z};
}

Vector4 transformVector4(const Matrix4& m, const Vector4& v)
{
    float out[4];
    for (int row = 0; row < 4; ++row) {
        const double sum = double(element(m, row, 0)) * v.x + double(element(m, row, 1)) * v.y +
                           double(element(m, row, 2)) * v.z + double(element(m, row, 3)) * v.w;
        out[row] = float(sum);
    }
    return {out[0], out[1], out[2], out[3]};
}

void transposeInPlace(Matrix4& m)
{
    // Element (r, c) lies at 4c + r and its mirror at 4r + c, so row 1, column 0 swaps m[1] with
    // m[4]. The six pairs cover everything off the diagonal.
    std::swap(m.m[1], m.m[4]);
    std::swap(m.m[2], m.m[8]);
    std::swap(m.m[3], m.m[12]);
    std::swap(m.m[6], m.m[9]);
    std::swap(m.m[7], m.m[13]);
    std::swap(m.m[11], m.m[14]);
}

void addInPlace(Matrix4& m, const Matrix4& other)
{
    for (int i = 0; i < 16; ++i)
        m.m[i] += other.m[i];
}

Matrix4 scaled(const Matrix4& m, float s)
{
    Matrix4 r;
    // m[15] is scaled as well: identity times 2 ends in 2, not 1, so transformVector4 then returns
    // a doubled w.
    for (int i = 0; i < 16; ++i)
        r.m[i] = m.m[i] * s;
    return r;
}

void rigidInverseInPlace(Matrix4& m)
{
    // The inverse of a rotation is its transpose ...
    std::swap(m.m[1], m.m[4]);
    std::swap(m.m[2], m.m[8]);
    std::swap(m.m[6], m.m[9]);

    // ... and the translation must undo the old one in the rotated frame: -(R' x t).
    const double tx = m.m[12], ty = m.m[13], tz = m.m[14];
    // element() must already see the transposed rotation here. For a quarter turn about z with
    // translation (1, 0, 0), R' x t is (0, -1, 0), so the new translation is (0, 1, 0).
    for (int row = 0; row < 3; ++row) {
        const double moved = element(m, row, 0) * tx + element(m, row, 1) * ty + element(m, row, 2) * tz;
        m.m[12 + row] = float(-moved);
    }
}

bool invert(const Matrix4& m, Matrix4& out)
{
    // Rows of [m | I], reduced to [I | inverse] with partial pivoting.
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            a[row][column] = element(m, row, column);
            a[row][column + 4] = row == column ? 1.0 : 0.0;
        }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        // Takes the largest magnitude at or below the diagonal, which limits rounding error: for
        // 0, -4, 2, 0 in the first column, row 1 is chosen.
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
                pivot = row;
        if (a[pivot][column] == 0.0 || !std::isfinite(a[pivot][column]))
            return false;
        // Whole rows of eight are exchanged, so the right half records the swap too.
        std::swap(a[pivot], a[column]);
        // Taken before the loop, which turns the diagonal element itself into 1.
        const double scale = 1.0 / a[column][column];
        for (double& x : a[column])
            x *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column)
                continue;
            // Copied first, because the loop clears a[row][column] when k reaches column.
            const double factor = a[row][column];
            for (int k = 0; k < 8; ++k)
                a[row][k] -= factor * a[column][k];
        }
    }
    // `out` is written only now, from the working copy, so it stays untouched on failure and may
    // be the same object as `m`.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.m[4 * column + row] = float(a[row][column + 4]);
    return true;
}

Matrix4 crossProductMatrix(const Vector3& v)
{
    // The list runs column by column: the first, (0, v.z, -v.y), is v x (1, 0, 0).
    return {{0, v.z, -v.y, 0, -v.z, 0, v.x, 0, v.y, -v.x, 0, 0, 0, 0, 0, 1}};
}

Matrix4 rotationFromEuler(const Vector3& angles)
{
    const Matrix4 zy = multiply(rotationZ(angles.z), rotationY(angles.y));
    return multiply(zy, rotationX(angles.x));
}

Matrix4 compose(const Vector3& translation, const Vector3& angles, const Vector3& scale)
{
    Matrix4 scaling = identity();
    setScaleDiagonal(scaling, scale);
    // With scale 2, a quarter turn about z and translation (5, 0, 0), the point (1, 0, 0) goes to
    // (2, 0, 0), (0, 2, 0) and then (5, 2, 0).
    const Matrix4 placed = multiply(translationMatrix(translation), rotationFromEuler(angles));
    return multiply(placed, scaling);
}

Matrix4 transformAboutPivot(const Vector3& translation, const Vector3& rotation, const Vector3& scale,
                            const Vector3& pivot)
{
    const Matrix4 toPivot = translationMatrix(pivot);
    // The pivot matrix is a pure translation, so the rigid inverse merely negates it.
    Matrix4 fromPivot = toPivot;
    rigidInverseInPlace(fromPivot);
    // The inner T(-pivot) T(pivot) cancels in exact arithmetic but takes part in the rounding.
    Matrix4 m = multiply(translationMatrix(translation), toPivot);
    m = multiply(m, rotationFromEuler(rotation));
    m = multiply(m, fromPivot);
    m = multiply(m, toPivot);
    Matrix4 scaling = identity();
    setScaleDiagonal(scaling, scale);
    m = multiply(m, scaling);
    return multiply(m, fromPivot);
}

} // namespace zf
