/*
 * Converts between the text of numbers and signed 24-bit counts of 1/1024 steps. Text is checked
 * against a strict decimal shape, or handed to the tempo map when it is a musical time, and read
 * as a double. One of two roundings then makes it a step: fixed24FromValue takes the nearest,
 * stepsShownFrom fits clip times to whole milliseconds. Writing works by trial: shortestDecimal
 * offers candidates with more and more places and keeps the first that the matching reader turns
 * back into the same step. Errors are returned as text, empty on success.
 */
#include "project/text_format/source_numbers.h"

#include "project/text_format/tempo_map.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace zf {

namespace {

bool isDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// [+-]digits[.digits]; exponents and bare dots are not numbers here.
bool isDecimal(std::string_view s, bool allowFraction)
{
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
        s.remove_prefix(1);
    // isDigits refuses an empty string, so "5." and ".5" fail, as does "1.2.3", whose second dot
    // is not a digit.
    const std::size_t dot = s.find('.');
    if (dot == std::string_view::npos)
        return isDigits(s);
    return allowFraction && isDigits(s.substr(0, dot)) && isDigits(s.substr(dot + 1));
}

// std::from_chars reads a leading minus but not a plus.
std::string_view withoutPlus(std::string_view s) { return !s.empty() && s[0] == '+' ? s.substr(1) : s; }

double roundHalfAway(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

std::string outOfRange(std::string_view text)
{
    return std::string(text) + " is outside the fixed-point range -8192 to 8191.9990234375";
}


// A length (3b, 2bar) may also be written as a point in the music (@9.3): that point's time.
std::string parseSeconds(std::string_view text, TimeKind kind, const TempoMap& tempo, double& seconds)
{
    // A plain length goes on unchanged. The reverse is refused below: a length cannot stand for a
    // point.
    if (kind == TimeKind::Duration && isMusicalTime(text, TimeKind::Position))
        kind = TimeKind::Position;
    if (isMusicalTime(text, kind))
        return parseMusicalTime(text, kind, tempo, seconds);
    if (kind == TimeKind::Position && isMusicalTime(text, TimeKind::Duration))
        return "'" + std::string(text) + "' is a length, and this is a point in the music: write @BAR or "
               "@BAR.BEAT (bars and beats from 1: 8 bars in is @9)";
    return parseDecimal(text, seconds);
}

std::string fixedText(double x, int places)
{
    // A number too long for the buffer gives an empty text, which isDecimal refuses, so such a
    // candidate is passed over.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, places);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The shortest decimal that `parse` reads back as `raw`.
template <class Parse>
std::string shortestText(std::int32_t raw, Parse parse)
{
    // Ten decimals always suffice: every step is an exact decimal with at most ten places.
    return shortestDecimal(raw / 1024.0, 10, [&](const std::string& text) {
        std::int32_t back = 0;
        return parse(text, back).empty() && back == raw;
    });
}

} // namespace

std::string parseDecimal(std::string_view text, double& x)
{
    if (!isDecimal(text, true))
        return "'" + std::string(text) + "' is not a number";
    const std::string_view digits = withoutPlus(text);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), x);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return outOfRange(text);
    return "";
}

std::string parseFixed24(std::string_view text, std::int32_t& raw)
{
    double x = 0;
    const std::string error = parseDecimal(text, x);
    return error.empty() ? fixed24FromValue(x, text, raw) : error;
}

std::string fixed24FromValue(double value, std::string_view text, std::int32_t& raw)
{
    // 0.1 * 1024 = 102.4 becomes 102. The range test is a negation so that NaN fails it too, and
    // it comes before the cast, which is undefined for a double that does not fit.
    const double steps = roundHalfAway(value * 1024.0);
    if (!(steps >= fixed24Min && steps <= fixed24Max))
        return outOfRange(text);
    raw = static_cast<std::int32_t>(steps);
    return "";
}

std::string stepsShownFrom(double seconds, std::string_view text, std::int32_t& raw)
{
    // A value within a millionth of a whole step counts as that step, so the noise of a computed
    // time does not push it to a neighbour.
    const double steps = seconds * 1024.0;
    if (std::abs(steps - std::round(steps)) < 1e-6)
        return fixed24FromValue(seconds, text, raw);
    if (!(std::abs(seconds) < 1e7))
        return outOfRange(text);
    // The millisecond a frame first shows it at, then the last step at or before that.
    const auto ms = static_cast<long long>(std::ceil(seconds * 1000.0 - 1e-6));
    // 0.7 s is 700 ms, and 716800 / 1000 gives step 716; the nearest step, 717, lies at about
    // 0.7002 s, after that frame. Division truncates toward zero, so a negative remainder takes
    // one more off: -0.7 s gives -716, then -717.
    const long long scaled = ms * 1024;
    const long long floored = scaled / 1000 - (scaled % 1000 < 0 ? 1 : 0);
    if (floored < fixed24Min || floored > fixed24Max)
        return outOfRange(text);
    raw = static_cast<std::int32_t>(floored);
    return "";
}

std::string parseClipTime(std::string_view text, std::int32_t& raw)
{
    return parseClipTimeWith(text, raw, builtinTempoMap());
}

std::string parseClipTimeWith(std::string_view text, std::int32_t& raw, const TempoMap& tempo)
{
    double seconds = 0;
    const std::string error = parseSeconds(text, TimeKind::Position, tempo, seconds);
    return error.empty() ? stepsShownFrom(seconds, text, raw) : error;
}

std::string parseTime(std::string_view text, TimeKind kind, std::int32_t& raw)
{
    return parseTimeWith(text, kind, raw, builtinTempoMap());
}

std::string parseTimeWith(std::string_view text, TimeKind kind, std::int32_t& raw, const TempoMap& tempo)
{
    double seconds = 0;
    const std::string error = parseSeconds(text, kind, tempo, seconds);
    return error.empty() ? fixed24FromValue(seconds, text, raw) : error;
}

std::string parseInt32(std::string_view text, std::int32_t& value)
{
    if (!isDecimal(text, false))
        return "'" + std::string(text) + "' is not an integer";
    const std::string_view digits = withoutPlus(text);
    long long v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size() || v < INT32_MIN || v > INT32_MAX)
        return std::string(text) + " is outside the 32-bit integer range";
    value = static_cast<std::int32_t>(v);
    return "";
}

std::string shortestDecimal(double x, int mostPlaces, const std::function<bool(const std::string&)>& accepts)
{
    for (int places = 0; places < mostPlaces; ++places) {
        const double scale = std::pow(10.0, places);
        const double nearest = std::round(x * scale);
        // A clip time rounds down, so the nearest decimal can miss: step 717 is 0.7001953125,
        // where "0.700" reads back as 716, but the other side, "0.701", gives 717.
        const double otherSide = nearest + (x * scale > nearest ? 1 : -1);
        for (const double digits : {nearest, otherSide})
            if (const std::string text = fixedText(digits / scale, places); accepts(text))
                return text;
    }
    // Not offered to `accepts`: the caller must choose mostPlaces so that this text is exact
    // enough.
    return fixedText(x, mostPlaces);
}

std::string formatFixed24(std::int32_t raw) { return shortestText(raw, parseFixed24); }

std::string formatClipTime(std::int32_t raw) { return shortestText(raw, parseClipTime); }

} // namespace zf
