#pragma once
// The studio's picture keeps the demo's aspect exactly: the largest size of the demo's shape
// (width and height reduced by their common divisor) that fits the free area.

#include "math/vector.h"

namespace zf {

// The size to draw a demo of `demo` pixels at within `area`; {0, 0} when nothing fits.
Vector2i fitPicture(Vector2i area, Vector2i demo);

} // namespace zf
