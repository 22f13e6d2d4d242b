#pragma once
// Integer hash noise on a lattice: the same inputs always give the same value in (-1, 1].

namespace zf {

float latticeNoise1(int seed, int x);
float latticeNoise(int seed, int x, int y);

} // namespace zf
