#pragma once
// Reads a project source into a document whose references carry item indices.

#include <string>
#include <string_view>

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"

namespace zf {

// Throws a CompileError that lists every problem found, each with its line and column.
doc::Document parseSource(std::string_view text, const std::string& fileName,
                          const OperatorCatalog& catalog = OperatorCatalog::standard());

} // namespace zf
