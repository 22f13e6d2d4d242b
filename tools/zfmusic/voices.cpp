#include "voices.h"

#include <algorithm>
#include <array>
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
double lowPassStep(double cutoffHz) { return 1.0 - std::exp(-twoPi * std::min(cutoffHz, 18000.0) / sampleRate); }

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

// The cutoff at `t` of a note lasting `seconds`, moving geometrically from start to end.
double cutoffAt(const Shape& shape, double t, double seconds)
{
    const double f = std::clamp(t / std::max(seconds, 1e-3), 0.0, 1.0);
    return shape.cutoffFrom * std::pow(shape.cutoffTo / shape.cutoffFrom, f);
}

// Two one-pole low-passes in a row: a gentle 12 dB an octave.
struct TwoPole {
    double first = 0.0, second = 0.0;
    double run(double in, double step)
    {
        first += step * (in - first);
        second += step * (first - second);
        return second;
    }
};

} // namespace

void StereoMix::duckFrom(std::size_t frame, double depth, double seconds)
{
    // The curve takes the lowest of what the kicks ask for at each frame.
    for (std::size_t i = 0; i < framesIn(seconds * 4.0) && frame + i < frames(); ++i) {
        const double t = secondsAt(i);
        const double attack = std::min(1.0, t / 0.004);
        const float gain = static_cast<float>(1.0 - depth * attack * std::exp(-t / seconds));
        duck_[frame + i] = std::min(duck_[frame + i], gain);
    }
}

void addKick(StereoMix& mix, std::size_t start)
{
    // A sine whose pitch falls from 150 Hz to 45 Hz within a few tens of milliseconds, with a
    // click on top: the thump every beat stands on, and the low band the visuals pulse with.
    double phase = 0.0;
    for (std::size_t i = 0; i < framesIn(0.45); ++i) {
        const double t = secondsAt(i);
        phase += (45.0 + 105.0 * std::exp(-t / 0.025)) / sampleRate;
        const double click = 0.25 * std::exp(-t / 0.002) * std::sin(twoPi * 1800.0 * t);
        const double v = 0.95 * std::exp(-t / 0.13) * std::sin(twoPi * phase) + click;
        mix.add(start + i, v, v);
    }
    mix.duckFrom(start, 0.7, 0.11);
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
        mix.send(start + i, 0.1 * rattle, 0.1 * rattle);
    }
}

void addClap(StereoMix& mix, std::size_t start, Noise& noise)
{
    // Three quick bursts of band-passed noise, then a short tail: hands, a little apart.
    TwoPole lows;
    double highs = 0.0;
    for (std::size_t i = 0; i < framesIn(0.25); ++i) {
        const double t = secondsAt(i);
        const double burst = t < 0.03 ? std::exp(-std::fmod(t, 0.01) / 0.002) : std::exp(-(t - 0.03) / 0.06);
        const double n = noise.next();
        highs += lowPassStep(700.0) * (n - highs);
        const double band = lows.run(n - highs, lowPassStep(2500.0));
        const double v = 0.9 * burst * band;
        mix.add(start + i, v * 0.95, v);
        mix.send(start + i, 0.3 * v, 0.3 * v);
    }
}

void addHat(StereoMix& mix, std::size_t start, Noise& noise, bool open)
{
    // The difference of successive noise samples keeps only the highs. A little to the
    // right, so that the off-beats stand apart from the kick in the middle.
    const double decay = open ? 0.09 : 0.02;
    double previous = 0.0;
    for (std::size_t i = 0; i < framesIn(decay * 6.0); ++i) {
        const double n = noise.next();
        const double v = 0.13 * std::exp(-secondsAt(i) / decay) * (n - previous);
        previous = n;
        mix.add(start + i, 0.7 * v, v);
    }
}

