// The two one-dimensional passes of Blur.
//
// Every output pixel is sum(w[k] x source tap k) x (1 / sum of the weights inside) x gain / 16,
// accumulated in float over the taps in order. Two observations make it fast without changing
// a bit:
// - Box weights are 1 and a window holds at most 8193 taps of at most 255, so every float
//   partial sum is an integer below 2^24 and exact. Integer running sums (add the tap that
//   enters, subtract the one that leaves) give the same values in constant time per pixel.
// - Taps outside a window that stops at the border can be read as 0: adding w x 0 leaves a
//   float sum unchanged. The weighted kernels then read rows extended by zeros (horizontal)
//   or skip such rows (vertical) without a test per tap, every pixel still summing its taps
//   in order; only the weight sums differ near the border, and they are computed once per
//   position along the line.

#include <algorithm>
#include <memory>

#include "bitmap/blur.h"
#include "bitmap/parallel.h"
#include "bitmap/wrapping_math.h"

namespace zf {

namespace {

// The position along a line of n pixels that window tap q reads, or -1 for a tap beyond the
// border of a window that stops there. The wrap is a bit mask, exact for powers of two; a
// window that stops at the border reads its taps in place on any size.
int tapSource(int q, int n, bool wrap)
{
    if (wrap)
        return q & (n - 1);
    return q >= 0 && q < n ? q : -1;
}

// The four channel values of a pixel, each capped at 255 and truncated, lane by lane so that
// the compiler can convert all four at once. Sums of bytes with positive weights scaled by a
// gain of at least 0 are never negative or NaN, and the plain conversion is exact for them.
inline void storeFour(const float* v, std::uint8_t* out)
{
    int capped[4];
    for (int c = 0; c < 4; ++c)
        capped[c] = static_cast<int>(std::min(v[c], 255.0f));
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<std::uint8_t>(capped[c]);
}

// A negative gain makes negative values, kept as bytes as any truncated value is.
void storeFourAnyGain(const float* v, std::uint8_t* out)
{
    for (int c = 0; c < 4; ++c)
        out[c] = v[c] > 255 ? 255 : truncToByte(v[c]);
}

// Everything one pass needs besides the pixels.
struct Pass {
    const std::vector<float>& weights;
    int radius;
    bool wrap;
    bool box;
    bool nonNegative;          // the gain is not negative
    std::vector<float> factor; // per position along the line: (1 / weight sum) x gain / 16
};

float windowFactor(const std::vector<float>& weights, int first, int last, int gain)
{
    float sum = 0;
    for (int k = first; k <= last; ++k)
        sum += weights[k];
    return (1.0f / sum) * static_cast<float>(gain) * 0.0625f;
}

Pass makePass(const std::vector<float>& weights, const BlurSettings& s, int n)
{
    Pass pass{weights, s.radius, s.wrap, s.kernel != BlurTent && s.kernel != BlurGaussian, s.gain >= 0, {}};
    const int r = s.radius;
    const float whole = windowFactor(weights, 0, 2 * r, s.gain);
    pass.factor.resize(n);
    for (int p = 0; p < n; ++p) {
        const bool cut = !s.wrap && (p < r || p > n - 1 - r);
        pass.factor[p] = cut ? windowFactor(weights, std::max(0, r - p), std::min(2 * r, r + n - 1 - p), s.gain) : whole;
    }
    return pass;
}

const std::uint8_t* bytesOf(const PixelImage& image) { return reinterpret_cast<const std::uint8_t*>(image.pixels()); }
std::uint8_t* bytesOf(PixelImage& image) { return reinterpret_cast<std::uint8_t*>(image.pixels()); }

// One row of the horizontal pass: the row with the window's reach on both sides, 4 channels
// per pixel, so that output pixel p's taps are extended pixels p .. p + 2r.
template <class T>
void extendRow(const std::uint8_t* row, int n, const Pass& pass, std::vector<T>& extended)
{
    const int r = pass.radius;
    extended.resize(4 * static_cast<std::size_t>(n + 2 * r));
    for (int i = 0; i < n + 2 * r; ++i) {
        const int q = tapSource(i - r, n, pass.wrap);
        for (int c = 0; c < 4; ++c)
            extended[4 * i + c] = q < 0 ? T(0) : T(row[4 * q + c]);
    }
}

void boxRow(const std::uint8_t* row, std::uint8_t* out, int n, const Pass& pass, std::vector<int>& extended)
{
    extendRow(row, n, pass, extended);
    const int taps = 2 * pass.radius + 1;
    int sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < taps; ++i)
        for (int c = 0; c < 4; ++c)
            sum[c] += extended[4 * i + c];
    for (int p = 0; p < n; ++p) {
        float v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = static_cast<float>(sum[c]) * pass.factor[p];
        pass.nonNegative ? storeFour(v, out + 4 * p) : storeFourAnyGain(v, out + 4 * p);
        if (p + 1 == n)
            break;
        const int* entering = extended.data() + 4 * (p + taps);
        const int* leaving = extended.data() + 4 * p;
        for (int c = 0; c < 4; ++c)
            sum[c] += entering[c] - leaving[c];
    }
}

// Each pixel's four channels are summed together, lane by lane, so that the compiler can keep
// them in one vector register; the taps still come in order.
void weightedRow(const std::uint8_t* row, std::uint8_t* out, int n, const Pass& pass, std::vector<float>& extended)
{
    extendRow(row, n, pass, extended);
    const int taps = 2 * pass.radius + 1;
    for (int p = 0; p < n; ++p) {
        float sum[4] = {0, 0, 0, 0};
        const float* tap = extended.data() + 4 * p;
        for (int k = 0; k < taps; ++k, tap += 4) {
            const float w = pass.weights[k];
            for (int c = 0; c < 4; ++c)
                sum[c] += w * tap[c];
        }
        float v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = sum[c] * pass.factor[p];
        pass.nonNegative ? storeFour(v, out + 4 * p) : storeFourAnyGain(v, out + 4 * p);
    }
}

void horizontalPass(const PixelImage& source, const std::vector<float>& weights, const BlurSettings& s, PixelImage& out)
{
    const int width = source.width();
    const Pass pass = makePass(weights, s, width);
    const std::size_t stride = 4 * static_cast<std::size_t>(width);
    parallelRows(width, source.height(), [&](int firstRow, int lastRow) {
        std::vector<int> boxExtended;
        std::vector<float> extended;
        for (int y = firstRow; y < lastRow; ++y) {
            const std::uint8_t* row = bytesOf(source) + y * stride;
            std::uint8_t* target = bytesOf(out) + y * stride;
            if (pass.box)
                boxRow(row, target, width, pass, boxExtended);
            else
                weightedRow(row, target, width, pass, extended);
        }
    });
}

// Rows [firstRow, lastRow) of the vertical box pass: running sums down every column, updated
// with the row that enters the window and the one that leaves it (a row of zeros beyond a cut
// border).
void boxColumns(const PixelImage& source, const Pass& pass, PixelImage& out, int firstRow, int lastRow)
{
    const int height = source.height();
    const int values = 4 * source.width();
    const int r = pass.radius;
    const std::vector<std::uint8_t> zeros(values, 0);
    auto rowAt = [&](int q) {
        const int y = tapSource(q, height, pass.wrap);
        return y < 0 ? zeros.data() : bytesOf(source) + static_cast<std::size_t>(y) * values;
    };
    std::vector<int> sum(values, 0);
    for (int q = firstRow - r; q <= firstRow + r; ++q) {
        const std::uint8_t* row = rowAt(q);
        for (int j = 0; j < values; ++j)
            sum[j] += row[j];
    }
    for (int p = firstRow; p < lastRow; ++p) {
        std::uint8_t* target = bytesOf(out) + static_cast<std::size_t>(p) * values;
        const float factor = pass.factor[p];
        for (int j = 0; j < values; j += 4) {
            float v[4];
            for (int c = 0; c < 4; ++c)
                v[c] = static_cast<float>(sum[j + c]) * factor;
            pass.nonNegative ? storeFour(v, target + j) : storeFourAnyGain(v, target + j);
        }
        if (p + 1 == lastRow)
            break;
        const std::uint8_t* entering = rowAt(p + r + 1);
        const std::uint8_t* leaving = rowAt(p - r);
        for (int j = 0; j < values; j += 4) {
            int in[4], off[4], acc[4];
            for (int c = 0; c < 4; ++c) {
                in[c] = entering[j + c];
                off[c] = leaving[j + c];
            }
            for (int c = 0; c < 4; ++c)
                acc[c] = sum[j + c] + (in[c] - off[c]);
            for (int c = 0; c < 4; ++c)
                sum[j + c] = acc[c];
        }
    }
}

// Rows [firstRow, lastRow) of the vertical pass with a weighted kernel, from the source
// already in floats: each output row sums its source rows tap by tap, four values at a time;
// taps beyond a cut border are skipped, as adding 0 would be.
void weightedColumns(const float* source, int height, const Pass& pass, PixelImage& out, int firstRow, int lastRow)
{
    const int values = 4 * out.width();
    const int r = pass.radius;
    std::vector<float> sum(values);
    for (int p = firstRow; p < lastRow; ++p) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = 0; k <= 2 * r; ++k) {
            const int y = tapSource(p - r + k, height, pass.wrap);
            if (y < 0)
                continue;
            const float w = pass.weights[k];
            const float* row = source + static_cast<std::size_t>(y) * values;
            for (int j = 0; j < values; j += 4) {
                float acc[4];
                for (int c = 0; c < 4; ++c)
                    acc[c] = sum[j + c] + w * row[j + c];
                for (int c = 0; c < 4; ++c)
                    sum[j + c] = acc[c];
            }
        }
        std::uint8_t* target = bytesOf(out) + static_cast<std::size_t>(p) * values;
        const float factor = pass.factor[p];
        for (int j = 0; j < values; j += 4) {
            float v[4];
            for (int c = 0; c < 4; ++c)
                v[c] = sum[j + c] * factor;
            pass.nonNegative ? storeFour(v, target + j) : storeFourAnyGain(v, target + j);
        }
    }
}

