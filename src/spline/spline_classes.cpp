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
    ZF_REGISTER_CLASS(r, SplineNoise);
    ZF_REGISTER_CLASS(r, SplineCache);
    ZF_REGISTER_CLASS(r, SplineTransform);
    ZF_REGISTER_CLASS(r, SplineSmooth);
    ZF_REGISTER_CLASS(r, SplineAdd);
    ZF_REGISTER_CLASS(r, SplineLine);
}

} // namespace zf
