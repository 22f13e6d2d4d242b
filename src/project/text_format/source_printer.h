#pragma once
// Writes a document as source text in the one canonical layout: sections in blob order, two
// spaces per level, fields in their class's order and left out where they hold the default.
// Reading the text back gives the same document, so the blob comes out byte for byte.

#include <cstdint>
#include <string>
#include <vector>

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"

namespace zf {

// A constant as a source writes it: a word, a number, a vector or a colour.
std::string constantText(const LayoutField& entry, const std::vector<std::int32_t>& numbers);

// What a source writes after a key's time and value: its interpolation kinds and shape, the
// ones that are not the default ("in smooth out smooth tension 0.5"); empty for a plain key.
std::string keyOptionsText(const doc::Key& key);

// Every reference must carry its node's label (see labelNodes).
std::string printSource(const doc::Document& document, const OperatorCatalog& catalog = OperatorCatalog::standard());

} // namespace zf
