#pragma once
// The instruments. Each call adds one note into the mix, from frame `start` on.

#include <cstddef>

#include "stereo_mix.h"

namespace zfmusic {

void addKick(StereoMix& mix, std::size_t start);
void addSnare(StereoMix& mix, std::size_t start, Noise& noise);
void addHat(StereoMix& mix, std::size_t start, Noise& noise, bool open);
void addBass(StereoMix& mix, std::size_t start, double seconds, int midiNote);
void addPad(StereoMix& mix, std::size_t start, double seconds, const int (&midiNotes)[4]);
// pan: -1 left, 0 centre, 1 right.
void addPluck(StereoMix& mix, std::size_t start, int midiNote, double pan);

} // namespace zfmusic