void verticalPass(const PixelImage& source, const std::vector<float>& weights, const BlurSettings& s, PixelImage& out)
{
    const Pass pass = makePass(weights, s, source.height());
    if (pass.box) {
        parallelRows(source.width(), source.height(),
                     [&](int firstRow, int lastRow) { boxColumns(source, pass, out, firstRow, lastRow); });
        return;
    }
    // Every source row is read by 2r + 1 output rows: convert it to floats once, rows in
    // parallel (left uninitialised until then, so that no thread clears it first).
    const std::uint8_t* bytes = bytesOf(source);
    const std::size_t rowValues = 4 * static_cast<std::size_t>(source.width());
    const std::unique_ptr<float[]> values(new float[rowValues * static_cast<std::size_t>(source.height())]);
    parallelRows(source.width(), source.height(), [&](int firstRow, int lastRow) {
        const std::size_t first = static_cast<std::size_t>(firstRow) * rowValues;
        const std::size_t last = static_cast<std::size_t>(lastRow) * rowValues;
        std::copy(bytes + first, bytes + last, values.get() + first);
    });
    parallelRows(source.width(), source.height(), [&](int firstRow, int lastRow) {
        weightedColumns(values.get(), source.height(), pass, out, firstRow, lastRow);
    });
}

} // namespace

void blurImage(const PixelImage& source, const BlurSettings& settings, PixelImage& scratch, PixelImage& out)
{
    if (out.empty())
        return;
    const std::vector<float> weights = blurKernel(settings.kernel, settings.radius);
    switch (settings.direction) {
    case BlurHorizontal: horizontalPass(source, weights, settings, out); break;
    case BlurVertical: verticalPass(source, weights, settings, out); break;
    case BlurBoth:
        scratch.resize(out.size());
        horizontalPass(source, weights, settings, scratch);
        verticalPass(scratch, weights, settings, out);
        break;
    default: break;
    }
}

} // namespace zf
