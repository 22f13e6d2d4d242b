#pragma once
// What a project source says that will never show: clips that never play or are hidden by
// another clip of their track, sizes and counts that make an empty result, nodes nothing
// reaches, inputs of a family their class ignores, layers placed off the screen at every key, numbers of expressions that the blob's
// steps turn into 0 or change by more than 1 %. Each warning names its place in the
// source; `zfproj check` prints them and `--werror` makes them errors.

#include <vector>

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"
#include "project/text_format/source_error.h"

namespace zf {

Diagnostics projectWarnings(const doc::Document& document, const OperatorCatalog& catalog = OperatorCatalog::standard());

// Of those, the inputs of a family their class does not take at that slot (by the class's own
// words for its inputs, project/input_fit.h): the studio refuses a wire that makes one.
Diagnostics inputFamilyProblems(const doc::Document& document);

} // namespace zf
