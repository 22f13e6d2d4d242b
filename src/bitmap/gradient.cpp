/*
 * Draws a linear colour ramp by turning each pixel into a whole step along the line between two
 * points and looking that step up in a colour table. drawGradient builds a painter whose
 * constructor does the setup: the line in pixels, the step rule, the colours and, where it pays,
 * the thresholds at which the step changes. Painting only reads that state, so rows can run in
 * parallel. The operator pulls its input, sizes its image, reads its parameters into a
 * GradientShape and passes all three on.
 */
#include "bitmap/gradient.h"

#include <algorithm>
#include <cmath>

#include "bitmap/composite.h"
#include "bitmap/parallel.h"
#include "bitmap/shape_composite.h"
#include "bitmap/shape_ramp.h"
#include "bitmap/shape_thresholds.h"
#include "bitmap/wrapping_math.h"
#include "math/scalar.h"

namespace zf {

namespace {

// A pixel's position along the ramp, before the mode turns it into a colour: v, or for the
// clamping modes v limited to -1 (before the start) to 256 (past the end). A division without
// a finite result counts as a clamped 0 (or a plain 0 in mode 3).
constexpr std::int64_t beforeStart = -1;
constexpr std::int64_t pastEnd = 256;

struct GradientRule {
    int mode;
    float length;

    // The projection is rounded to float, the index is taken in double.
    std::int64_t stepOf(double dot) const
    {
        // dot / length is the distance along the line in pixels, and q scales it so that the start
        // point gives 0 and the end point 255. With a line of (0, 256), a pixel 64 rows below the
        // start has dot 16384, p 64 and q 63.75.
        const float p = static_cast<float>(dot / length);
        const double q = static_cast<double>(p) * 255.0 / length;
        // When both points fall on the same pixel, dot and length are 0 and 0 / 0 is NaN, so the
        // whole image gets this one step.
        if (!std::isfinite(q))
            return mode == 3 ? 0 : beforeStart;
        const std::int64_t v = truncToInt(q);
        return mode == 3 ? v : std::clamp(v, beforeStart, pastEnd);
    }

    // Where the generated colour of a step sits in the colour table.
    std::size_t slotOf(std::int64_t step) const
    {
        // Mode 3 repeats every 512 steps, and the mask also wraps negative steps: -1 goes to slot
        // 511. The other modes shift -1..256 up to slots 0..257.
        return mode == 3 ? static_cast<std::size_t>(step & 511) : static_cast<std::size_t>(step + 1);
    }
};

// Beyond this the projections leave the exact integer range the step search works in; such
// shapes take the direct path.
constexpr std::int64_t maxStepCoordinate = std::int64_t{1} << 20;

class GradientPainter {
public:
    GradientPainter(const GradientShape& shape, const PixelImage* under, PixelImage& out) : under_(under), out_(out)
    {
        const int w = out.width(), h = out.height();
        x1_ = parameterToPixels(shape.startPoint.x, w);
        y1_ = parameterToPixels(shape.startPoint.y, h);
        // Widened before subtracting, as the difference of two ints may not fit an int.
        ex_ = std::int64_t{parameterToPixels(shape.endPoint.x, w)} - x1_;
        ey_ = std::int64_t{parameterToPixels(shape.endPoint.y, h)} - y1_;
        const double lengthSquared = static_cast<double>(ex_) * static_cast<double>(ex_) +
                                     static_cast<double>(ey_) * static_cast<double>(ey_);
        rule_ = {shape.mode, std::sqrt(static_cast<float>(lengthSquared))};
        // Both calls need rule_ and the line set above.
        buildColours(shape);
        useSteps_ = buildSteps();
    }

    void paint()
    {
        parallelRows(out_.width(), out_.height(), [&](int firstRow, int lastRow) {
            for (int y = firstRow; y < lastRow; ++y)
                paintRow(y);
        });
    }

private:
    void buildColours(const GradientShape& shape)
    {
        const RampColours ramp = buildRamp(buildCurveTables(shape.curve), shape.startColor, shape.endColor);
        for (std::int64_t step = rule_.mode == 3 ? 0 : beforeStart; step < (rule_.mode == 3 ? 512 : pastEnd + 1); ++step) {
            Rgba8 g;
            if (rule_.mode == 3) {
                g = ramp[mirroredIndex(static_cast<int>(step))];
            } else {
                const bool clamped = step < 0 || step > 255;
                int k = static_cast<int>(std::clamp<std::int64_t>(step, 0, 255));
                if (rule_.mode == 1)
                    k = 255 - 2 * std::min(k, 255 - k);
                g = ramp[k];
                // Only the steps -1 and 256 become transparent; 0 and 255 still belong to the
                // ramp. Any mode other than 0, 1 and 3 keeps the end colours here.
                if (clamped && (rule_.mode == 0 || rule_.mode == 1))
                    g.a = 0;
            }
            // Without an image below, the compositing is done once per step here, and paintRow
            // just stores the result.
            colours_[rule_.slotOf(step)] = under_ ? g : compositeOver(g, transparentBlack);
        }
    }

