#pragma once
// The buffer the instruments play into, and the noise some of them are made of.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zfmusic {

inline constexpr int sampleRate = 44100;

// Interleaved stereo samples; what a note plays past the end is cut off.
class StereoMix {
public:
    explicit StereoMix(std::size_t frames) : samples_(frames * 2, 0.0f) {}

    std::size_t frames() const { return samples_.size() / 2; }
    void add(std::size_t frame, double left, double right)
    {
        if (frame >= frames())
            return;
        samples_[frame * 2] += static_cast<float>(left);
        samples_[frame * 2 + 1] += static_cast<float>(right);
    }
    std::vector<float>& samples() { return samples_; }

private:
    std::vector<float> samples_;
};

// White noise from -1 to 1 out of a fixed seed (xorshift), so that the track comes out the
// same every time and on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

} // namespace zfmusic
