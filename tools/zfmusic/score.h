#pragma once
// The score of our own track: 120 beats a minute, four beats a bar, sixteen steps a bar.
//
// Each bar names a chord and gives one pattern per instrument, a character per step:
//   drums:   'x' is a hit ('o' on the hi-hat: an open hat, which rings longer), '.' silence;
//   pitched: a digit starts a note on that tone of the chord (0 root, 1 third, 2 fifth,
//            3 seventh, 4 to 7 the same an octave up), '-' holds the note, '.' is silence.
// An empty pattern leaves the instrument out of the bar. The track plays the bars in order,
// then repeats from loopBar on for as long as it is asked to last.

#include <iterator>
#include <string_view>

namespace zfmusic {

inline constexpr double beatsPerMinute = 120.0;
inline constexpr int stepsPerBar = 16;

// Four tones in root position as MIDI note numbers (60 is middle C, 69 the 440 Hz A). The
// bass plays them an octave lower, the pad an octave higher and the arpeggio two.
struct Chord {
    int tones[4];
};

inline constexpr Chord chords[] = {
    {{50, 53, 57, 60}}, // 0: D minor seventh
    {{46, 50, 53, 57}}, // 1: B flat major seventh
    {{43, 46, 50, 53}}, // 2: G minor seventh
    {{45, 49, 52, 55}}, // 3: A dominant seventh
};

struct Bar {
    int chord;
    std::string_view kick, snare, hat;
    std::string_view bass, arp;
    bool pad;
};

// clang-format off
inline constexpr Bar bars[] = {
    // chord kick                snare               hat                 bass                arp                 pad
    // Intro: the beat and the bass alone.
    {0, "x...x...x...x...", "",                 "..x...x...x...x.", "0-..0-..0-..0-4-", "",                 false},
    {3, "x...x...x...x...", "",                 "..x...x...x...xo", "0-..0-..0-..0-2-", "",                 false},
    // The main part, twice round the chords; the second time the hats and arpeggio get busier.
    {0, "x...x...x...x...", "....x.......x...", "..x...x...x...x.", "0-.00-.40-.00-.2", "0.2.4.2.1.3.5.3.", true},
    {1, "x...x...x...x...", "....x.......x...", "..x...x...x...x.", "0-.00-.40-.00-.2", "0.2.4.2.1.3.5.3.", true},
    {2, "x...x...x...x...", "....x.......x...", "..x...x...x...x.", "0-.00-.40-.00-.2", "4.2.0.2.5.3.1.3.", true},
    {3, "x...x...x...x.x.", "....x.......x..x", "..x...x...x...xo", "0-.00-.40-.02-.1", "4.2.0.2.5.3.1.3.", true},
    {0, "x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "0-.00-.40-.00-.2", "0245024502450245", true},
    {1, "x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "0-.00-.40-.00-.2", "0245024502450245", true},
    {2, "x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "0-.00-.40-.00-.2", "5420542054205420", true},
    {3, "x...x...x...x.x.", "....x.......x.xx", "x.x.x.x.x.x.x.xo", "0-.00-.40-.02-.1", "5420542054205420", true},
    // A break without kick and snare before the main part comes round again.
    {1, "",                 "",                 "..x...x...x...x.", "0-------0-------", "5.4.2.0.5.4.2.0.", true},
    {3, "",                 "",                 "..x...x...x...xo", "0-------0---2---", "5.4.2.0.5.4.2.1.", true},
};
// clang-format on
inline constexpr int loopBar = 2;

constexpr bool isPattern(std::string_view pattern, std::string_view allowed)
{
    if (pattern.empty())
        return true;
    if (pattern.size() != stepsPerBar)
        return false;
    for (char c : pattern)
        if (allowed.find(c) == std::string_view::npos)
            return false;
    return true;
}

constexpr bool scoreIsWellFormed()
{
    for (const Bar& bar : bars) {
        const bool ok = bar.chord >= 0 && bar.chord < int(std::size(chords)) && isPattern(bar.kick, "x.") &&
                        isPattern(bar.snare, "x.") && isPattern(bar.hat, "xo.") &&
                        isPattern(bar.bass, "01234567-.") && isPattern(bar.arp, "01234567-.");
        if (!ok)
            return false;
    }
    return loopBar >= 0 && loopBar < int(std::size(bars));
}

// A typo in the table fails the build rather than playing wrong.
static_assert(scoreIsWellFormed(), "each pattern has one character a step, from its own set");

} // namespace zfmusic
