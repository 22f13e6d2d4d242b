#include "graph/array_constant.h"
#include "graph/array_fft.h"
#include "graph/array_fifo.h"
#include "graph/array_interpolation_trigger.h"
#include "graph/clamp.h"
#include "graph/class_registry.h"
#include "graph/float_adapters.h"
#include "graph/float_operator.h"
#include "graph/math_interpolator.h"
#include "graph/multiply.h"
#include "graph/noise_operator.h"
#include "graph/sub.h"
#include "graph/sum.h"
#include "graph/switch_float.h"
#include "graph/threshold.h"
#include "graph/time_driver.h"

namespace zf {

void registerGraphClasses(ClassRegistry& r)
{
    ZF_REGISTER_CLASS(r, Float2Adapter);
    ZF_REGISTER_CLASS(r, Noise);
    ZF_REGISTER_CLASS(r, Multiply);
    ZF_REGISTER_CLASS(r, LocalTime);
    ZF_REGISTER_CLASS(r, FloatOperator);
    ZF_REGISTER_CLASS(r, Float4Adapter);
    ZF_REGISTER_CLASS(r, Sub);
    ZF_REGISTER_CLASS(r, Sum);
    ZF_REGISTER_CLASS(r, ArrayFFT);
    ZF_REGISTER_CLASS(r, ArrayConstant);
    ZF_REGISTER_CLASS(r, ArrayFIFO);
    ZF_REGISTER_CLASS(r, Clamp);
    ZF_REGISTER_CLASS(r, SwitchFloat);
    ZF_REGISTER_CLASS(r, MathInterpolator);
    ZF_REGISTER_CLASS(r, Threshold);
    ZF_REGISTER_CLASS(r, ArrayInterpolationTrigger);
}

} // namespace zf
