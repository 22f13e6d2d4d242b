#include "bitmap/radial.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bitmap/composite.h"
#include "bitmap/parallel.h"
#include "bitmap/shape_composite.h"
#include "bitmap/shape_ramp.h"
#include "bitmap/shape_thresholds.h"
#include "bitmap/wrapping_math.h"
#include "math/scalar.h"

namespace zf {

namespace {

// A pixel's generated colour as a key into a small table: ramp colours 0 to 255, then a colour
// with alpha 0, then the outer colour exactly.
constexpr int keyTransparent = 256;
constexpr int keyOuter = 257;
constexpr int keyCount = 258;

// A ramp index from a quotient: truncated, and 0 when the division had no finite result.
int rampIndex(double q) { return std::isfinite(q) ? truncToInt(q) : 0; }

struct RadialRule {
    int mode;
    int radius;

    // The key of a pixel at this squared distance from the centre. The distance is the float
    // root of the sum rounded to float; the comparison and the quotients are in double.
    int keyOf(double squaredDistance) const
    {
        const double d = std::sqrt(static_cast<float>(squaredDistance));
        const double r = radius;
        if (d <= r)
            return (mode == 0 || mode == 2 || mode == 3) ? rampIndex(d * 255.0 / r) & 255 : keyTransparent;
        switch (mode) {
        case 0: return keyTransparent;
        case 1: return rampIndex(std::min(d - r, r) * 255.0 / r) & 255;
        case 2: return keyOuter;
        default: return mirroredIndex(rampIndex(d * 255.0 / r));
        }
    }

    // For a positive radius, a nondecreasing number from which keyOf follows: the ramp index
    // inside the radius (0 to 255), 256 plus the outside index beyond it.
    std::int64_t stepOf(std::int64_t squaredDistance) const
    {
        const double d = std::sqrt(static_cast<float>(squaredDistance));
        const double r = radius;
        if (d <= r)
            return truncToInt(d * 255.0 / r);
        if (mode == 1)
            return 256 + truncToInt(std::min(d - r, r) * 255.0 / r);
        if (mode == 0 || mode == 2)
            return 256;
        return 256 + std::int64_t{truncToInt(d * 255.0 / r)};
    }

    int keyOfStep(std::int64_t step) const
    {
        if (step < 256)
            return (mode == 0 || mode == 2 || mode == 3) ? static_cast<int>(step) : keyTransparent;
        switch (mode) {
        case 0: return keyTransparent;
        case 1: return static_cast<int>(step - 256) & 255;
        case 2: return keyOuter;
        default: return mirroredIndex(static_cast<int>(step - 256));
        }
    }
};

// The smallest and largest |x - c| for x in [0, extent).
struct AbsRange {
    std::int64_t lo, hi;
};
AbsRange absRange(std::int64_t c, int extent)
{
    const std::int64_t first = 0 - c, last = extent - 1 - c;
    const std::int64_t hi = std::max(std::abs(first), std::abs(last));
    const std::int64_t lo = (first <= 0 && last >= 0) ? 0 : std::min(std::abs(first), std::abs(last));
    return {lo, hi};
}

// Beyond this distance from the centre squared distances leave the exact integer range the
// step search works in; such shapes take the direct path.
constexpr std::int64_t maxStepDistance = std::int64_t{1} << 20;

class RadialPainter {
public:
    RadialPainter(const RadialShape& shape, const PixelImage* under, PixelImage& out)
        : rule_{shape.mode, shape.radius}, under_(under), out_(out)
    {
        const RampColours ramp = buildRamp(buildCurveTables(shape.curve), shape.inner, shape.outer);
        std::copy(ramp.begin(), ramp.end(), colours_.begin());
        colours_[keyTransparent] = transparentBlack;
        colours_[keyOuter] = shape.outer;
        // Over transparent black the result depends on the generated colour alone.
        if (!under_)
            for (Rgba8& c : colours_)
                c = compositeOver(c, transparentBlack);
        cx_ = parameterToPixels(shape.center.x, out.width());
        cy_ = parameterToPixels(shape.center.y, out.height());
        useSteps_ = buildSteps();
    }

