#pragma once
// The two walks that build a clip's receiver lists. Both append duplicates when an operator
// is reachable along several paths; receivers only take a time value, so that is harmless.

#include <vector>

namespace zf {

class Operator;
class FloatOperator;

// From `op` through parameters only (not inputs): for each operator whose single input is an
// animation curve, appends that curve's time driver.
void collectAnimationDrivers(Operator* op, std::vector<FloatOperator*>& drivers);

// From `op` through parameters, then inputs: appends every LocalTime.
void collectLocalTimes(Operator* op, std::vector<FloatOperator*>& localTimes);

} // namespace zf
