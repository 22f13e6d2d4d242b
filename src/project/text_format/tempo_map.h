#pragma once
// TempoMap: the music's clock as projects/tempo.txt gives it (tempo, beats a bar, bars,
// named sections), and musical times read against it: positions such as "@12.3" (bar 12,
// beat 3), "@drop" or "@drop+4" (four bars after the section drop starts), and durations such
// as "3b" (beats) or "2bar". Plain numbers stay seconds.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

struct TempoMap {
    struct Section {
        std::string name;
        int startBar = 1;
    };
    double beatsPerMinute = 120;
    int beatsPerBar = 4;
    int bars = 0;
    std::vector<Section> sections;

    double beatSeconds() const { return 60.0 / beatsPerMinute; }
    double barSeconds() const { return beatSeconds() * beatsPerBar; }
    // Where bar `bar` (from 1) starts, in seconds.
    double barStart(double bar) const { return (bar - 1) * barSeconds(); }
    const Section* findSection(std::string_view name) const;
    // The name of the section playing at `seconds` (empty before the first), and
    // "bar.beat" there, both counted from 1.
    std::string sectionAt(double seconds) const;
    std::string barBeatAt(double seconds) const;
};

struct TempoMapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the tempo file's text; a problem is a TempoMapError naming `fileName` and the line.
TempoMap parseTempoMap(std::string_view text, const std::string& fileName);

// The tempo map built into this build (projects/tempo.txt when the build was configured).
const TempoMap& builtinTempoMap();

// What a time in a source may be. Positions are on the music's clock (a clip's start and end);
// durations count from a clip's start (its offset, curve keys).
enum class TimeKind { Position, Duration };

// Reads a time as seconds into `seconds`; "" on success, otherwise what is wrong. Plain
// numbers are read by the caller; this takes the musical forms only, and answers false from
// isMusicalTime for the rest.
bool isMusicalTime(std::string_view text, TimeKind kind);
std::string parseMusicalTime(std::string_view text, TimeKind kind, const TempoMap& tempo, double& seconds);

} // namespace zf
