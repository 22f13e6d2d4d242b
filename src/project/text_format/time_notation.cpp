#include "project/text_format/time_notation.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "project/text_format/source_numbers.h"
#include "project/text_format/tempo_map.h"

namespace zf {

namespace {

std::string readClipEdge(std::string_view text, std::int32_t& steps, const TempoMap& tempo)
{
    return parseClipTimeWith(text, steps, tempo);
}

std::string readKeyTime(std::string_view text, std::int32_t& steps, const TempoMap& tempo)
{
    return parseTimeWith(text, TimeKind::Duration, steps, tempo);
}

std::string writeClipEdge(std::int32_t steps) { return formatClipTime(steps); }
std::string writeKeyTime(std::int32_t steps) { return formatFixed24(steps); }

// How a slot's times are read and written, and how many steps from a beat a time may lie to
// be written as that beat.
struct SlotRule {
    std::int32_t slack;
    std::string (*read)(std::string_view, std::int32_t&, const TempoMap&);
    std::string (*seconds)(std::int32_t);
};

const SlotRule& ruleOf(TimeSlot slot)
{
    static constexpr SlotRule clipEdge{0, readClipEdge, writeClipEdge};
    static constexpr SlotRule keyTime{2, readKeyTime, writeKeyTime};
    return slot == TimeSlot::ClipEdge ? clipEdge : keyTime;
}

// How the author wrote a time: where its beats count from, in what unit, and how it is spelt.
struct Notation {
    enum Form { Seconds, BarBeat, Section, Beats, Bars };
    Form form = Seconds;
    std::string_view section; // Section: its name
    bool beatWritten = false; // BarBeat: `@12.1` rather than `@12`
};

Notation notationOf(std::string_view written)
{
    if (written.starts_with('@')) {
        const std::string_view position = written.substr(1);
        if (!position.empty() && std::isdigit(static_cast<unsigned char>(position[0])) != 0)
            return {Notation::BarBeat, {}, position.find('.') != std::string_view::npos};
        return {Notation::Section, position.substr(0, position.find('+')), false};
    }
    if (!isMusicalTime(written, TimeKind::Duration))
        return {};
    return {written.ends_with("bar") ? Notation::Bars : Notation::Beats, {}, false};
}

// A count of units as `spell` writes it, on a beat: the shortest decimal (at most nine
// places) that reads back as the step nine places read as, the step of the beat itself.
// Nothing when that step is further from `steps` than the slot allows.
constexpr int mostPlaces = 9;

std::optional<std::string> onBeat(double count, const std::function<std::string(const std::string&)>& spell,
                                  std::int32_t steps, const SlotRule& rule, const TempoMap& tempo)
{
    char exact[64];
    const auto written = std::to_chars(exact, exact + sizeof exact, count, std::chars_format::fixed, mostPlaces);
    std::int32_t beat = 0;
    if (written.ec != std::errc() || !rule.read(spell(std::string(exact, written.ptr)), beat, tempo).empty() ||
        std::abs(beat - steps) > rule.slack)
        return std::nullopt;
    return spell(shortestDecimal(count, mostPlaces, [&](const std::string& number) {
        std::int32_t back = 0;
        return rule.read(spell(number), back, tempo).empty() && back == beat;
    }));
}

// The nearest whole beat to `steps` in the author's notation, when it lies on one.
std::optional<std::string> beatText(const Notation& n, std::int32_t steps, const SlotRule& rule, const TempoMap& tempo)
{
    double origin = 0;
    if (n.form == Notation::Section) {
        const TempoMap::Section* section = tempo.findSection(n.section);
        if (!section)
            return std::nullopt;
        origin = tempo.barStart(section->startBar);
    }
    const long long beats = std::llround((steps / 1024.0 - origin) / tempo.beatSeconds());
    const double bars = static_cast<double>(beats) / tempo.beatsPerBar;
    switch (n.form) {
    case Notation::Seconds:
        return onBeat(static_cast<double>(beats) * tempo.beatSeconds(), [](const std::string& s) { return s; }, steps,
                      rule, tempo);
    case Notation::Beats:
        return onBeat(static_cast<double>(beats), [](const std::string& s) { return s + "b"; }, steps, rule, tempo);
    case Notation::Bars:
        return onBeat(bars, [](const std::string& s) { return s + "bar"; }, steps, rule, tempo);
    case Notation::Section: {
        if (beats < 0)
            return std::nullopt;
        const std::string name = "@" + std::string(n.section);
        const auto spell = [&](const std::string& s) { return beats == 0 ? name : name + "+" + s; };
        return onBeat(bars, spell, steps, rule, tempo);
    }
    case Notation::BarBeat: {
        if (beats < 0)
            return std::nullopt;
        const long long bar = beats / tempo.beatsPerBar + 1, beat = beats % tempo.beatsPerBar + 1;
        const std::string text =
            "@" + std::to_string(bar) + (beat != 1 || n.beatWritten ? "." + std::to_string(beat) : std::string());
        return onBeat(0, [&](const std::string&) { return text; }, steps, rule, tempo);
    }
    }
    return std::nullopt;
}

} // namespace

std::string timeText(std::int32_t steps, std::string_view written, TimeSlot slot, const TempoMap& tempo)
{
    const SlotRule& rule = ruleOf(slot);
    const std::optional<std::string> onGrid = beatText(notationOf(written), steps, rule, tempo);
    return onGrid ? *onGrid : rule.seconds(steps);
}

} // namespace zf
