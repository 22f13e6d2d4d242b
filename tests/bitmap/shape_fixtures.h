#pragma once
// Random shapes from fixed seeds for the fast-against-plain tables of the shape generators,
// and blob helpers for their loading tests.

#include <climits>
#include <vector>

#include "bitmap/filter_fixtures.h"
#include "bitmap/gradient.h"
#include "bitmap/radial.h"
#include "bitmap/rect.h"
#include "graph/blob_writer.h"

namespace zf::test {

// Mostly inside or near the image (0 to 256 is the full extent), now and then anywhere in
// the int range, where the 32-bit products wrap.
inline int randomCoordinate(Random& r)
{
    if (r.chance(8))
        return r.pick(INT_MIN, INT_MAX);
    return r.pick(-64, 320);
}

inline Vector2i randomPoint(Random& r) { return {randomCoordinate(r), randomCoordinate(r)}; }

// Curves: often the identity or the extremes, where the tables hit 0 and 256.
inline Rgba8 randomCurve(Random& r)
{
    Rgba8 c = r.colour();
    for (int ch = 0; ch < 4; ++ch) {
        const int roll = r.pick(0, 9);
        if (roll < 3)
            c[ch] = 128;
        else if (roll == 3)
            c[ch] = 0;
        else if (roll == 4)
            c[ch] = 255;
    }
    return c;
}

inline RectShape randomRect(Random& r)
{
    RectShape s;
    s.position = randomPoint(r);
    s.size = {r.chance(10) ? r.pick(INT_MIN, INT_MAX) : r.pick(-40, 300), r.pick(-40, 300)};
    s.color = r.colour();
    return s;
}

inline RadialShape randomRadial(Random& r)
{
    RadialShape s;
    s.mode = r.pick(-1, 5);
    s.center = randomPoint(r);
    const int roll = r.pick(0, 9);
    s.radius = roll == 0 ? 0 : roll == 1 ? r.pick(-300, -1) : roll == 2 ? r.pick(1, INT_MAX) : roll == 3 ? r.pick(1, 8) : r.pick(1, 400);
    s.inner = r.colour();
    s.curve = randomCurve(r);
    s.outer = r.colour();
    return s;
}

inline GradientShape randomGradient(Random& r)
{
    GradientShape s;
    s.mode = r.pick(-1, 5);
    s.startPoint = randomPoint(r);
    // Now and then the same point, or one a pixel or two away: a zero or tiny ramp length.
    const int roll = r.pick(0, 9);
    if (roll == 0)
        s.endPoint = s.startPoint;
    else if (roll == 1)
        s.endPoint = {s.startPoint.x + r.pick(-2, 2), s.startPoint.y + r.pick(-2, 2)};
    else
        s.endPoint = randomPoint(r);
    s.startColor = r.colour();
    s.curve = randomCurve(r);
    s.endColor = r.colour();
    return s;
}

// A constant parameter encoding: mode byte 0, then the value.
inline void constantInt(BlobWriter& w, int v)
{
    w.byte(0);
    w.int32(v);
}
inline void constantColour(BlobWriter& w, Rgba8 c)
{
    w.byte(0);
    for (int ch = 0; ch < 4; ++ch)
        w.byte(c[ch]);
}
inline void constantVector(BlobWriter& w, Vector2i v)
{
    w.byte(0);
    w.int32(v.x);
    w.int32(v.y);
}

} // namespace zf::test