void addCrash(StereoMix& mix, std::size_t start, Noise& noise)
{
    // Bright noise ringing for over a second, wide, with a share in the reverb.
    double previousLeft = 0.0, previousRight = 0.0;
    for (std::size_t i = 0; i < framesIn(2.0); ++i) {
        const double t = secondsAt(i);
        const double level = 0.11 * std::exp(-t / 0.5);
        const double nl = noise.next(), nr = noise.next();
        const double l = level * (nl - previousLeft), r = level * (nr - previousRight);
        previousLeft = nl;
        previousRight = nr;
        mix.add(start + i, l, r);
        mix.send(start + i, 0.4 * l, 0.4 * r);
    }
}

void addBass(StereoMix& mix, std::size_t start, double seconds, int midiNote, const Shape& shape)
{
    // Two slightly detuned saws and a sine an octave down, through a low-pass that opens at
    // the start of the note: a round pluck that ducks under the kick.
    const double hz = frequency(midiNote);
    const double release = 0.03;
    TwoPole filter;
    for (std::size_t i = 0; i < framesIn(seconds + release); ++i) {
        const double t = secondsAt(i);
        const double wave = 0.4 * (saw(hz * t) + saw(hz * 1.004 * t)) + 0.5 * std::sin(twoPi * 0.5 * hz * t);
        const double cutoff = 0.3 * cutoffAt(shape, t, seconds) + 1400.0 * std::exp(-t / 0.06);
        const double v = 0.4 * shape.level * envelope(t, 0.004, seconds, release) * filter.run(wave, lowPassStep(cutoff));
        mix.addDucked(start + i, v, v);
    }
}

void addPad(StereoMix& mix, std::size_t start, double seconds, const int (&midiNotes)[4], const Shape& shape)
{
    // Each tone as saws tuned a little apart in each ear, through a low-pass that follows
    // the section's sweep, faded in and out slowly: a wide bed for the harmony, ducking under
    // the kick and sent to the reverb.
    const double release = 0.6;
    double hz[4];
    for (int k = 0; k < 4; ++k)
        hz[k] = frequency(midiNotes[k]);
    TwoPole left, right;
    for (std::size_t i = 0; i < framesIn(seconds + release); ++i) {
        const double t = secondsAt(i);
        double sumLeft = 0.0, sumRight = 0.0;
        for (double f : hz) {
            sumLeft += saw(f * 0.997 * t) + saw(f * 1.002 * t);
            sumRight += saw(f * 1.003 * t) + saw(f * 0.998 * t);
        }
        const double step = lowPassStep(cutoffAt(shape, t, seconds));
        const double level = 0.035 * shape.level * envelope(t, 0.25, seconds, release);
        const double l = level * left.run(sumLeft, step), r = level * right.run(sumRight, step);
        mix.addDucked(start + i, l, r);
        mix.send(start + i, 0.5 * l, 0.5 * r);
    }
}

void addPluck(StereoMix& mix, std::size_t start, int midiNote, double pan, const Shape& shape)
{
    // A sine with a little of its third harmonic that dies away fast, and its echo a dotted
    // eighth later on the other side, which widens the arpeggio.
    const double hz = frequency(midiNote);
    const std::size_t echoDelay = framesIn(0.36);
    for (std::size_t i = 0; i < framesIn(0.6); ++i) {
        const double t = secondsAt(i);
        const double v = 0.09 * shape.level * std::exp(-t / 0.12) *
                         (std::sin(twoPi * hz * t) + 0.3 * std::sin(3.0 * twoPi * hz * t));
        mix.add(start + i, v * leftGain(pan), v * rightGain(pan));
        mix.add(start + echoDelay + i, 0.35 * v * leftGain(-pan), 0.35 * v * rightGain(-pan));
        mix.send(start + i, 0.2 * v, 0.2 * v);
    }
}

