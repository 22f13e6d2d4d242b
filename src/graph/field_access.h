#pragma once
// The operators behind an operator's field, found through the class's blob layout, so that a
// tool can change a running graph: a curve's keys (the sync editor's link), a constant (the
// studio's hand edits).

#include <cstddef>
#include <cstdint>
#include <span>

namespace zf {

class AnimationOperator;
class Operator;

// The curve that animates component `component` of field `field` (its place in the class's
// blob layout) of `node`; nullptr when that field is not a parameter or the node's own value,
// or is not animated.
AnimationOperator* fieldCurve(Operator& node, std::size_t field, std::size_t component);

// Sets field `field` of `node` to a constant given as a blob stores it: per component a fixed24
// step count for a float, the number for an integer (a colour's channel 0 to 255). Each
// component's operator takes the value and invalidates what depends on it. Answers false
// (and changes nothing) when the field is not a parameter or the node's own value, or the
// count does not match its components.
bool setFieldConstant(Operator& node, std::size_t field, std::span<const std::int32_t> numbers);

} // namespace zf
