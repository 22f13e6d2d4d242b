#include "music_synth.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "score.h"
#include "voices.h"

namespace zfmusic {
namespace {

constexpr double stepSeconds = 60.0 / beatsPerMinute / 4.0;
constexpr double barSeconds = stepSeconds * stepsPerBar;
constexpr std::size_t scoreBars = std::size(bars);

// The score's bars in order, then round again from loopBar.
const Bar& barAt(std::size_t index)
{
    if (index < scoreBars)
        return bars[index];
    return bars[loopBar + (index - loopBar) % (scoreBars - loopBar)];
}

std::size_t frameAt(std::size_t bar, int step)
{
    return static_cast<std::size_t>(std::floor((bar * stepsPerBar + step) * stepSeconds * sampleRate));
}

struct Note {
    int step;
    int steps; // how long it lasts
    int tone;  // of the chord, 0 to 7
};

// The notes of a pitched pattern: a digit starts a note, '-' holds it, '.' ends it.
std::vector<Note> notesOf(std::string_view pattern)
{
    std::vector<Note> notes;
    bool holding = false;
    for (int step = 0; step < int(pattern.size()); ++step) {
        const char c = pattern[step];
        if (c >= '0' && c <= '7') {
            notes.push_back({step, 1, c - '0'});
            holding = true;
        } else if (c == '-' && holding) {
            ++notes.back().steps;
        } else {
            holding = false;
        }
    }
    return notes;
}

int midiNote(const Chord& chord, int tone, int octaves) { return chord.tones[tone % 4] + 12 * (tone / 4 + octaves); }

void playDrums(StereoMix& mix, const Bar& bar, std::size_t index, Noise& noise)
{
    for (int step = 0; step < int(bar.kick.size()); ++step)
        if (bar.kick[step] == 'x')
            addKick(mix, frameAt(index, step));
    for (int step = 0; step < int(bar.snare.size()); ++step)
        if (bar.snare[step] == 'x')
            addSnare(mix, frameAt(index, step), noise);
    for (int step = 0; step < int(bar.hat.size()); ++step)
        if (bar.hat[step] != '.')
            addHat(mix, frameAt(index, step), noise, bar.hat[step] == 'o');
}

void playPitched(StereoMix& mix, const Bar& bar, std::size_t index)
{
    const Chord& chord = chords[bar.chord];
    for (const Note& note : notesOf(bar.bass))
        addBass(mix, frameAt(index, note.step), note.steps * stepSeconds, midiNote(chord, note.tone, -1));
    for (const Note& note : notesOf(bar.arp)) {
        const double pan = note.step % 2 == 0 ? -0.4 : 0.4;
        addPluck(mix, frameAt(index, note.step), midiNote(chord, note.tone, 2), pan);
    }
    if (bar.pad) {
        int padNotes[4];
        for (int i = 0; i < 4; ++i)
            padNotes[i] = chord.tones[i] + 12;
        addPad(mix, frameAt(index, 0), barSeconds, padNotes);
    }
}

// Peaks above full scale are bent back smoothly rather than clipped; below about half of
// full scale the curve is close to a straight line.
void softClip(std::vector<float>& samples)
{
    for (float& s : samples)
        s = static_cast<float>(std::tanh(s));
}

// A short fade at the end, so that wherever the track is cut it ends without a click.
void fadeOut(std::vector<float>& samples)
{
    const std::size_t frames = samples.size() / 2;
    const std::size_t fade = std::min<std::size_t>(frames, sampleRate / 20);
    for (std::size_t i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        samples[(frames - 1 - i) * 2] *= gain;
        samples[(frames - 1 - i) * 2 + 1] *= gain;
    }
}

} // namespace

std::vector<float> synthesize(double seconds)
{
    const std::size_t frames = seconds > 0.0 ? static_cast<std::size_t>(seconds * sampleRate) : 0;
    StereoMix mix(frames);
    Noise noise(0x5eed1234u);
    const std::size_t barCount = static_cast<std::size_t>(std::ceil(static_cast<double>(frames) / sampleRate / barSeconds));
    for (std::size_t index = 0; index < barCount; ++index) {
        playDrums(mix, barAt(index), index, noise);
        playPitched(mix, barAt(index), index);
    }
    softClip(mix.samples());
    fadeOut(mix.samples());
    return std::move(mix.samples());
}

} // namespace zfmusic
