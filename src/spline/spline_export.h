#pragma once
// Points of a spline as CSV text, for looking at a curve outside the demo.

#include <ostream>

#include "spline/spline_operator.h"

namespace zf {

// Writes the header "t,x,y,z", then one line per sample. Sample i of n is taken at
// i / (n - 1) x (to - from) + from, the spacing the wire deform uses for its rows, so the
// first is at `from` and the last at `to` (to may be below from). One sample is taken at
// `from`; a count of 0 or less writes the header only. Numbers have 9 significant digits,
// enough to give back the exact float. The spline is brought up to date first.
void writeSplineSamplesCsv(SplineOperator& spline, float from, float to, int samples, std::ostream& out);

} // namespace zf
