/*
 * Reads a tempo map from text and converts between seconds and bars or beats. parseTempoMap checks
 * values as it reads and throws at the first bad line, so in a map it returns the tempo is above
 * 0, a bar has at least one beat and sections rise in start bar, which the other functions rely
 * on. A bad musical time is instead returned as a message, leaving the caller to say where it
 * stood. Bars and beats count from 1 but seconds from 0, hence the - 1 and + 1 in the arithmetic.
 */
#include "project/text_format/tempo_map.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace zf {

namespace {

// True only when the whole text is one finite number: from_chars alone would read `3x` as 3 and
// accept `inf` and `nan`. A leading space or plus sign fails. After false, value may still have
// been overwritten, as by `3x`.
bool parseDouble(std::string_view text, double& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// `4.5` fails at the dot rather than reading as 4, and a number too large for int fails too.
bool parseInt(std::string_view text, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The words are views into the caller's text and must not outlive it. A # ends the line even
// inside a word: `tempo 120#slow` gives `tempo` and `120`.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size() || line[i] == '#')
            break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string sectionNames(const TempoMap& tempo)
{
    std::string names;
    for (const TempoMap::Section& s : tempo.sections)
        names += (names.empty() ? "" : ", ") + s.name;
    return names;
}

} // namespace

const TempoMap::Section* TempoMap::findSection(std::string_view name) const
{
    for (const Section& s : sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

// A time up to a nanosecond before a bar or beat line is on it: times worked out in decimals
// (21.12 s, or a contact sheet's 161.28 * 11 / 84) land a hair before the line they name, and
// would be labelled with the bar or section before it.
constexpr double onTheLine = 1e-9;

std::string TempoMap::sectionAt(double seconds) const
{
    // Each section that has started replaces the one before, so the last one started wins; this
    // needs the sections in rising order.
    std::string name;
    for (const Section& s : sections)
        if (barStart(s.startBar) <= seconds + onTheLine)
            name = s.name;
    return name;
}

std::string TempoMap::barBeatAt(double seconds) const
{
    // Whole beats since the start, with negative times taken as 0. At 120 beats a minute and 4 a
    // bar, 2.5 s gives 5 beats, and 5 / 4 + 1 and 5 % 4 + 1 make `2.2`.
    const auto beats = static_cast<long>(std::floor((std::max(0.0, seconds) + onTheLine) / beatSeconds()));
    return std::to_string(beats / beatsPerBar + 1) + "." + std::to_string(beats % beatsPerBar + 1);
}

TempoMap parseTempoMap(std::string_view text, const std::string& fileName)
{
    TempoMap tempo;
    int number = 0;
    // number is captured by reference, so the message names the line being read. Because this
    // throws, nothing after a failed check runs.
    auto fail = [&](const std::string& message) { throw TempoMapError(fileName + ":" + std::to_string(number) + ": " + message); };
    std::size_t start = 0;
    // With <=, text that is empty or ends in a newline gives one last empty line, which is
    // skipped; start then passes the size and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++number;
        const std::vector<std::string_view> words = wordsOf(text.substr(start, end - start));
        start = end + 1;
        if (words.empty())
            continue;
        const std::string_view key = words[0];
        // A known key with the wrong number of words matches no branch and reaches the last error.
        // A repeated tempo, beatsPerBar or bars replaces the earlier value, and one left out keeps
        // the struct's default.
        if (key == "tempo" && words.size() == 2) {
            if (!parseDouble(words[1], tempo.beatsPerMinute) || tempo.beatsPerMinute <= 0)
                fail("the tempo is a number of beats a minute above 0");
        } else if (key == "beatsPerBar" && words.size() == 2) {
            if (!parseInt(words[1], tempo.beatsPerBar) || tempo.beatsPerBar < 1)
                fail("beatsPerBar is a whole number from 1");
        } else if (key == "bars" && words.size() == 2) {
            if (!parseInt(words[1], tempo.bars) || tempo.bars < 1)
                fail("bars is a whole number from 1");
        } else if (key == "section" && words.size() == 3) {
            TempoMap::Section section{std::string(words[1]), 1};
            // Names follow an @ in sources and appear in reports: letters, digits, underscores.
            if (!std::all_of(section.name.begin(), section.name.end(),
                             [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }))
                fail("a section's name is made of letters, digits and underscores");
            if (!parseInt(words[2], section.startBar) || section.startBar < 1)
                fail("a section starts at a bar from 1");
            if (tempo.findSection(section.name))
                fail("the section '" + section.name + "' is named twice");
            // Two sections at the same bar are refused as well, since sectionAt could never return
            // the first of them.
            if (!tempo.sections.empty() && section.startBar <= tempo.sections.back().startBar)
                fail("sections are listed in the order they start");
            tempo.sections.push_back(section);
        } else {
            fail("expected 'tempo N', 'beatsPerBar N', 'bars N' or 'section NAME BAR'");
        }
    }
    return tempo;
}

bool isMusicalTime(std::string_view text, TimeKind kind)
{
    if (text.empty())
        return false;
    if (kind == TimeKind::Position)
        return text[0] == '@';
    // Only the ending is tested, so `xb` passes here and parseMusicalTime reports it. `bar` alone
    // has no count and is refused.
    return text.back() == 'b' || (text.size() > 3 && text.substr(text.size() - 3) == "bar");
}

// Call this only when isMusicalTime is true for the same text and kind: the unit's letters are cut
// off unchecked, and substr(1) throws on empty text.
std::string parseMusicalTime(std::string_view text, TimeKind kind, const TempoMap& tempo, double& seconds)
{
    if (kind == TimeKind::Duration) {
        const bool bars = text.size() > 3 && text.substr(text.size() - 3) == "bar";
        double count = 0;
        if (!parseDouble(text.substr(0, text.size() - (bars ? 3 : 1)), count))
            return "expected a number of beats or bars, such as 3b or 2bar, not '" + std::string(text) + "'";
        // At 120 beats a minute and 4 a bar, `1.5bar` is 1.5 * 2 = 3 s and `3b` is 3 * 0.5 = 1.5
        // s.
        seconds = count * (bars ? tempo.barSeconds() : tempo.beatSeconds());
        return "";
    }
    const std::string_view position = text.substr(1);
    if (!position.empty() && (std::isdigit(static_cast<unsigned char>(position[0])) != 0)) {
        // @BAR or @BAR.BEAT, the beat from 1 and below beatsPerBar + 1 (fractions allowed).
        const std::size_t dot = position.find('.');
        int bar = 0;
        double beat = 1;
        if (!parseInt(position.substr(0, dot), bar) || bar < 1 ||
            (dot != std::string_view::npos && !parseDouble(position.substr(dot + 1), beat)))
            return "expected @BAR or @BAR.BEAT with bars and beats from 1, not '" + std::string(text) + "'";
        // In a bar of 4, beat 4.5 is allowed, while 5 would be the next bar's first. Without a dot
        // beat is 1 and passes, so the message's dot + 1 is a real offset.
        if (beat < 1 || beat >= tempo.beatsPerBar + 1)
            return "beat " + std::string(position.substr(dot + 1)) + " is not in a bar of " +
                   std::to_string(tempo.beatsPerBar) + " beats";
        // `@12.3` at 120 beats a minute and 4 a bar is 11 * 2 + 2 * 0.5 = 23 s.
        seconds = tempo.barStart(bar) + (beat - 1) * tempo.beatSeconds();
        return "";
    }
    // @SECTION or @SECTION+BARS
    const std::size_t plus = position.find('+');
    const std::string_view name = position.substr(0, plus);
    const TempoMap::Section* section = tempo.findSection(name);
    if (!section)
        return "no section is called '" + std::string(name) + "' (the tempo map has " + sectionNames(tempo) + ")";
    double later = 0;
    if (plus != std::string_view::npos && !parseDouble(position.substr(plus + 1), later))
        return "expected @SECTION+BARS, such as @drop+4, not '" + std::string(text) + "'";
    // barStart takes a double, so parts of a bar work: with drop at bar 17, `@drop+0.5` is bar
    // 17.5, or 16.5 * 2 = 33 s.
    seconds = tempo.barStart(section->startBar + later);
    return "";
}

} // namespace zf
