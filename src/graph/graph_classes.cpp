/*
 * Enters the graph's value, array and adapter classes in the class registry, each with a sentence
 * on what it yields and a note on the inputs it expects. The registry is passed in, so nothing is
 * registered until registerGraphClasses() is called with it.
 */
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
    // Input i feeds component i of the linked parameter; a component whose input is absent reads
    // 0.
    ZF_REGISTER_CLASS(r, Float2Adapter, "Two floats (its two inputs) as a pair, for a Vector2 parameter linked to it", "two float nodes: x, y");
    ZF_REGISTER_CLASS(r, Noise, "A random level in a range that jumps when the whole part of its input changes", "one float (its whole part picks the level)");
    ZF_REGISTER_CLASS(r, Multiply, "The product of two or more float inputs", "two or more floats");
    // It needs no input because the clip's update hands it the local time directly, through the
    // list that collectLocalTimes() fills.
    ZF_REGISTER_CLASS(r, LocalTime, "The time of the clip it plays in, from the clip's start", "none");
    ZF_REGISTER_CLASS(r, FloatOperator, "A float: a constant, a curve over time, or a link to another float", "none");
    ZF_REGISTER_CLASS(r, Float4Adapter, "Four floats (its four inputs) as a quadruple, for a colour or Vector4 parameter (colours count 0-255)", "four float nodes: x, y, z, w (or r, g, b, a)");
    ZF_REGISTER_CLASS(r, Sub, "Input 0 minus input 1", "two floats");
    ZF_REGISTER_CLASS(r, Sum, "The sum of a run of elements of an array input, typically a band of the spectrum", "one array");
    ZF_REGISTER_CLASS(r, ArrayFFT, "The magnitude spectrum of its array input (the music's samples)", "one array of a power-of-two length");
    ZF_REGISTER_CLASS(r, ArrayConstant, "An array of floats; the one bound to spectrum receives the music's samples", "none");
    ZF_REGISTER_CLASS(r, ArrayFIFO, "A history of its float input, one value recorded per frame", "one float");
    ZF_REGISTER_CLASS(r, Clamp, "Its float input held between a minimum and a maximum", "one float");
    ZF_REGISTER_CLASS(r, SwitchFloat, "One of its float inputs, chosen by a selector", "the floats to choose from");
    // The note names the trigger inputs; execute() also takes a float operator as its last input,
    // the clock, and with fewer than two inputs it resets its value to 0.
    ZF_REGISTER_CLASS(r, MathInterpolator, "Turns trigger events into eased transitions or a spring-like follow over time", "one ArrayInterpolationTrigger or array of ten floats");
    ZF_REGISTER_CLASS(r, Threshold, "1 while its float input is above the threshold, otherwise 0", "one float");
    // Of the ten floats, MathInterpolator reads element 0 as the trigger, 1 as the command, 2 as
    // the base and 6 as the range.
    ZF_REGISTER_CLASS(r, ArrayInterpolationTrigger, "Packs its float input and two ranges into the ten floats a MathInterpolator reads", "one float");
}

} // namespace zf