    void paint()
    {
        parallelRows(out_.width(), out_.height(), [&](int firstRow, int lastRow) {
            std::vector<Rgba8> byDistance(static_cast<std::size_t>(out_.width()));
            for (int y = firstRow; y < lastRow; ++y)
                paintRow(y, byDistance);
        });
    }

private:
    bool buildSteps()
    {
        const int w = out_.width(), h = out_.height();
        if (rule_.radius <= 0 || std::abs(std::int64_t{cx_}) > maxStepDistance ||
            std::abs(std::int64_t{cy_}) > maxStepDistance)
            return false;
        // Each step costs a few exact evaluations to find and a comparison per pixel that
        // passes it; past this many the direct evaluation is cheaper.
        const std::int64_t maxRise = std::min<std::int64_t>(4 * (std::int64_t{w} + h), std::int64_t{w} * h / 8);
        const AbsRange ax = absRange(cx_, w), ay = absRange(cy_, h);
        return steps_.build([&](std::int64_t n) { return rule_.stepOf(n); }, ax.lo * ax.lo + ay.lo * ay.lo,
                            ax.hi * ax.hi + ay.hi * ay.hi, maxRise);
    }

    // The colours of the row by distance |x - cx| from the centre column, then the pixels.
    void paintRow(int y, std::vector<Rgba8>& byDistance)
    {
        const AbsRange ax = absRange(cx_, out_.width());
        const std::int64_t dy = std::int64_t{y} - cy_;
        const std::size_t count = static_cast<std::size_t>(ax.hi - ax.lo + 1);
        if (useSteps_) {
            StepCursor cursor(steps_, ax.lo * ax.lo + dy * dy);
            for (std::size_t i = 0; i < count; ++i) {
                const std::int64_t a = ax.lo + static_cast<std::int64_t>(i);
                byDistance[i] = colours_[rule_.keyOfStep(cursor.valueAt(a * a + dy * dy))];
            }
        } else {
            const double dy2 = static_cast<double>(dy) * static_cast<double>(dy);
            for (std::size_t i = 0; i < count; ++i) {
                const double a = static_cast<double>(ax.lo + static_cast<std::int64_t>(i));
                byDistance[i] = colours_[rule_.keyOf(a * a + dy2)];
            }
        }
        Rgba8* row = out_.row(y);
        const int w = out_.width();
        if (!under_) {
            for (int x = 0; x < w; ++x)
                row[x] = byDistance[static_cast<std::size_t>(std::abs(std::int64_t{x} - cx_) - ax.lo)];
            return;
        }
        const Rgba8* s = under_->row(y);
        for (int x = 0; x < w; ++x)
            row[x] = compositeOverFast(byDistance[static_cast<std::size_t>(std::abs(std::int64_t{x} - cx_) - ax.lo)], s[x]);
    }

    RadialRule rule_;
    const PixelImage* under_;
    PixelImage& out_;
    std::array<Rgba8, keyCount> colours_;
    int cx_, cy_;
    StepThresholds steps_;
    bool useSteps_;
};

} // namespace

void drawRadial(const RadialShape& shape, const PixelImage* under, PixelImage& out)
{
    if (out.empty())
        return;
    RadialPainter(shape, under, out).paint();
}

Radial::Radial(int width, int height) : BitmapOperator(width, height)
{
    mode_ = addParameter<IntOperator>("mode", radialModeNames, "where the ramp is drawn: inside, in a ring outside, or inside with the outer colour around");
    center_ = addParameter<Vector2IntOperator>("center", "centre, 1/256 of the image", {128, 128});
    radius_ = addParameter<IntOperator>("radius", "radius in pixels", {128});
    innerColor_ = addParameter<ColorOperator>("innerColor", "colour at the centre", {255, 255, 255, 255});
    curve_ = addParameter<ColorOperator>("curve", "four exponents (one a channel, 128 straight) that bend the ramp", {128, 128, 128, 128});
    outerColor_ = addParameter<ColorOperator>("outerColor", "colour at the radius", {0, 0, 0, 0});
}

RadialShape Radial::readShape()
{
    RadialShape s;
    s.mode = mode_->getValue();
    s.center = center_->get();
    s.radius = radius_->getValue();
    s.inner = Rgba8::fromArray(innerColor_->getColor());
    s.curve = Rgba8::fromArray(curve_->getColor());
    s.outer = Rgba8::fromArray(outerColor_->getColor());
    return s;
}

void Radial::execute()
{
    if (!isDirty())
        return;
    const BitmapOperator* input = pull<BitmapOperator>(0);
    fitImageSize();
    drawRadial(readShape(), input ? &input->getImage() : nullptr, image_);
    clearDirty();
}

} // namespace zf
