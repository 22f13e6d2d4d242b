#pragma once
// The instruments. Each call adds one note into the mix, from frame `start` on.

#include <cstddef>

#include "stereo_mix.h"

namespace zfmusic {

// A note's tone colour and loudness: the low-pass cutoff at its start and at its end (Hz)
// and a level factor (the section's fade).
struct Shape {
    double cutoffFrom = 2000;
    double cutoffTo = 2000;
    double level = 1;
};

void addKick(StereoMix& mix, std::size_t start);
void addSnare(StereoMix& mix, std::size_t start, Noise& noise);
void addClap(StereoMix& mix, std::size_t start, Noise& noise);
void addHat(StereoMix& mix, std::size_t start, Noise& noise, bool open);
void addCrash(StereoMix& mix, std::size_t start, Noise& noise);
void addBass(StereoMix& mix, std::size_t start, double seconds, int midiNote, const Shape& shape);
void addPad(StereoMix& mix, std::size_t start, double seconds, const int (&midiNotes)[4], const Shape& shape);
// pan: -1 left, 0 centre, 1 right.
void addPluck(StereoMix& mix, std::size_t start, int midiNote, double pan, const Shape& shape);
void addLead(StereoMix& mix, std::size_t start, double seconds, int midiNote, const Shape& shape);
// Noise whose band and loudness rise over `seconds`, ending at start + seconds.
void addRiser(StereoMix& mix, std::size_t start, double seconds, Noise& noise);
// A swell of noise that sweeps up and across over `seconds` and stops dead at `end`: a
// reversed cymbal at a section change.
void addWhoosh(StereoMix& mix, std::size_t end, double seconds, Noise& noise);

// Runs the reverb over the mix's send and adds it to the main mix.
void applyReverb(StereoMix& mix);

} // namespace zfmusic
