#pragma once
// The score of our soundtrack, as tables. The tempo, the bar count and where each section
// starts come from projects/tempo.txt (tempo.h, made by the build), which the projects are
// written against too; this file says what plays in each section.
//
// A bar is sixteen steps. Patterns have a character a step:
//   kick:    'x' a hit, '.' silence;
//   snare:   'x' a snare, 'c' a clap, 'b' both, '.' silence;
//   hat:     'x' a closed hat, 'o' an open hat (it rings longer), '.' silence;
//   bass, arp: a digit starts a note on that tone of the bar's chord (0 root, 1 third,
//            2 fifth, 3 seventh, 4 to 7 the same an octave up), '-' holds it, '.' is silence;
//   lead:    a letter starts a note on a step of the D minor scale from D4 ('a' D4, 'b' E4,
//            'c' F4, 'd' G4, 'e' A4, 'f' B flat 4, 'g' C5, 'h' D5 ... 'o' D6), '-' holds it.
// An empty pattern leaves the instrument out of the bar.

#include <iterator>
#include <string_view>

#include "tempo.h"

namespace zfmusic {

inline constexpr double beatsPerMinute = tempo::beatsPerMinute;
inline constexpr int stepsPerBeat = 4;
inline constexpr int stepsPerBar = stepsPerBeat * tempo::beatsPerBar;
inline constexpr int trackBars = tempo::bars;
// After the last bar the reverb and the last notes ring out for this long.
inline constexpr double tailSeconds = 0.32;

// Four tones in root position as MIDI note numbers (60 is middle C). The bass plays them an
// octave lower, the pad an octave higher and the arpeggio two.
struct Chord {
    int tones[4];
};

inline constexpr Chord chords[] = {
    {{50, 53, 57, 60}}, // 0: D minor seventh
    {{46, 50, 53, 57}}, // 1: B flat major seventh
    {{41, 45, 48, 52}}, // 2: F major seventh
    {{48, 52, 55, 58}}, // 3: C dominant seventh
    {{43, 46, 50, 53}}, // 4: G minor seventh
    {{45, 49, 52, 55}}, // 5: A dominant seventh
};

// One bar of the rhythm section; the lead comes from the section's own line.
struct Phrase {
    char name;
    std::string_view kick, snare, hat, bass, arp;
    bool pad;
};

// clang-format off
inline constexpr Phrase phrases[] = {
    // name kick                snare               hat                 bass                arp                 pad
    {'P', "",                 "",                 "",                 "",                 "",                 true},  // pad alone
    {'K', "x...x...x...x...", "",                 "",                 "",                 "",                 true},  // the kick enters
    {'L', "x...x...x...x...", "",                 "..x...x...x...x.", "0-..............", "",                 true},
    {'F', "x...x...x...x...", "....c.......c...", "..x...x...x...o.", "0-.00-.00-.00-.4", "0.2.4.2.1.3.5.3.", true},  // the groove
    {'G', "x...x...x...x.x.", "....c.......c.cc", "..x...x...x.x.xo", "0-.00-.00-.02-.1", "4.2.0.2.5.3.1.3.", true},  // its fill
    {'W', "x...x...x...x...", "....c.......c...", "x.x.x.x.x.x.x.o.", "0-.00-.00-.00-.4", "0...2...4...2...", true},  // room for the lead
    {'E', "",                 "",                 "........x.......", "",                 "0.......4.......", true},  // breakdown
    {'R', "x...x...x...x...", "x...x...x...x...", "..x...x...x...x.", "0.0.0.0.0.0.0.0.", "0.2.4.2.0.2.4.2.", true},  // the build
    {'S', "x...x...x...x...", "x.x.x.x.x.x.x.x.", "x.x.x.x.x.x.x.x.", "0000000000000000", "0246024602460246", true},
    {'T', "x...x...x...x...", "xxxxxxxxxxxxxxxx", "xxxxxxxxxxxxxxxx", "0000000000000000", "0246024602460246", true},
    {'U', "",                 "bbbbbbbbbbbbbbbb", "",                 "",                 "",                 true},  // held breath
    {'D', "x...x...x...x...", "....c.......c...", "x.o.x.o.x.o.x.o.", "..0-..4-..0-..4-", "0246024602460246", true},  // the drop
    {'X', "x...x...x...x...", "....c.......c.bb", "x.o.x.o.x.o.xxxx", "..0-..4-..0-..2-", "6420642064206420", true},
    {'H', "x.........x.....", "........b.......", "x.x.x.x.x.x.x.x.", "0-------0---2---", "0...4...2...4...", true},  // half time
    {'O', "",                 "",                 "",                 "",                 "0.......2.......", true},  // outro
};

// Bars of the lead, by the character a section's lead line names them with.
struct LeadBar {
    char name;
    std::string_view notes;
};

inline constexpr LeadBar leadBars[] = {
    // The theme, over D minor, B flat, F and C.
    {'0', "h---g-e-f---e-d-"},
    {'1', "d---f-h-g---f-e-"},
    {'2', "e---c-e-g---j-i-"},
    {'3', "i---h-g-e-------"},
    // The theme an octave's reach higher, for the drop.
    {'4', "h-h-j-h-k---j-h-"},
    {'5', "j---h-f-h---j-k-"},
    {'6', "l---k-j-i-j-k-l-"},
    {'7', "k---i-g-i-------"},
    // Long notes for the breakdown, over G minor, A, D minor and B flat.
    {'8', "h-------f-------"},
    {'9', "e-------i-------"},
    {'A', "h-----g-e-------"},
    {'B', "f-------d-------"},
};

// The sections in the order of projects/tempo.txt. Lines of one character a bar repeat when
// shorter than the section. Automation runs linearly from the section's first bar to its end.
struct Section {
    std::string_view name;
    std::string_view phrases; // a Phrase name a bar
    std::string_view chords;  // a chord digit a bar
    std::string_view lead;    // a LeadBar name a bar, '.' for none
    double cutoffFrom, cutoffTo; // Hz: the low-pass of the pad and the bass
    double levelFrom, levelTo;   // of everything pitched: a fade
    int riserBars;               // a noise riser over the section's last bars
};

inline constexpr Section sections[] = {
    // name       phrases             chords  lead                cutoff        level     riser
    {"intro",   "PPPPKKLL",         "0123", ".",                300,  1400,  2.0, 1.2,  4},
    {"foundry", "FFFFFFFGFFFFFFFG", "0123", ".",                1000, 2600,  1.0, 1.0,  1},
    {"wire",    "WWWWWWWG",         "0123", "0123",             2200, 2600,  1.0, 1.0,  0},
    {"echo",    "E",                "4501", "89AB",             800,  1600,  2.8, 2.8,  1},
    {"rise",    "RRRRSSTU",         "0123", ".",                500,  6000,  1.0, 1.0,  8},
    {"drop",    "DDDDDDDXDDDDDDDX", "0123", "4567",             3200, 3200,  1.0, 1.0,  0},
    {"greets",  "H",                "4501", "....0123....",     1600, 1600,  1.0, 1.0,  1},
    {"outro",   "O",                "0123", ".",                1600, 300,   3.0, 0.0,  0},
};
// clang-format on

// ---- Checks, at compile time: a typo in a table fails the build rather than playing wrong.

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

constexpr const Phrase* findPhrase(char name)
{
    for (const Phrase& p : phrases)
        if (p.name == name)
            return &p;
    return nullptr;
}

constexpr const LeadBar* findLeadBar(char name)
{
    for (const LeadBar& b : leadBars)
        if (b.name == name)
            return &b;
    return nullptr;
}

// Name checks without pointers: a sanitizer build does not fold pointer tests at compile time.
template <typename Table>
constexpr bool hasName(const Table& table, char name)
{
    for (const auto& entry : table)
        if (entry.name == name)
            return true;
    return false;
}

constexpr bool phrasesAreWellFormed()
{
    for (const Phrase& p : phrases)
        if (!isPattern(p.kick, "x.") || !isPattern(p.snare, "xcb.") || !isPattern(p.hat, "xo.") ||
            !isPattern(p.bass, "01234567-.") || !isPattern(p.arp, "01234567-."))
            return false;
    for (const LeadBar& b : leadBars)
        if (b.notes.size() != stepsPerBar || !isPattern(b.notes, "abcdefghijklmno-."))
            return false;
    return true;
}

// Bars of a section, from the tempo map.
constexpr int sectionBars(std::size_t i)
{
    const int next = i + 1 < std::size(tempo::sections) ? tempo::sections[i + 1].bar : tempo::bars + 1;
    return next - tempo::sections[i].bar;
}

constexpr bool sectionsMatchTheTempoMap()
{
    if (std::size(sections) != std::size(tempo::sections) || stepsPerBar != 16)
        return false;
    for (std::size_t i = 0; i < std::size(sections); ++i) {
        const Section& s = sections[i];
        if (s.name != tempo::sections[i].name || sectionBars(i) <= 0 || s.phrases.empty() || s.chords.empty() ||
            s.lead.empty() || s.riserBars < 0 || s.riserBars > sectionBars(i))
            return false;
        for (char c : s.phrases)
            if (!hasName(phrases, c))
                return false;
        for (char c : s.chords)
            if (c < '0' || c >= '0' + int(std::size(chords)))
                return false;
        for (char c : s.lead)
            if (c != '.' && !hasName(leadBars, c))
                return false;
    }
    return tempo::sections[0].bar == 1;
}

static_assert(phrasesAreWellFormed(), "each pattern has one character a step, from its own set");
static_assert(sectionsMatchTheTempoMap(),
              "the sections are those of projects/tempo.txt, in order, and name only phrases, chords and lead bars "
              "that exist");

} // namespace zfmusic
