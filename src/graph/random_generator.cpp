/*
 * Steps the state once per draw and returns bits 16 to 30; a fresh generator draws 41 first.
 */
#include "graph/random_generator.h"

namespace zf {

int RandomGenerator::draw()
{
    // Unsigned arithmetic wraps modulo 2^32.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

float RandomGenerator::amount(double base, double range)
{
    return static_cast<float>(draw() * range / 32768.0 + base);
}

} // namespace zf
