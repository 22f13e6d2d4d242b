#include "studio/graph_places.h"

#include <charconv>
#include <cmath>

namespace zf {

namespace {

constexpr std::string_view header = "# zentrofalk graph places 1";
constexpr float farthest = 1e7f;

std::string number(float x)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    return std::string(buffer, end);
}

// A number and the space after it; false when there is none.
bool readNumber(std::string_view& line, float& out)
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    const auto [end, error] = std::from_chars(line.data(), line.data() + space, out);
    if (error != std::errc() || end != line.data() + space || !std::isfinite(out) || std::abs(out) > farthest)
        return false;
    line.remove_prefix(space + 1);
    return true;
}

} // namespace

std::string printGraphPlaces(const GraphPlaces& places)
{
    std::string text = std::string(header) + "\n";
    for (const auto& [key, at] : places)
        text += number(at.x) + " " + number(at.y) + " " + key + "\n";
    return text;
}

ReadPlaces readGraphPlaces(std::string_view text)
{
    ReadPlaces read;
    int number = 0;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            first = false;
            if (line != header) {
                read.problems.push_back("line 1: not a file of graph places (it starts '" + std::string(header) + "')");
                return read;
            }
            continue;
        }
        if (line.empty() || line.front() == '#')
            continue;
        GraphPoint at;
        if (!readNumber(line, at.x) || !readNumber(line, at.y) || line.empty()) {
            read.problems.push_back("line " + std::to_string(number) + ": not 'X Y KEY'");
            continue;
        }
        read.places[std::string(line)] = at;
    }
    return read;
}

} // namespace zf
