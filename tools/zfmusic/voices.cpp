#include "voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zfmusic {
namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

std::size_t framesIn(double seconds) { return static_cast<std::size_t>(seconds * sampleRate); }
double secondsAt(std::size_t frame) { return static_cast<double>(frame) / sampleRate; }
double frequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// A saw wave from a phase counted in cycles.
double saw(double cycles) { return 2.0 * (cycles - std::floor(cycles)) - 1.0; }

// How much of a one-pole low-pass's distance to its input it covers in one sample.
double lowPassStep(double cutoffHz) { return 1.0 - std::exp(-twoPi * cutoffHz / sampleRate); }

// Equal loudness across the stereo field.
double leftGain(double pan) { return std::cos((pan + 1.0) * std::numbers::pi / 4.0); }
double rightGain(double pan) { return std::sin((pan + 1.0) * std::numbers::pi / 4.0); }

// Rises linearly over `attack`, holds, and falls linearly over `release` after `hold`.
double envelope(double t, double attack, double hold, double release)
{
    if (t < attack)
        return t / attack;
    if (t < hold)
        return 1.0;
    return std::max(0.0, 1.0 - (t - hold) / release);
}

} // namespace

void addKick(StereoMix& mix, std::size_t start)
{
    // A sine whose pitch falls from 150 Hz to 45 Hz within a few tens of milliseconds: the
    // thump every beat stands on, and the low band the visuals pulse with.
    double phase = 0.0;
    for (std::size_t i = 0; i < framesIn(0.45); ++i) {
        const double t = secondsAt(i);
        phase += (45.0 + 105.0 * std::exp(-t / 0.025)) / sampleRate;
        const double v = 0.95 * std::exp(-t / 0.13) * std::sin(twoPi * phase);
        mix.add(start + i, v, v);
    }
}

void addSnare(StereoMix& mix, std::size_t start, Noise& noise)
{
    // A short low tone for the body and a longer burst of noise without its lows for the
    // rattle of the wires.
    double lows = 0.0;
    for (std::size_t i = 0; i < framesIn(0.3); ++i) {
        const double t = secondsAt(i);
        const double n = noise.next();
        lows += lowPassStep(900.0) * (n - lows);
        const double body = 0.3 * std::exp(-t / 0.035) * std::sin(twoPi * 190.0 * t);
        const double rattle = 0.32 * std::exp(-t / 0.07) * (n - lows);
        mix.add(start + i, body + rattle, body + rattle);
    }
}

void addHat(StereoMix& mix, std::size_t start, Noise& noise, bool open)
{
    // The difference of successive noise samples keeps only the highs. A little to the
    // right, so that the off-beats stand apart from the kick in the middle.
    const double decay = open ? 0.11 : 0.022;
    double previous = 0.0;
    for (std::size_t i = 0; i < framesIn(decay * 6.0); ++i) {
        const double n = noise.next();
        const double v = 0.16 * std::exp(-secondsAt(i) / decay) * (n - previous);
        previous = n;
        mix.add(start + i, 0.75 * v, v);
    }
}

void addBass(StereoMix& mix, std::size_t start, double seconds, int midiNote)
{
    // Two slightly detuned saws through a two-pole low-pass that opens at the start of the
    // note and closes as it goes on: a round pluck under the kick.
    const double hz = frequency(midiNote);
    const double release = 0.03;
    double first = 0.0;
    double second = 0.0;
    for (std::size_t i = 0; i < framesIn(seconds + release); ++i) {
        const double t = secondsAt(i);
        const double wave = 0.5 * (saw(hz * t) + saw(hz * 1.004 * t));
        const double step = lowPassStep(180.0 + 1600.0 * std::exp(-t / 0.07));
        first += step * (wave - first);
        second += step * (first - second);
        const double v = 0.42 * envelope(t, 0.004, seconds, release) * second;
        mix.add(start + i, v, v);
    }
}

void addPad(StereoMix& mix, std::size_t start, double seconds, const int (&midiNotes)[4])
{
    // Each tone as saws tuned a little apart in each ear, softened by a fixed low-pass and
    // faded in and out slowly: a wide, quiet bed for the harmony.
    const double release = 0.5;
    const double step = lowPassStep(1400.0);
    double left = 0.0;
    double right = 0.0;
    for (std::size_t i = 0; i < framesIn(seconds + release); ++i) {
        const double t = secondsAt(i);
        double sumLeft = 0.0;
        double sumRight = 0.0;
        for (int note : midiNotes) {
            const double hz = frequency(note);
            sumLeft += saw(hz * 0.997 * t) + saw(hz * 1.001 * t);
            sumRight += saw(hz * 1.003 * t) + saw(hz * 0.999 * t);
        }
        left += step * (sumLeft - left);
        right += step * (sumRight - right);
        const double level = 0.03 * envelope(t, 0.3, seconds, release);
        mix.add(start + i, level * left, level * right);
    }
}

void addPluck(StereoMix& mix, std::size_t start, int midiNote, double pan)
{
    // A sine with a little of its third harmonic that dies away fast, and its echo a dotted
    // eighth later on the other side, which widens the arpeggio.
    const double hz = frequency(midiNote);
    const std::size_t echoDelay = framesIn(0.375);
    for (std::size_t i = 0; i < framesIn(0.6); ++i) {
        const double t = secondsAt(i);
        const double v = 0.11 * std::exp(-t / 0.12) * (std::sin(twoPi * hz * t) + 0.3 * std::sin(3.0 * twoPi * hz * t));
        mix.add(start + i, v * leftGain(pan), v * rightGain(pan));
        mix.add(start + echoDelay + i, 0.35 * v * leftGain(-pan), 0.35 * v * rightGain(-pan));
    }
}

} // namespace zfmusic
