#include "bitmap/transform_2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "bitmap/parallel.h"
#include "bitmap/wrapping_math.h"
#include "math/scalar.h"

namespace zf {

Transform2D::Transform2D(int width, int height)
    : BitmapOperator(width, height),
      translate_(addParameter<Vector2IntOperator>("translate", "shift of the sampling point, 1/256 of the image (256 is a whole image)")),
      rotation_(addParameter<IntOperator>("rotation", "turn, 255 units a full turn")),
      zoom_(addParameter<Vector2IntOperator>("zoom", "logarithmic per axis: 256 shows the image once, below repeats it (0: 32 times across), above enlarges it (512: 32 times)", {256, 256})),
      center_(addParameter<Vector2IntOperator>("center", "centre of the turn and the zoom, 1/256 of the image", {128, 128}))
{
}

Transform2DSettings Transform2D::readSettings()
{
    Transform2DSettings s;
    s.translate = translate_->get();
    s.rotation = rotation_->getValue();
    s.zoom = zoom_->get();
    s.center = center_->get();
    return s;
}

void Transform2D::execute()
{
    if (!isDirty())
        return;
    const BitmapOperator* source = filterSource();
    if (!source)
        return;
    transformImage(source->getImage(), readSettings(), image_);
    clearDirty();
}

namespace {

// Each value is evaluated in double and stored as a float, as the fixed-point setup is.
float zoomScale(int zoom) { return static_cast<float>(std::pow(2.0, (1.0 - zoom / 512.0) * 10.0 - 5.0)); }

// One axis of the 16.16 sampling: positions wrap into [0, size) by adding one image extent to
// a negative position and then masking.
struct FixedAxis {
    std::uint32_t extent; // size x 65536, wrapping like 32-bit arithmetic
    std::uint32_t mask;
    int last;             // the last pixel, where blending with the next one stops
    int nextMask;         // size - 1

    explicit FixedAxis(int size)
        : extent(static_cast<std::uint32_t>(size) * 65536u), mask((extent - 1u) | 0xFFFFu), last(size - 1),
          nextMask(size - 1)
    {
    }

    std::uint32_t wrap(int position) const
    {
        std::uint32_t p = static_cast<std::uint32_t>(position);
        if (position < 0)
            p += extent;
        return p & mask;
    }
};

inline int lerp16(int a, int b, int f) { return (a * (65536 - f) + b * f) >> 16; }

// The pixel at the 16.16 position (u, v), blended with its right and lower neighbours.
inline Rgba8 sample(const PixelImage& source, const FixedAxis& ax, const FixedAxis& ay, int u, int v)
{
    const std::uint32_t wu = ax.wrap(u);
    const std::uint32_t wv = ay.wrap(v);
    // Read unsigned: the masks keep the position below size x 65536, also past 32767 pixels.
    const int xi = static_cast<int>(wu >> 16);
    const int yi = static_cast<int>(wv >> 16);
    const int fx = xi == ax.last ? 0 : static_cast<int>(wu & 0xFFFFu);
    const int fy = yi == ay.last ? 0 : static_cast<int>(wv & 0xFFFFu);
    const int xn = (xi + 1) & ax.nextMask;
    const int yn = (yi + 1) & ay.nextMask;
    const Rgba8* top = source.row(yi);
    const Rgba8* bottom = source.row(yn);
    Rgba8 out;
    for (int c = 0; c < 4; ++c) {
        const int upper = lerp16(top[xi][c], top[xn][c], fx);
        const int lower = lerp16(bottom[xi][c], bottom[xn][c], fx);
        out[c] = static_cast<std::uint8_t>(lerp16(upper, lower, fy));
    }
    return out;
}

// Whether scale x rotated offset stays inside the int range for every pixel, so that the
// plain conversion equals the saturating one. A rotated offset is at most |dx| + |dy| (with
// room for its roundings); a distance from the centre that wraps around is smaller than the
// true one measured here.
bool offsetsFitInt(double scale, int cx, int cy, int width, int height)
{
    const double reachX = std::max(std::fabs(0.0 - cx), std::fabs(double(width - 1) - cx));
    const double reachY = std::max(std::fabs(0.0 - cy), std::fabs(double(height - 1) - cy));
    return std::fabs(scale) * ((reachX + reachY) * 1.001 + 1.0) < 2147483647.0;
}

template <bool plainConversion>
int fixedOffset(double scale, float rotated)
{
    const double offset = scale * static_cast<double>(rotated);
    return plainConversion ? static_cast<int>(offset) : truncToInt(offset);
}

} // namespace

void transformImage(const PixelImage& source, const Transform2DSettings& s, PixelImage& out)
{
    const int width = source.width();
    const int height = source.height();
    if (out.empty())
        return;
    const float angle = static_cast<float>(s.rotation * 2.0 * static_cast<double>(pi) / 255.0);
    const double cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
    const double sine = static_cast<float>(std::sin(static_cast<double>(angle)));
    const double scaleU = 65536.0 * static_cast<double>(zoomScale(s.zoom.x));
    const double scaleV = 65536.0 * static_cast<double>(zoomScale(s.zoom.y));
    const int cx = parameterToPixels(s.center.x, width);
    const int cy = parameterToPixels(s.center.y, height);
    const int originU = wrapMul(wrapAdd(parameterToPixels(s.translate.x, width), cx), 65536);
    const int originV = wrapMul(wrapAdd(parameterToPixels(s.translate.y, height), cy), 65536);
    const FixedAxis ax(width);
    const FixedAxis ay(height);

    // The products of a column's distance from the centre are the same on every row.
    std::vector<double> dxCos(width), dxSin(width);
    for (int x = 0; x < width; ++x) {
        const double dx = wrapSub(x, cx);
        dxCos[x] = dx * cosine;
        dxSin[x] = dx * sine;
    }
    auto rows = [&](auto plainConversion, int firstRow, int lastRow) {
        for (int y = firstRow; y < lastRow; ++y) {
            const double dy = wrapSub(y, cy);
            const double dySin = dy * sine;
            const double dyCos = dy * cosine;
            Rgba8* target = out.row(y);
            for (int x = 0; x < width; ++x) {
                // The rotated offsets are rounded to float before the scaling.
                const float rotatedU = static_cast<float>(dxCos[x] - dySin);
                const float rotatedV = static_cast<float>(dxSin[x] + dyCos);
                const int u = wrapAdd(originU, fixedOffset<plainConversion>(scaleU, rotatedU));
                const int v = wrapAdd(originV, fixedOffset<plainConversion>(scaleV, rotatedV));
                target[x] = sample(source, ax, ay, u, v);
            }
        }
    };
    const bool plain = offsetsFitInt(scaleU, cx, cy, width, height) && offsetsFitInt(scaleV, cx, cy, width, height);
    parallelRows(width, height, [&](int firstRow, int lastRow) {
        if (plain)
            rows(std::true_type{}, firstRow, lastRow);
        else
            rows(std::false_type{}, firstRow, lastRow);
    });
}

} // namespace zf
