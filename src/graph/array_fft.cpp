#include "graph/array_fft.h"

#include <cmath>
#include <utility>

#include "math/scalar.h"

namespace zf {

namespace {

// One complex work buffer serves every ArrayFFT: only the main thread evaluates the graph,
// and the spectra it produces are copied out before the next transform.
float sinf32(float x) { return float(std::sin(double(x))); }

// Swaps complex pairs into bit-reversed order of their indices. i and j are float offsets.
void bitReverse(std::vector<float>& d)
{
    const std::size_t count = d.size();
    std::size_t j = 0;
    for (std::size_t i = 0; i < count; i += 2) {
        if (j > i) {
            std::swap(d[j], d[i]);
            std::swap(d[j + 1], d[i + 1]);
        }
        std::size_t m = count / 2;
        while (m >= 2 && j >= m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

// Combines pairs of transforms of `span` floats each into transforms of twice that. The
// twiddle factor turns by theta per complex step and is advanced by the trigonometric
// recurrence rather than a sine per step; wpr is cos(theta) - 1 written through the half
// angle so that it keeps its precision for small angles.
void butterflyPass(std::vector<float>& d, std::size_t span)
{
    const std::size_t count = d.size();
    const std::size_t step = span * 2;
    const float theta = float(-2.0 * double(pi) / double(span));
    const float halfSin = sinf32(0.5f * theta);
    const float wpr = -2.0f * halfSin * halfSin;
    const float wpi = sinf32(theta);
    float wr = 1.0f;
    float wi = 0.0f;
    for (std::size_t m = 0; m < span; m += 2) {
        for (std::size_t i = m; i < count; i += step) {
            const std::size_t j = i + span;
            const float tr = wr * d[j] - wi * d[j + 1];
            const float ti = wr * d[j + 1] + wi * d[j];
            d[j] = d[i] - tr;
            d[j + 1] = d[i + 1] - ti;
            d[i] += tr;
            d[i + 1] += ti;
        }
        const float wrOld = wr;
        wr = wr * wpr - wi * wpi + wr;
        wi = wi * wpr + wrOld * wpi + wi;
    }
}

// w[i] = sin(i * pi / n)^2 with the engine's pi: the angle is rounded to float before the
// sine and the sine to float before squaring.
void fillHannWindow(std::vector<float>& window, std::size_t n)
{
    window.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float angle = float(double(i) * double(pi) / double(n));
        const float s = sinf32(angle);
        window[i] = s * s;
    }
}

// Forward transform of interleaved complex floats (re, im, ...) whose count of complex values
// is a power of two, in place.
void fftInPlace(std::vector<float>& data)
{
    bitReverse(data);
    for (std::size_t span = 2; span < data.size(); span *= 2)
        butterflyPass(data, span);
}

} // namespace

void windowedMagnitudes(const std::vector<float>& x, std::vector<float>& window, std::vector<float>& work,
                        std::vector<float>& magnitudes)
{
    const std::size_t n = x.size();
    if (window.size() != n)
        fillHannWindow(window, n);
    work.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        work[2 * i] = window[i] * x[i];
        work[2 * i + 1] = 0.0f;
    }
    fftInPlace(work);

    magnitudes.resize(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        const float re = work[2 * k];
        const float im = work[2 * k + 1];
        magnitudes[k] = std::sqrt(re * re + im * im);
    }
}

void ArrayFFT::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    // Without exactly one array input the previous spectrum stays.
    ArrayOperator* source = pullOnlyInput<ArrayOperator>();
    if (!source)
        return;
    const std::vector<float>& x = source->getArray();
    const std::size_t n = x.size();
    if ((n & (n - 1)) != 0)
        return;
    windowedMagnitudes(x, window_, work_, array_);
}

} // namespace zf
