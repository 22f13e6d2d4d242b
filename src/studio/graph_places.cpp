/*
 * Turns a map of node keys and positions into text and back. Writing and reading share one header
 * and one coordinate check, so what the writer emits the reader accepts. Reading peels lines off
 * the front of a view: the header first, then each line is split into two numbers and a key. A bad
 * line becomes a numbered problem and the loop goes on, while a wrong header ends the read at
 * once.
 */
#include "studio/graph_places.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>

namespace zf {
namespace {

// Compared as a whole line, so changing even one character here makes the reader refuse files
// already saved.
constexpr std::string_view header = "# zentrofalk graph places 1";

bool fits(float coordinate)
{
    return std::isfinite(coordinate) && std::fabs(coordinate) <= graphPlaceLimit;
}

bool printable(const std::string& key)
{
    return !key.empty() && key.find_first_of("\r\n") == std::string::npos;
}

// Without a format, to_chars writes the shortest text that reads back exactly, whatever the
// locale. That fits well within 32 characters for a float. It adds no terminating zero, hence the
// append by end pointer.
void appendNumber(std::string& out, float value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    out.append(text, written.ptr);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// The next line of `text`, taken off it, without its line break.
std::string_view takeLine(std::string_view& text)
{
    // Without a line break, end is npos: substr then takes the rest and the whole text is removed,
    // which ends the caller's loop.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

struct PlaceLine {
    std::string key;
    GraphPoint at;
    std::string problem; // empty when the line was read
};

// Reads one coordinate off the front of `rest`; the reason it cannot, or nothing.
std::optional<std::string> takeNumber(std::string_view& rest, float& value, const char* name)
{
    rest = skipBlanks(rest);
    std::size_t length = 0;
    while (length < rest.size() && !isBlank(rest[length]))
        ++length;
    if (length == 0)
        return std::string("no ") + name;
    const std::from_chars_result read = std::from_chars(rest.data(), rest.data() + length, value);
    if (read.ec == std::errc::result_out_of_range)
        return name + std::string(" is out of a float's range");
    // The number must fill its whole token: for "12abc" parsing stops at the 'a', so the token is
    // refused rather than read as 12.
    if (read.ec != std::errc() || read.ptr != rest.data() + length)
        return name + std::string(" is not a number");
    // from_chars accepts words such as "inf" and "nan", so a successful parse is not enough.
    if (!std::isfinite(value))
        return name + std::string(" is not finite");
    if (!fits(value))
        return name + std::string(" lies beyond 1e7");
    // The blank after the number stays in rest; readLine counts on it when it cuts out the key.
    rest.remove_prefix(length);
    return std::nullopt;
}

PlaceLine readLine(std::string_view line)
{
    PlaceLine place;
    std::string_view rest = line;
    if (const auto problem = takeNumber(rest, place.at.x, "X"))
        return {{}, {}, *problem};
    if (const auto problem = takeNumber(rest, place.at.y, "Y"))
        return {{}, {}, *problem};
    // The one blank after Y separates it from the key; any further blanks belong to the key.
    if (rest.size() < 2)
        return {{}, {}, "no key"};
    // For "1 2 a b" rest is " a b" here, giving the key "a b"; with two blanks after the 2 the key
    // would begin with a blank.
    place.key = rest.substr(1);
    return place;
}

std::string lineProblem(std::size_t number, const std::string& why)
{
    return "line " + std::to_string(number) + ": " + why;
}

} // namespace

std::string printGraphPlaces(const GraphPlaces& places)
{
    std::string out(header);
    out += '\n';
    for (const auto& [key, at] : places) {
        if (!printable(key) || !fits(at.x) || !fits(at.y))
            continue;
        appendNumber(out, at.x);
        out += ' ';
        appendNumber(out, at.y);
        out += ' ';
        out += key;
        out += '\n';
    }
    return out;
}

ReadPlaces readGraphPlaces(std::string_view text)
{
    ReadPlaces read;
    if (takeLine(text) != header)
        return {{}, {lineProblem(1, "not a graph places file: the first line must be '" + std::string(header) + "'")}};
    std::map<std::string, std::size_t> lineOfKey;
    for (std::size_t number = 2; !text.empty(); ++number) {
        const std::string_view line = takeLine(text);
        const std::string_view content = skipBlanks(line);
        if (content.empty() || content.front() == '#')
            continue;
        PlaceLine place = readLine(line);
        if (!place.problem.empty()) {
            read.problems.push_back(lineProblem(number, place.problem));
            continue;
        }
        const auto [seen, first] = lineOfKey.insert({place.key, number});
        if (!first) {
            read.problems.push_back(lineProblem(number, "'" + place.key + "' is placed on line " +
                                                            std::to_string(seen->second) + " too; this line is kept"));
            seen->second = number;
        }
        read.places[place.key] = place.at;
    }
    return read;
}

} // namespace zf
