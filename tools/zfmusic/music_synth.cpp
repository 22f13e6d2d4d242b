/*
 * Turns the score tables into interleaved stereo samples. planBars flattens the sections into one
 * BarPlan a bar; synthesize walks that plan twice, drums and then everything else, adding each
 * voice into one StereoMix, and finishes with reverb, scaling and a fade. One Noise runs through
 * both passes, so reordering the calls that draw from it changes how later hits sound. kickTimes
 * reads the same plan without rendering anything.
 */
#include "music_synth.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "score.h"
#include "voices.h"

namespace zfmusic {
namespace {

constexpr double stepSeconds = 60.0 / beatsPerMinute / stepsPerBeat;
constexpr double barSeconds = stepSeconds * stepsPerBar;
constexpr double beatSeconds = stepSeconds * stepsPerBeat;
// 2 dB below full scale: the encoder's rounding may add a little to the peaks.
const double peakTarget = std::pow(10.0, -2.0 / 20.0);

// Positions are floored from the absolute time rather than summed step by step, so rounding never
// builds up over the track.
std::size_t frameAtSeconds(double seconds) { return static_cast<std::size_t>(std::floor(seconds * sampleRate)); }
std::size_t frameAt(int bar, int step) { return frameAtSeconds((bar * stepsPerBar + step) * stepSeconds); }

// One bar of the track, with everything the score says about it.
struct BarPlan {
    int index;       // from 0
    // The pointers here lead into the constexpr tables of the score, so a plan may be copied and
    // kept freely.
    const Section* section;
    int sectionIndex;
    int barInSection;
    int sectionLength;
    const Phrase* phrase;
    const Chord* chord;
    const LeadBar* lead; // or null
};

std::vector<BarPlan> planBars()
{
    std::vector<BarPlan> plan;
    for (std::size_t s = 0; s < std::size(sections); ++s) {
        const Section& section = sections[s];
        const int length = sectionBars(s);
        for (int b = 0; b < length; ++b) {
            // Lines shorter than the section wrap around: with the chords "0123", bar 5 of a
            // section takes index 1.
            const char leadName = section.lead[static_cast<std::size_t>(b) % section.lead.size()];
            // The tempo map counts bars from 1, the plan from 0. The phrase pointer is used later
            // without a null test because the score's static_assert has checked that each name
            // exists.
            plan.push_back({tempo::sections[s].bar - 1 + b, &section, static_cast<int>(s), b, length,
                            findPhrase(section.phrases[static_cast<std::size_t>(b) % section.phrases.size()]),
                            &chords[section.chords[static_cast<std::size_t>(b) % section.chords.size()] - '0'],
                            leadName == '.' ? nullptr : findLeadBar(leadName)});
        }
    }
    return plan;
}

// The section's automation over one bar: from its value at the bar's start to its end.
Shape shapeOf(const BarPlan& bar)
{
    const Section& s = *bar.section;
    const double from = static_cast<double>(bar.barInSection) / bar.sectionLength;
    const double to = static_cast<double>(bar.barInSection + 1) / bar.sectionLength;
    // Equal steps in `f` give equal ratios: from 300 to 1200, halfway is 600. Both ends must be
    // above zero, which is why the level, which may fade to 0, is interpolated linearly instead.
    const auto geometric = [](double a, double b, double f) { return a * std::pow(b / a, f); };
    Shape shape;
    shape.cutoffFrom = geometric(s.cutoffFrom, s.cutoffTo, from);
    shape.cutoffTo = geometric(s.cutoffFrom, s.cutoffTo, to);
    // The level stays constant within a bar, at its value on the bar's start. A fade from 3.0 to
    // 0.0 over four bars plays at 3.0, 2.25, 1.5 and 0.75.
    shape.level = s.levelFrom + (s.levelTo - s.levelFrom) * from;
    return shape;
}

struct Note {
    int step;
    int steps; // how long it lasts
    int value; // what the character names
};

// The notes of a pitched pattern: a character `first`..`last` starts a note, '-' holds it,
// '.' ends it.
std::vector<Note> notesOf(std::string_view pattern, char first, char last)
{
    // "0-.00-" gives notes at steps 0, 3 and 4, lasting 2, 1 and 2 steps.
    std::vector<Note> notes;
    // Guards notes.back() while the list is empty: a '-' with no note before it, or after a '.',
    // counts as silence. Notes therefore never carry over from the bar before.
    bool holding = false;
    for (int step = 0; step < int(pattern.size()); ++step) {
        const char c = pattern[static_cast<std::size_t>(step)];
        if (c >= first && c <= last) {
            notes.push_back({step, 1, c - first});
            holding = true;
        } else if (c == '-' && holding) {
            ++notes.back().steps;
        } else {
            holding = false;
        }
    }
    return notes;
}

// Tones 4 to 7 wrap to the same chord an octave up: tone 5 of D minor seventh at octave -1 is 53 +
// 12 * (1 - 1) = 53.
int chordNote(const Chord& chord, int tone, int octaves) { return chord.tones[tone % 4] + 12 * (tone / 4 + octaves); }

// The D minor scale from D4, by step.
int scaleNote(int degree)
{
    constexpr int steps[] = {0, 2, 3, 5, 7, 8, 10};
    // Seven degrees make an octave: 'j' is degree 9, so 62 + 12 + 3 = 77. The degree must not be
    // negative.
    return 62 + 12 * (degree / 7) + steps[degree % 7];
}

void playDrums(StereoMix& mix, const BarPlan& bar, Noise& noise)
{
    const Phrase& p = *bar.phrase;
    for (int step = 0; step < int(p.kick.size()); ++step)
        if (p.kick[static_cast<std::size_t>(step)] == 'x')
            addKick(mix, frameAt(bar.index, step));
    for (int step = 0; step < int(p.snare.size()); ++step) {
        const char c = p.snare[static_cast<std::size_t>(step)];
        // 'b' passes both tests, so the snare and the clap start on the same frame.
        if (c == 'x' || c == 'b')
            addSnare(mix, frameAt(bar.index, step), noise);
        if (c == 'c' || c == 'b')
            addClap(mix, frameAt(bar.index, step), noise);
    }
    for (int step = 0; step < int(p.hat.size()); ++step)
        if (p.hat[static_cast<std::size_t>(step)] != '.')
            addHat(mix, frameAt(bar.index, step), noise, p.hat[static_cast<std::size_t>(step)] == 'o');
}

void playPitched(StereoMix& mix, const BarPlan& bar)
{
    const Phrase& p = *bar.phrase;
    const Chord& chord = *bar.chord;
    const Shape shape = shapeOf(bar);
    for (const Note& note : notesOf(p.bass, '0', '7'))
        addBass(mix, frameAt(bar.index, note.step), note.steps * stepSeconds, chordNote(chord, note.value, -1), shape);
    for (const Note& note : notesOf(p.arp, '0', '7')) {
        // Even steps sit to the left and odd ones to the right; addPluck puts the echo on the
        // opposite side.
        const double pan = note.step % 2 == 0 ? -0.5 : 0.5;
        addPluck(mix, frameAt(bar.index, note.step), chordNote(chord, note.value, 2), pan, shape);
    }
    if (p.pad) {
        int padNotes[4];
        for (int i = 0; i < 4; ++i)
            padNotes[i] = chord.tones[i] + 12;
        // The pad is struck anew each bar and its release runs past barSeconds, so neighbouring
        // chords overlap.
        addPad(mix, frameAt(bar.index, 0), barSeconds, padNotes, shape);
    }
    if (bar.lead)
        for (const Note& note : notesOf(bar.lead->notes, 'a', 'o'))
            addLead(mix, frameAt(bar.index, note.step), note.steps * stepSeconds, scaleNote(note.value), shape);
}

// Crashes on section starts, a whoosh into each, risers before the sections that ask.
void playTransitions(StereoMix& mix, const BarPlan& bar, Noise& noise)
{
    if (bar.barInSection == 0 && bar.sectionIndex > 0) {
        addCrash(mix, frameAt(bar.index, 0), noise);
        // addWhoosh takes the frame where the sound ends, so it fills the beat before the section
        // and stops as the crash starts.
        addWhoosh(mix, frameAt(bar.index, 0), beatSeconds, noise);
    }
    const int riser = bar.section->riserBars;
    // Starts once, on the bar that leaves exactly `riser` bars: in an eight-bar section with 4 it
    // begins at bar 4 and ends with the section.
    if (riser > 0 && bar.barInSection == bar.sectionLength - riser)
        addRiser(mix, frameAt(bar.index, 0), riser * barSeconds, noise);
}

void normalise(std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // Silent or empty input would divide by zero below.
    if (peak == 0.0f)
        return;
    // One gain for both channels keeps the stereo balance. A peak of 1.6 gives about 0.794 / 1.6 =
    // 0.5; quiet mixes are raised.
    const float gain = static_cast<float>(peakTarget / peak);
    for (float& s : samples)
        s *= gain;
}

// A short fade at the end, so that wherever the track is cut it ends without a click.
void fadeOut(std::vector<float>& samples)
{
    const std::size_t frames = samples.size() / 2;
    // A twentieth of a second, or everything if the track is shorter.
    const std::size_t fade = std::min<std::size_t>(frames, sampleRate / 20);
    for (std::size_t i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        // Counts back from the end, so the last frame gets gain 0.
        samples[(frames - 1 - i) * 2] *= gain;
        samples[(frames - 1 - i) * 2 + 1] *= gain;
    }
}

} // namespace

double trackSeconds() { return trackBars * barSeconds + tailSeconds; }

std::vector<float> synthesize(double seconds)
{
    // Converting a negative double to an unsigned type is undefined, so such lengths become zero
    // frames first.
    const std::size_t frames = seconds > 0.0 ? static_cast<std::size_t>(seconds * sampleRate) : 0;
    StereoMix mix(frames);
    // The seed must not be zero: xorshift would then stay at zero.
    Noise noise(0x5eed1234u);
    const std::vector<BarPlan> plan = planBars();
    // A bar that starts before the end is played in full, and StereoMix drops what falls beyond
    // it.
    const auto wanted = [&](const BarPlan& bar) { return frameAt(bar.index, 0) < frames; };
    // The drums first: their kicks shape the ducking the pitched instruments follow.
    for (const BarPlan& bar : plan)
        if (wanted(bar))
            playDrums(mix, bar, noise);
    for (const BarPlan& bar : plan)
        if (wanted(bar)) {
            playPitched(mix, bar);
            playTransitions(mix, bar, noise);
        }
    applyReverb(mix);
    // Comes after the reverb, which adds to the samples. The fade that follows can only lower
    // them, so the ceiling holds.
    normalise(mix.samples());
    fadeOut(mix.samples());
    // samples() returns a reference, so without the move the whole buffer would be copied.
    return std::move(mix.samples());
}

std::vector<float> synthesizeExcerpt(double from, double seconds)
{
    // Renders from the very beginning, so that notes and reverb still ringing at `from` are heard
    // in the excerpt.
    std::vector<float> track = synthesize(from + seconds);
    // Two samples a frame, so the cut falls on a left sample; the min keeps the erase inside a
    // shorter track.
    const std::size_t skip = std::min(track.size(), 2 * static_cast<std::size_t>(from * sampleRate));
    track.erase(track.begin(), track.begin() + static_cast<std::ptrdiff_t>(skip));
    return track;
}

// Must pick the same steps as playDrums. The times are not rounded to frames as the rendered kicks
// are.
std::vector<double> kickTimes()
{
    std::vector<double> times;
    for (const BarPlan& bar : planBars())
        for (int step = 0; step < int(bar.phrase->kick.size()); ++step)
            if (bar.phrase->kick[static_cast<std::size_t>(step)] == 'x')
                times.push_back((bar.index * stepsPerBar + step) * stepSeconds);
    return times;
}

} // namespace zfmusic
