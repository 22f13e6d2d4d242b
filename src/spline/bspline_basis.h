#pragma once
// The B-spline basis of the noise spline: Cox–de Boor over a knot vector, with each quotient
// rounded to float and each basis value stored as float.

#include <vector>

namespace zf {

// Fills weights[i] = N(i, degree, t) for i in [0, count). `knots` must hold at least
// count + degree + 1 values and degree must not be negative. `weights` doubles as the
// working row, so a caller that keeps it avoids an allocation per call.
void bsplineBasisRow(const std::vector<float>& knots, int count, int degree, float t,
                     std::vector<float>& weights);

} // namespace zf
