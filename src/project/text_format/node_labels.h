#pragma once
// Labels and item indices: a source names nodes by label, a blob by item index. These fill
// in one from the other.

#include <string>

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"

namespace zf {

// Gives every reference the item index of the node its label names, within the reference's
// own section. Unknown and repeated labels become diagnostics.
void resolveLabels(doc::Document& document, Diagnostics& diagnostics);

// Gives a generated label (the class name in lower camel case and the item index, as
// "floatOperator12") to each unlabelled node that a reference names, or to every unlabelled
// node, then gives every reference its node's label.
void labelNodes(doc::Document& document, bool everyNode);

std::string generatedLabel(int typeId, int index);

} // namespace zf
