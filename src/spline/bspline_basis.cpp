#include "spline/bspline_basis.h"

namespace zf {

namespace {

// N(i, k) from N(i, k - 1) ("lower") and N(i + 1, k - 1) ("upper").
float blend(const float* knots, int i, int k, float t, float lower, float upper)
{
    const float rising = float((double(t) - knots[i]) / (double(knots[i + k]) - knots[i]));
    const float falling =
        float((double(knots[i + k + 1]) - t) / (double(knots[i + k + 1]) - knots[i + 1]));
    return float(double(lower) * rising + double(upper) * falling);
}

} // namespace

void bsplineBasisRow(const std::vector<float>& knots, int count, int degree, float t,
                     std::vector<float>& weights)
{
    // The recursion reaches each N(j, k) along many paths (2^degree leaves per weight).
    // Computing every value once, level by level, gives the same floats without the
    // repeated work and without recursion. Level k needs N(i, k) for i < width - k.
    const int width = count + degree;
    weights.resize(width);
    for (int i = 0; i < width; ++i)
        weights[i] = (knots[i] <= t && t < knots[i + 1]) ? 1.0f : 0.0f;

    // In place: N(i, k) overwrites N(i, k - 1) after N(i - 1, k) has used it, and it reads
    // N(i + 1, k - 1), which is overwritten only later in the same pass.
    for (int k = 1; k <= degree; ++k)
        for (int i = 0; i < width - k; ++i)
            weights[i] = blend(knots.data(), i, k, t, weights[i], weights[i + 1]);
    weights.resize(count);
}

} // namespace zf
