// The per-pixel work of PerlinNoise, arranged so that every lattice value is computed once.
//
// A pixel's octave value is a bilinear blend of four lattice values: first along x within two
// lattice rows, then between those rows. The blend along x depends only on the pixel column
// and the lattice row, so each octave keeps its two current lattice rows already interpolated
// for every column ("lines"); a pixel then costs one blend between two lines per octave. The
// arithmetic is the same float arithmetic, in the same order, as blending pixel by pixel.
//
// The loops over a row take four neighbouring pixels at a time, lane by lane through small
// arrays, so that the compiler keeps each group in one vector register. Rows are padded to a
// multiple of four for that; the padding repeats the last column and is never stored.

#include <algorithm>
#include <cmath>
#include <utility>

#include "bitmap/parallel.h"
#include "bitmap/perlin_noise.h"
#include "bitmap/wrapping_math.h"
#include "math/noise.h"

namespace zf {

namespace {

// Where the pixels along one image axis fall on one octave's lattice.
struct AxisOnLattice {
    std::vector<int> cell;
    std::vector<float> fraction;  // f, the position inside the cell
    std::vector<float> remainder; // 1 - f
    int lowestCell = 0;
    int highestCell = 0;
};

constexpr int lanes = 4;

int padToLanes(int count) { return (count + lanes - 1) / lanes * lanes; }

// Pixel i sits at i / count, or at i / count - 1 in the shifted copies that the seamless
// blend mixes in. Entries from count to `padded` repeat the last pixel.
AxisOnLattice axisOnLattice(int count, int padded, float frequency, bool shifted)
{
    AxisOnLattice axis;
    axis.cell.resize(padded);
    axis.fraction.resize(padded);
    axis.remainder.resize(padded);
    for (int i = 0; i < padded; ++i) {
        float position = static_cast<float>(std::min(i, count - 1)) / static_cast<float>(count);
        if (shifted)
            position = position - 1.0f;
        const float p = frequency * position;
        int cell = static_cast<int>(p);
        if (p < 0)
            cell -= 1;
        float f = p - static_cast<float>(cell);
        if (f < 0)
            f = -f;
        axis.cell[i] = cell;
        axis.fraction[i] = f;
        axis.remainder[i] = 1 - f;
    }
    const auto [lowest, highest] = std::minmax_element(axis.cell.begin(), axis.cell.end());
    axis.lowestCell = *lowest;
    axis.highestCell = *highest;
    return axis;
}

// Two neighbouring lattice rows of one octave, each interpolated along x for every column.
class LatticeLines {
public:
    void moveTo(int row, const AxisOnLattice& columns, int seed)
    {
        if (valid_ && row == row_)
            return;
        if (valid_ && row == row_ + 1) {
            // Going down one cell: the upper line of the last row is the lower line now.
            std::swap(lower_, upper_);
            fill(upper_, row + 1, columns, seed);
        } else {
            fill(lower_, row, columns, seed);
            fill(upper_, row + 1, columns, seed);
        }
        row_ = row;
        valid_ = true;
    }

    const float* lower() const { return lower_.data(); }
    const float* upper() const { return upper_.data(); }

private:
    void fill(std::vector<float>& line, int row, const AxisOnLattice& columns, int seed)
    {
        line.resize(columns.cell.size());
        // Deep octaves have far more cells than the image has columns: hash only the corners
        // that columns use. Otherwise each lattice value of the row is hashed once.
        const long long cells = static_cast<long long>(columns.highestCell) - columns.lowestCell + 2;
        if (cells > 2 * static_cast<long long>(line.size())) {
            for (std::size_t x = 0; x < line.size(); ++x) {
                const int cell = columns.cell[x];
                line[x] = columns.fraction[x] * latticeNoise(seed, cell + 1, row) +
                          columns.remainder[x] * latticeNoise(seed, cell, row);
            }
            return;
        }
        hashes_.resize(static_cast<std::size_t>(cells));
        for (std::size_t i = 0; i < hashes_.size(); ++i)
            hashes_[i] = latticeNoise(seed, columns.lowestCell + static_cast<int>(i), row);
        for (std::size_t x = 0; x < line.size(); ++x) {
            const float* corner = hashes_.data() + (columns.cell[x] - columns.lowestCell);
            line[x] = columns.fraction[x] * corner[1] + columns.remainder[x] * corner[0];
        }
    }

