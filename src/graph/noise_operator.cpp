/*
 * Turns the truncated float input and the seed into one lattice level, then maps that level
 * linearly onto the range.
 */
#include "graph/noise_operator.h"

#include "math/noise.h"
#include "math/scalar.h"

namespace zf {

Noise::Noise()
    : range_(addParameter<Vector2FloatOperator>("range", "lowest and highest level", {0, 1})), seed_(addParameter<IntOperator>("seed", "starts the random sequence"))
{
}

void Noise::execute()
{
    if (!isDirty())
        return;
    if (inputs.size() == 1) {
        // Truncated toward zero, so -0.5 and 0.5 share a level; NaN counts as 0.
        const int x = truncToInt(floatValueOf(inputs[0]));
        const int seed = seed_->getValue();
        const double level = latticeNoise1(seed, x);
        const Vector2 range = range_->get();
        const double low = range.x;
        const double high = range.y;
        // A level of 0.25 with range (2, 6) gives 2 + 4 * 0.25 = 3; a range whose y lies below x
        // simply runs downward.
        value_ = static_cast<float>(low + (high - low) * level);
    }
    clearDirty();
}

} // namespace zf
