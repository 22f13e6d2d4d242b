#pragma once
// The side file that keeps where the author moved nodes in the graph view, by a key per node
// (graph_scene.h). One node a line, "X Y KEY", the key last since it may hold spaces; the first
// line names the format.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "studio/graph_layout.h"

namespace zf {

using GraphPlaces = std::map<std::string, GraphPoint>;

std::string printGraphPlaces(const GraphPlaces& places);

struct ReadPlaces {
    GraphPlaces places;
    std::vector<std::string> problems; // "line N: why"
};
// A malformed line is skipped and named; a file without the header line is refused whole.
ReadPlaces readGraphPlaces(std::string_view text);

} // namespace zf
