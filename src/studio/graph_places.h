#pragma once
// Where the author moved the graph view's nodes, kept beside the project in a text file of its
// own. The first line is `# zentrofalk graph places 1`; then one node a line, `X Y KEY`: the
// box's top-left as the shortest decimal text that reads back as the same float, then the
// node's key, which runs to the end of the line, so that it may hold spaces and '#'. Lines
// are sorted by key, byte by byte, so that a moved node changes one line of the file.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "studio/graph_layout.h"

namespace zf {

using GraphPlaces = std::map<std::string, GraphPoint>;

// Coordinates further from zero than this are refused: no view scrolls there, and a file
// holding them was written by something else.
inline constexpr float graphPlaceLimit = 1e7f;

// Entries that could not be read back are left out: an empty key, a key holding a line break,
// a coordinate that is not finite or lies beyond graphPlaceLimit.
std::string printGraphPlaces(const GraphPlaces& places);

struct ReadPlaces {
    GraphPlaces places;
    std::vector<std::string> problems; // "line N: why"
};

// Blank lines and lines starting with '#' (after blanks) are skipped. A line that cannot be
// read is skipped and named in `problems`, and the rest are read; of two lines with one key
// the later is kept, and named. A text whose first line is not the header is refused whole:
// no places and one problem. A line's key starts after the one blank following Y and runs to
// the line's end, less a carriage return there (a file saved with Windows line breaks).
ReadPlaces readGraphPlaces(std::string_view text);

} // namespace zf
