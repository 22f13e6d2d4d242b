#pragma once
// Shared pieces of the PerlinNoise and filter tests: a bitmap operator holding a given image,
// random images and parameters from fixed seeds, parameter setters and an image comparison
// that names the first differing pixel.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bitmap/bitmap_operator.h"
#include "graph/basic_operator.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"

namespace zf::test {

// An input whose image is fixed: it never resizes and never computes.
class FixedBitmap : public BitmapOperator {
public:
    explicit FixedBitmap(const PixelImage& image) : BitmapOperator(0, 0) { image_ = image; }
    int getTypeId() const override { return 999; }
    void fitImageSize() override {}
    void execute() override { clearDirty(); }
};

class Random {
public:
    explicit Random(unsigned seed) : rng_(seed) {}
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(0, 99) < percent; }
    Rgba8 colour()
    {
        return Rgba8{static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255)),
                     static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255))};
    }
    PixelImage image(int w, int h)
    {
        PixelImage image(w, h);
        for (std::size_t i = 0; i < image.pixelCount(); ++i)
            image.pixels()[i] = colour();
        return image;
    }
    // Neighbouring pixels differ by a few steps, like the height and displacement maps of a
    // project, so that slopes stay small.
    PixelImage smoothImage(int w, int h)
    {
        PixelImage image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    const int left = x > 0 ? image.at(x - 1, y)[c] : pick(0, 255);
                    const int up = y > 0 ? image.at(x, y - 1)[c] : left;
                    image.at(x, y)[c] = static_cast<std::uint8_t>(clampStep((left + up) / 2 + pick(-6, 6)));
                }
        return image;
    }

private:
    static int clampStep(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
    std::mt19937 rng_;
};

// Image sizes for the fast-against-plain tables, from one pixel to 1024 x 512; `powersOfTwo`
// leaves out the others.
inline std::vector<Vector2i> testSizes(bool powersOfTwo)
{
    if (powersOfTwo)
        return {{1, 1}, {1, 8}, {4, 1}, {2, 2}, {16, 16}, {64, 32}, {128, 128}, {256, 64}, {512, 512}, {1024, 512}};
    return {{1, 1}, {1, 7}, {5, 1}, {2, 3}, {16, 16}, {31, 17}, {100, 75}, {128, 128}, {257, 130}, {512, 512}, {1024, 512}};
}

inline void setInt(Operator& op, std::size_t index, int value) { dynamic_cast<IntOperator&>(*op.parameter(index)).setValue(value); }
inline void setFloat(Operator& op, std::size_t index, float value)
{
    dynamic_cast<FloatOperator&>(*op.parameter(index)).setValue(value);
}
inline void setColour(Operator& op, std::size_t index, Rgba8 c)
{
    dynamic_cast<ColorOperator&>(*op.parameter(index)).setColor(c.r | (c.g << 8) | (c.b << 16) | (std::uint32_t(c.a) << 24));
}
inline void setVector(Operator& op, std::size_t index, Vector2i v)
{
    dynamic_cast<Vector2IntOperator&>(*op.parameter(index)).set(v);
}

inline std::string describe(Rgba8 p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

// Equal sizes and bytes; on a difference, the first differing pixel and how many differ.
inline ::testing::AssertionResult sameImage(const PixelImage& expected, const PixelImage& actual)
{
    if (!(expected.size() == actual.size()))
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", expected "
                                             << expected.width() << "x" << expected.height();
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < expected.pixelCount(); ++i)
        if (!(expected.pixels()[i] == actual.pixels()[i]) && differing++ == 0)
            first = i;
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const int w = expected.width();
    return ::testing::AssertionFailure() << differing << " pixels differ, first at (" << first % w << ", " << first / w
                                         << "): " << describe(actual.pixels()[first]) << ", expected "
                                         << describe(expected.pixels()[first]);
}

inline PixelImage filled(int w, int h, Rgba8 c)
{
    PixelImage image(w, h);
    image.fill(c);
    return image;
}

} // namespace zf::test
