#include "project/text_format/source_numbers.h"

#include "project/text_format/tempo_map.h"

#include <charconv>
#include <cmath>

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
    const std::size_t dot = s.find('.');
    if (dot == std::string_view::npos)
        return isDigits(s);
    return allowFraction && isDigits(s.substr(0, dot)) && isDigits(s.substr(dot + 1));
}

std::string_view withoutPlus(std::string_view s) { return !s.empty() && s[0] == '+' ? s.substr(1) : s; }

double roundHalfAway(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

} // namespace

std::string parseFixed24(std::string_view text, std::int32_t& raw)
{
    if (!isDecimal(text, true))
        return "'" + std::string(text) + "' is not a number";
    const std::string_view digits = withoutPlus(text);
    double x = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), x);
    const double steps = roundHalfAway(x * 1024.0);
    if (ec != std::errc() || end != digits.data() + digits.size() || steps < fixed24Min || steps > fixed24Max)
        return std::string(text) + " is outside the fixed-point range -8192 to 8191.9990234375";
    raw = static_cast<std::int32_t>(steps);
    return "";
}

std::string fixed24FromValue(double value, std::string_view text, std::int32_t& raw)
{
    const double steps = roundHalfAway(value * 1024.0);
    if (!(steps >= fixed24Min && steps <= fixed24Max))
        return std::string(text) + " is outside the fixed-point range -8192 to 8191.9990234375";
    raw = static_cast<std::int32_t>(steps);
    return "";
}

std::string parseTime(std::string_view text, TimeKind kind, std::int32_t& raw)
{
    if (!isMusicalTime(text, kind))
        return parseFixed24(text, raw);
    double seconds = 0;
    const std::string error = parseMusicalTime(text, kind, builtinTempoMap(), seconds);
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

std::string formatFixed24(std::int32_t raw)
{
    // Ten decimals always suffice: every step is an exact decimal with at most ten places.
    const double x = raw / 1024.0;
    for (int places = 0;; ++places) {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, places);
        std::string text(buffer, end);
        std::int32_t back = 0;
        if (places == 10 || (parseFixed24(text, back).empty() && back == raw))
            return text;
    }
}

} // namespace zf
