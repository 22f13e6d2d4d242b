#pragma once
// The buffers the instruments play into, and the noise some of them are made of.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zfmusic {

inline constexpr int sampleRate = 44100;

// Interleaved stereo samples; what a note plays past the end is cut off. Besides the main
// mix there is a send to the reverb, and a ducking curve that the kick presses down and the
// pad and bass follow (side-chain style).
class StereoMix {
public:
    explicit StereoMix(std::size_t frames) : samples_(frames * 2, 0.0f), send_(frames * 2, 0.0f), duck_(frames, 1.0f) {}

    std::size_t frames() const { return samples_.size() / 2; }
    void add(std::size_t frame, double left, double right)
    {
        if (frame >= frames())
            return;
        samples_[frame * 2] += static_cast<float>(left);
        samples_[frame * 2 + 1] += static_cast<float>(right);
    }
    // Added under the ducking curve.
    void addDucked(std::size_t frame, double left, double right)
    {
        if (frame >= frames())
            return;
        add(frame, left * duck_[frame], right * duck_[frame]);
    }
    // Into the reverb only.
    void send(std::size_t frame, double left, double right)
    {
        if (frame >= frames())
            return;
        send_[frame * 2] += static_cast<float>(left);
        send_[frame * 2 + 1] += static_cast<float>(right);
    }
    // Presses the ducking curve down by `depth` at `frame`, recovering over `seconds`.
    void duckFrom(std::size_t frame, double depth, double seconds);

    std::vector<float>& samples() { return samples_; }
    std::vector<float>& sendSamples() { return send_; }

private:
    std::vector<float> samples_;
    std::vector<float> send_;
    std::vector<float> duck_;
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
