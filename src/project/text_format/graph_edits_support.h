#pragma once
// What the files of GraphEdits share: the words a refusal throws, new lines laid out, a class's
// layout and a node's name for messages, a clip edge's notation.

#include <cstdint>
#include <string>

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"

namespace zf {

struct TempoMap;

namespace graph_edits_detail {

// An edit that cannot be made: std::invalid_argument.
[[noreturn]] void refuse(const std::string& why);
std::string spaces(int n);
// A new line at `indent`, laid out as every line of a source is.
std::string styled(int indent, const std::string& text);
// Throws (refuse) for a class this build lacks.
const ClassLayout& layoutOf(int typeId);
// Its label, or its class.
std::string nameOf(const doc::Node& n);
// A clip's edge in the notation of `like`; an edge worked out from others (a copy's end) may
// land a step or two off the beat meant, so the nearest step that reads as a beat is taken.
std::string clipEdgeText(std::int32_t steps, const std::string& like, const TempoMap& tempo);

} // namespace graph_edits_detail
} // namespace zf
