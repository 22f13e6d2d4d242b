#pragma once
// The pseudo-random generator of a project's interpolators (DemoContext::random): a 32-bit
// linear congruential generator that nothing reseeds, so every run draws the same sequence,
// whatever other projects are alive and draw meanwhile.

#include <cstdint>

namespace zf {

class RandomGenerator {
public:
    // The next number, from 0 to 32767.
    int draw();
    // base + a random share of range: draw * range / 32768 + base, computed in double and
    // rounded once. Always makes exactly one draw, also when range is 0, so that the sequence
    // does not depend on the data.
    float amount(double base, double range);
    // Back to the state of a fresh project.
    void reset() { state_ = 1; }

private:
    std::uint32_t state_ = 1;
};

} // namespace zf
