/*
 * Enters the six spline operator classes in the registry, with a text on what the class does and a
 * text on the inputs it takes.
 */
#include "spline/spline_classes.h"

#include "graph/class_registry.h"
#include "spline/spline_add.h"
#include "spline/spline_cache.h"
#include "spline/spline_line.h"
#include "spline/spline_noise.h"
#include "spline/spline_smooth.h"
#include "spline/spline_transform.h"

namespace zf {

void registerSplineClasses(ClassRegistry& r)
{
    ZF_REGISTER_CLASS(r, SplineNoise, "A B-spline through seeded random control points along a direction", "none");
    ZF_REGISTER_CLASS(r, SplineCache, "Its input spline sampled into a table once, then interpolated", "one spline");
    ZF_REGISTER_CLASS(r, SplineTransform, "Moves, turns and scales a spline", "one spline");
    ZF_REGISTER_CLASS(r, SplineSmooth, "A moving average of its input spline", "one spline");
    // The input texts are descriptions: SplineAdd::evaluate also sums a single input, and gives
    // (0, 0, 0) for none.
    ZF_REGISTER_CLASS(r, SplineAdd, "The sum of its spline inputs, point by point", "two or more splines");
    ZF_REGISTER_CLASS(r, SplineLine, "A straight line: origin plus t times direction", "none");
}

} // namespace zf