void addLead(StereoMix& mix, std::size_t start, double seconds, int midiNote, const Shape& shape)
{
    // Two detuned saws and a square an octave down through a low-pass that opens on each
    // note, with a vibrato that comes in late; echoes a dotted eighth apart bounce from side
    // to side, and the reverb gets a share.
    const double hz = frequency(midiNote);
    const double release = 0.12;
    const std::size_t echo = framesIn(0.36);
    TwoPole filter;
    double phase = 0.0;
    for (std::size_t i = 0; i < framesIn(seconds + release); ++i) {
        const double t = secondsAt(i);
        const double vibrato = 1.0 + 0.004 * std::min(1.0, t / 0.4) * std::sin(twoPi * 5.5 * t);
        phase += hz * vibrato / sampleRate;
        const double square = std::fmod(phase * 0.5, 1.0) < 0.5 ? 0.5 : -0.5;
        const double wave = saw(phase) + saw(phase * 1.006) + square;
        const double cutoff = 900.0 + 3500.0 * std::exp(-t / 0.15);
        const double v = 0.07 * shape.level * envelope(t, 0.01, seconds, release) * filter.run(wave, lowPassStep(cutoff));
        mix.add(start + i, v, v);
        mix.add(start + echo + i, 0.35 * v, 0.1 * v);
        mix.add(start + 2 * echo + i, 0.04 * v, 0.14 * v);
        mix.send(start + i, 0.35 * v, 0.35 * v);
    }
}

void addRiser(StereoMix& mix, std::size_t start, double seconds, Noise& noise)
{
    TwoPole low;
    double high = 0.0;
    for (std::size_t i = 0; i < framesIn(seconds); ++i) {
        const double f = secondsAt(i) / seconds;
        const double centre = 300.0 * std::pow(8000.0 / 300.0, f);
        const double n = noise.next();
        high += lowPassStep(centre * 0.5) * (n - high);
        const double band = low.run(n - high, lowPassStep(centre * 2.0));
        const double v = 0.3 * f * f * band;
        mix.add(start + i, v, v);
        mix.send(start + i, 0.3 * v, 0.3 * v);
    }
}

void addWhoosh(StereoMix& mix, std::size_t end, double seconds, Noise& noise)
{
    const std::size_t frames = framesIn(seconds);
    if (frames > end)
        return;
    const std::size_t start = end - frames;
    TwoPole filter;
    for (std::size_t i = 0; i < frames; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(frames);
        const double v = 0.22 * f * f * f * filter.run(noise.next(), lowPassStep(400.0 + 9000.0 * f * f));
        const double pan = 2.0 * f - 1.0;
        mix.add(start + i, v * leftGain(pan), v * rightGain(pan));
        mix.send(start + i, 0.3 * v, 0.3 * v);
    }
}

void applyReverb(StereoMix& mix)
{
    // Four feedback combs with damping and two all-passes a channel (the classic
    // Schroeder-Moorer layout), the right channel's delays a little longer for width.
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0.0f;
        float run(float in)
        {
            const float out = line[at];
            store = out * 0.7f + store * 0.3f;
            line[at] = in + store * 0.8f;
            at = (at + 1) % line.size();
            return out;
        }
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
        float run(float in)
        {
            const float delayed = line[at];
            const float out = delayed - in;
            line[at] = in + delayed * 0.5f;
            at = (at + 1) % line.size();
            return out;
        }
    };
    const std::array<std::size_t, 4> combLengths{1116, 1188, 1277, 1356};
    const std::array<std::size_t, 2> allPassLengths{556, 441};
    std::vector<float>& send = mix.sendSamples();
    std::vector<float>& out = mix.samples();
    for (int channel = 0; channel < 2; ++channel) {
        const std::size_t spread = channel == 0 ? 0 : 23;
        std::array<Comb, 4> combs;
        std::array<AllPass, 2> allPasses;
        for (std::size_t k = 0; k < combs.size(); ++k)
            combs[k].line.assign(combLengths[k] + spread, 0.0f);
        for (std::size_t k = 0; k < allPasses.size(); ++k)
            allPasses[k].line.assign(allPassLengths[k] + spread, 0.0f);
        for (std::size_t i = static_cast<std::size_t>(channel); i < send.size(); i += 2) {
            const float in = send[i] * 0.25f;
            float wet = 0.0f;
            for (Comb& comb : combs)
                wet += comb.run(in);
            for (AllPass& pass : allPasses)
                wet = pass.run(wet);
            out[i] += 0.6f * wet;
        }
    }
}

} // namespace zfmusic
