#pragma once
// The walks over the graph: where a change goes, and the two that build a clip's receiver lists. Both append duplicates when an operator
// is reachable along several paths; receivers only take a time value, so that is harmless.

#include <vector>

namespace zf {

class Operator;
class FloatOperator;

// The operators one step of `op`'s invalidate() reaches: its outputs, and for a set of float
// adapters the adapters it holds (which carry its values to the linked components).
std::vector<Operator*> changeReceivers(Operator& op);

// The operators `op` takes its values from, in walk order: its parameters, its inputs, and for
// one component of a set of float adapters the set itself (whose inputs hold the values).
std::vector<Operator*> valueSources(Operator& op);

// From `op` through parameters only (not inputs): for each operator whose single input is an
// animation curve, appends that curve's time driver.
void collectAnimationDrivers(Operator* op, std::vector<FloatOperator*>& drivers);

// From `op` through its value sources: appends every LocalTime.
void collectLocalTimes(Operator* op, std::vector<FloatOperator*>& localTimes);

} // namespace zf