    // Exact in integers, and linear in x: one pixel to the right adds ex_.
    std::int64_t dotAt(std::int64_t x, std::int64_t y) const { return (x - x1_) * ex_ + (y - y1_) * ey_; }

    bool buildSteps()
    {
        const std::int64_t w = out_.width(), h = out_.height();
        // With image sides up to 2^20, these limits keep each product within 2^42 and the sum
        // within 2^43, which a double also holds exactly. A non-zero length is at least 1, because
        // ex_ and ey_ are integers.
        if (rule_.length == 0.0f || std::abs(std::int64_t{x1_}) > maxStepCoordinate ||
            std::abs(std::int64_t{y1_}) > maxStepCoordinate || std::abs(ex_) > 2 * maxStepCoordinate ||
            std::abs(ey_) > 2 * maxStepCoordinate)
            return false;
        // The projection is linear, so its extremes are at the corners.
        const std::int64_t corners[4] = {dotAt(0, 0), dotAt(w - 1, 0), dotAt(0, h - 1), dotAt(w - 1, h - 1)};
        const auto [lo, hi] = std::minmax_element(corners, corners + 4);
        // Each step costs a few exact evaluations to find and a comparison per pixel that
        // passes it; past this many the direct evaluation is cheaper.
        const std::int64_t maxRise = std::min<std::int64_t>(4 * (w + h), w * h / 8);
        return steps_.build([&](std::int64_t dot) { return rule_.stepOf(static_cast<double>(dot)); }, *lo, *hi,
                            maxRise);
    }

    Rgba8 colourAt(std::int64_t step) const { return colours_[rule_.slotOf(step)]; }

    void paintRow(int y)
    {
        Rgba8* row = out_.row(y);
        const int w = out_.width();
        const Rgba8* s = under_ ? under_->row(y) : nullptr;
        auto put = [&](int x, Rgba8 g) { row[x] = s ? compositeOverFast(g, s[x]) : g; };
        if (useSteps_) {
            const std::int64_t rowStart = dotAt(0, y);
            // The cursor is local to the row, so rows painted at the same time do not share one.
            StepCursor cursor(steps_, rowStart);
            for (int x = 0; x < w; ++x)
                put(x, colourAt(cursor.valueAt(rowStart + x * ex_)));
            return;
        }
        // Computed in double because coordinates beyond the step limits could overflow a 64-bit
        // product. The y part is constant along the row and is taken once.
        const double yTerm = static_cast<double>(std::int64_t{y} - y1_) * static_cast<double>(ey_);
        for (int x = 0; x < w; ++x) {
            const double dot = static_cast<double>(std::int64_t{x} - x1_) * static_cast<double>(ex_) + yTerm;
            put(x, colourAt(rule_.stepOf(dot)));
        }
    }

    // Neither image is owned; both must outlive the painter. A null under_ means the ramp stands
    // alone.
    const PixelImage* under_;
    PixelImage& out_;
    int x1_ = 0, y1_ = 0;
    std::int64_t ex_ = 0, ey_ = 0;
    GradientRule rule_{};
    std::array<Rgba8, 512> colours_{};
    StepThresholds steps_;
    bool useSteps_ = false;
};

} // namespace

void drawGradient(const GradientShape& shape, const PixelImage* under, PixelImage& out)
{
    // An image without pixels has no corners for buildSteps to measure.
    if (out.empty())
        return;
    GradientPainter(shape, under, out).paint();
}

Gradient::Gradient(int width, int height) : BitmapOperator(width, height)
{
    mode_ = addParameter<IntOperator>("mode", gradientModeNames, "what the ramp does between and beyond its points");
    startPoint_ = addParameter<Vector2IntOperator>("startPoint", "where the ramp starts, 1/256 of the image");
    endPoint_ = addParameter<Vector2IntOperator>("endPoint", "where it ends, 1/256 of the image", {0, 256});
    startColor_ = addParameter<ColorOperator>("startColor", "colour at the start", {0, 0, 0, 255});
    curve_ = addParameter<ColorOperator>("curve", "four exponents (one a channel, 128 straight) that bend the ramp", {128, 128, 128, 128});
    endColor_ = addParameter<ColorOperator>("endColor", "colour at the end", {255, 255, 255, 255});
}

GradientShape Gradient::readShape()
{
    GradientShape s;
    s.mode = mode_->getValue();
    s.startPoint = startPoint_->get();
    s.endPoint = endPoint_->get();
    s.startColor = Rgba8::fromArray(startColor_->getColor());
    s.curve = Rgba8::fromArray(curve_->getColor());
    s.endColor = Rgba8::fromArray(endColor_->getColor());
    return s;
}

void Gradient::execute()
{
    if (!isDirty())
        return;
    const BitmapOperator* input = pull<BitmapOperator>(0);
    // Must come before drawing: paintRow reads the input at the output's own rows and columns, so
    // their sizes have to agree.
    fitImageSize();
    drawGradient(readShape(), input ? &input->getImage() : nullptr, image_);
    clearDirty();
}

} // namespace zf
