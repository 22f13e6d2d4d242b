#pragma once
// The curve behind one component of an operator's field, found through the class's blob
// layout, so that a tool can change a running curve's keys (the sync editor's link does).

#include <cstddef>

namespace zf {

class AnimationOperator;
class Operator;

// The curve that animates component `component` of field `field` (its place in the class's
// blob layout) of `node`; nullptr when that field is not a parameter or the node's own value,
// or is not animated.
AnimationOperator* fieldCurve(Operator& node, std::size_t field, std::size_t component);

} // namespace zf
