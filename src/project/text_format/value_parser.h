#pragma once
// Reading the value of one field of a node: the rest of the field's line after the = and,
// for curves and pixels, the lines indented under it.

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"
#include "project/text_format/token_cursor.h"

namespace zf {

// Throws a LineFailure when the field line is wrong; problems in the lines under it (curve
// keys, pixel rows) are added to `diagnostics` one by one.
doc::Field parseFieldValue(TokenCursor& cursor, const SourceText& source, const LayoutField& entry,
                           const ClassLayout& layout, Diagnostics& diagnostics);

// What a field takes, for messages: "an integer", "a colour #rrggbbaa", ...
std::string describeField(const LayoutField& entry);

} // namespace zf