    bool valid_ = false;
    int row_ = 0;
    std::vector<float> lower_, upper_, hashes_;
};

// One fractal sum over the whole image, with the lattice shifted by -1 along x and/or y.
struct Variant {
    int shiftX, shiftY;
};

const Variant plainVariants[] = {{0, 0}};
// fractal(u, v), fractal(u - 1, v), fractal(u - 1, v - 1), fractal(u, v - 1): the order in
// which the seamless blend adds them.
const Variant seamlessVariants[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

class NoiseSampler {
public:
    NoiseSampler(const PerlinNoiseSettings& settings, int width, int height)
        : settings_(settings), width_(width), height_(height), stride_(padToLanes(width))
    {
        if (settings.seamless)
            variants_.assign(std::begin(seamlessVariants), std::end(seamlessVariants));
        else
            variants_.assign(std::begin(plainVariants), std::end(plainVariants));
        prepareOctaves();
        for (int x = 0; x < stride_; ++x)
            columnPosition_.push_back(static_cast<float>(std::min(x, width - 1)) / static_cast<float>(width));
    }

    // Samples of rows [firstRow, lastRow) into samples (one per pixel, whole image).
    void sampleRows(int firstRow, int lastRow, float* samples) const
    {
        const int octaves = settings_.octaves;
        std::vector<LatticeLines> lines(variants_.size() * static_cast<std::size_t>(octaves));
        std::vector<std::vector<float>> sums(variants_.size(), std::vector<float>(stride_));
        std::vector<float> row(stride_);
        for (int y = firstRow; y < lastRow; ++y) {
            for (std::size_t i = 0; i < variants_.size(); ++i)
                sumOctaves(variants_[i], y, lines.data() + i * static_cast<std::size_t>(octaves), sums[i].data());
            if (settings_.seamless)
                blendSeamless(y, sums, row.data());
            else
                for (int x = 0; x < stride_; ++x)
                    row[x] = sums[0][x] + 0.5f;
            std::copy(row.begin(), row.begin() + width_, samples + static_cast<std::size_t>(y) * width_);
        }
    }

private:
    void prepareOctaves()
    {
        const PerlinAmplitudes amplitudes = perlinAmplitudes(settings_);
        float amplitude = amplitudes.first;
        float frequency = 1;
        for (int k = 0; k < settings_.octaves; ++k) {
            amplitude_.push_back(amplitude);
            for (int shift = 0; shift < 2; ++shift) {
                columns_[shift].push_back(axisOnLattice(width_, stride_, frequency, shift == 1));
                rows_[shift].push_back(axisOnLattice(height_, height_, frequency, shift == 1));
            }
            frequency *= 2;
            amplitude *= amplitudes.persistence;
        }
    }

    // sum[x] = the fractal sum without its +0.5 for every pixel of row y.
    void sumOctaves(Variant variant, int y, LatticeLines* lines, float* sum) const
    {
        std::fill(sum, sum + stride_, 0.0f);
        for (int k = 0; k < settings_.octaves; ++k) {
            const AxisOnLattice& rows = rows_[variant.shiftY][k];
            lines[k].moveTo(rows.cell[y], columns_[variant.shiftX][k], settings_.seed);
            const float fy = rows.fraction[y];
            const float ry = rows.remainder[y];
            const float amplitude = amplitude_[k];
            const float* upper = lines[k].upper();
            const float* lower = lines[k].lower();
            for (int x = 0; x < stride_; x += lanes) {
                float up[lanes], low[lanes], acc[lanes];
                for (int i = 0; i < lanes; ++i) {
                    up[i] = upper[x + i];
                    low[i] = lower[x + i];
                    acc[i] = sum[x + i];
                }
                for (int i = 0; i < lanes; ++i)
                    acc[i] += (fy * up[i] + ry * low[i]) * amplitude;
                for (int i = 0; i < lanes; ++i)
                    sum[x + i] = acc[i];
            }
        }
    }

    // Mixes the four shifted sums by the pixel's position, so that opposite edges meet.
    void blendSeamless(int y, const std::vector<std::vector<float>>& sums, float* out) const
    {
        const float v = static_cast<float>(y) / static_cast<float>(height_);
        for (int x = 0; x < stride_; x += lanes) {
            float u[lanes], f00[lanes], f10[lanes], f11[lanes], f01[lanes], blend[lanes];
            for (int i = 0; i < lanes; ++i) {
                u[i] = columnPosition_[x + i];
                f00[i] = sums[0][x + i] + 0.5f;
                f10[i] = sums[1][x + i] + 0.5f;
                f11[i] = sums[2][x + i] + 0.5f;
                f01[i] = sums[3][x + i] + 0.5f;
            }
            for (int i = 0; i < lanes; ++i)
                blend[i] = f00[i] * (1 - u[i]) * (1 - v) + f10[i] * u[i] * (1 - v) + f11[i] * u[i] * v +
                           f01[i] * (1 - u[i]) * v;
            for (int i = 0; i < lanes; ++i)
                out[x + i] = blend[i];
        }
    }

    PerlinNoiseSettings settings_;
    int width_, height_;
    int stride_; // the width padded to whole groups of lanes
    std::vector<Variant> variants_;
    std::vector<float> amplitude_;
    std::vector<AxisOnLattice> columns_[2]; // [shift][octave]
    std::vector<AxisOnLattice> rows_[2];
    std::vector<float> columnPosition_;
};

struct SampleRange {
    float minimum = 1.0f;
    float maximum = 0.0f;
    bool finite = true; // no sample is infinite or NaN
};

// Takes samples into the range in order: a sample replaces the maximum or minimum only when
// strictly beyond it (so NaN never does, and of equal values the first stays).
void extendRange(SampleRange& range, const float* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const float sample = samples[i];
        if (sample > range.maximum)
            range.maximum = sample;
        if (sample < range.minimum)
            range.minimum = sample;
        range.finite = range.finite && std::isfinite(sample);
    }
}

// Each row's range on the scheduler, then the rows' ranges taken in row order: the same
// result as one pass over all samples.
SampleRange sampleRange(const std::vector<float>& samples, int width, int height)
{
    std::vector<SampleRange> rows(static_cast<std::size_t>(height));
    const std::size_t rowLength = static_cast<std::size_t>(width);
    parallelRows(width, height, [&](int firstRow, int lastRow) {
        for (int y = firstRow; y < lastRow; ++y)
            extendRange(rows[static_cast<std::size_t>(y)], samples.data() + static_cast<std::size_t>(y) * rowLength,
                        rowLength);
    });
    SampleRange range;
    for (const SampleRange& row : rows) {
        if (row.maximum > range.maximum)
            range.maximum = row.maximum;
        if (row.minimum < range.minimum)
            range.minimum = row.minimum;
        range.finite = range.finite && row.finite;
    }
    return range;
}

// The ramp position t of every sample, then each channel trunc(low x (1 - t) + high x t).
// With finite samples, spread and scale, t lies in 0..1 up to a rounding step and every
// channel value in (-1, 256), so the plain conversion is exact and the saturating one is
// needed only for the samples of persistences outside 0..255.
template <bool inRange>
void colourRows(const PerlinNoiseSettings& settings, const float* samples, float minimum, float scale, PixelImage& image,
                int firstRow, int lastRow)
{
    float low[4], high[4];
    for (int c = 0; c < 4; ++c) {
        low[c] = settings.lowColor[c];
        high[c] = settings.highColor[c];
    }
    const int width = image.width();
    for (int y = firstRow; y < lastRow; ++y) {
        const float* sample = samples + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        Rgba8* out = image.row(y);
        for (int x = 0; x < width; ++x) {
            const float t = (sample[x] - minimum) * scale;
            const float s = 1 - t;
            float channel[4];
            for (int c = 0; c < 4; ++c)
                channel[c] = low[c] * s + high[c] * t;
            for (int c = 0; c < 4; ++c)
                out[x][c] = inRange ? static_cast<std::uint8_t>(static_cast<int>(channel[c])) : truncToByte(channel[c]);
        }
    }
}

void colourSamples(const PerlinNoiseSettings& settings, const std::vector<float>& samples, PixelImage& image)
{
    const SampleRange range = sampleRange(samples, image.width(), image.height());
    if (!(range.maximum > range.minimum)) {
        image.fill(settings.lowColor);
        return;
    }
    const float spread = range.maximum - range.minimum;
    const float scale = 1.0f / spread;
    const bool inRange = range.finite && std::isfinite(spread) && std::isfinite(scale);
    parallelRows(image.width(), image.height(), [&](int firstRow, int lastRow) {
        if (inRange)
            colourRows<true>(settings, samples.data(), range.minimum, scale, image, firstRow, lastRow);
        else
            colourRows<false>(settings, samples.data(), range.minimum, scale, image, firstRow, lastRow);
    });
}

} // namespace

void renderPerlinNoise(const PerlinNoiseSettings& settings, std::vector<float>& samples, PixelImage& image)
{
    if (samples.size() != image.pixelCount())
        samples = std::vector<float>(image.pixelCount());
    if (image.empty())
        return;
    const NoiseSampler sampler(settings, image.width(), image.height());
    parallelRows(image.width(), image.height(),
                 [&](int firstRow, int lastRow) { sampler.sampleRows(firstRow, lastRow, samples.data()); });
    colourSamples(settings, samples, image);
}

} // namespace zf
