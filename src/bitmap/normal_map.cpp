#include "bitmap/normal_map.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "bitmap/parallel.h"
#include "bitmap/wrapping_math.h"

namespace zf {

NormalMap::NormalMap(int width, int height) : BitmapOperator(width, height), strength_(addParameter<FloatOperator>("strength", "how steep the bumps are", {8})) {}

void NormalMap::execute()
{
    if (!isDirty())
        return;
    const BitmapOperator* source = filterSource();
    if (!source)
        return;
    normalMapImage(source->getImage(), strength_->getValue(), image_);
    clearDirty();
}

namespace {

// The two neighbours a slope is taken between along an axis of n pixels: i and i + 1, both
// wrapped through n - 1, so that the last pixel never counts as a neighbour. Without a second
// pixel both are i itself and the slope is 0.
struct Neighbours {
    std::vector<int> at, next;

    explicit Neighbours(int n) : at(n), next(n)
    {
        for (int i = 0; i < n; ++i) {
            at[i] = n < 2 ? i : i % (n - 1);
            next[i] = n < 2 ? i : (i + 1) % (n - 1);
        }
    }
};

// 1 / |(dx, dy, z)| with the roundings of normalizeInPlace: the squared length, its root and
// the reciprocal are each rounded to float. dx^2 + dy^2 is exact, so only it and z matter.
inline float inverseLength(int dx, int dy, float z)
{
    const float squared = static_cast<float>(static_cast<double>(dx * dx + dy * dy) + static_cast<double>(z) * z);
    const float root = static_cast<float>(std::sqrt(static_cast<double>(squared)));
    return static_cast<float>(1.0 / static_cast<double>(root));
}

// A unit component c as the byte trunc(c x 127 + 128), in double where the product and sum are
// exact. When z is finite and z^2 does not round to 0 in float, every squared length is
// positive, every component finite and within about -1..1, and the plain conversion is exact;
// otherwise (strengths of NaN, infinity, or so large or small that z^2 leaves the float range)
// a flat spot can give 0 x infinity = NaN, and the conversion saturates.
template <bool finite>
std::uint8_t normalByte(float component)
{
    const double v = static_cast<double>(component) * 127.0 + 128.0;
    return finite ? static_cast<std::uint8_t>(static_cast<int>(v)) : truncToByte(v);
}

void fillFlat(const PixelImage& heights, PixelImage& out)
{
    for (std::size_t i = 0; i < out.pixelCount(); ++i)
        out.pixels()[i] = Rgba8{128, 128, 255, heights.pixels()[i].r};
}

} // namespace

void normalMapImage(const PixelImage& heights, float strength, PixelImage& out)
{
    if (out.empty())
        return;
    if (strength == 0) {
        fillFlat(heights, out);
        return;
    }
    const float z = 256.0f / strength;
    const int width = heights.width();
    const Neighbours columns(width);
    const Neighbours rows(heights.height());
    auto normals = [&](auto finite, int firstRow, int lastRow) {
        for (int y = firstRow; y < lastRow; ++y) {
            const Rgba8* row = heights.row(y);
            const Rgba8* rowAt = heights.row(rows.at[y]);
            const Rgba8* rowNext = heights.row(rows.next[y]);
            Rgba8* target = out.row(y);
            for (int x = 0; x < width; ++x) {
                const int dx = row[columns.at[x]].r - row[columns.next[x]].r;
                const int dy = rowNext[x].r - rowAt[x].r;
                const float k = inverseLength(dx, dy, z);
                // Facing down when z is negative: the normal is turned around.
                const float sign = z < 0 ? -1.0f : 1.0f;
                const float nx = sign * (static_cast<float>(dx) * k);
                const float ny = sign * (static_cast<float>(dy) * k);
                const float nz = sign * (z * k);
                target[x] = Rgba8{normalByte<finite>(nx), normalByte<finite>(ny), normalByte<finite>(nz), row[x].r};
            }
        }
    };
    const bool finite = std::isfinite(z) && static_cast<float>(static_cast<double>(z) * z) > 0;
    parallelRows(width, heights.height(), [&](int firstRow, int lastRow) {
        if (finite)
            normals(std::true_type{}, firstRow, lastRow);
        else
            normals(std::false_type{}, firstRow, lastRow);
    });
}

} // namespace zf
