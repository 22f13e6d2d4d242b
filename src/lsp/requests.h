#pragma once
// The answers to the editor's requests about a place in a document, each from the project's
// index (project_index.h) and the classes' own descriptions (class_notes.h). Each answers
// the protocol's result, or null where there is nothing to say.

#include <string>
#include <string_view>

#include "lsp/protocol.h"

namespace zf::lsp {

// A class's description and fields; a field's note, kind and default; a label's node; a
// musical time in seconds with its bar, beat and section; a named value's number.
Json hover(const Cursor& cursor);

// What may be written at the cursor: section words, class names, the fields a node has not
// written yet, a field's words, labels, musical times, sync track names already used ...
Json completion(const Cursor& cursor);

// A label's node (from the label or any use of it, also in links and clips), or the file an
// include line names.
Json definition(const Cursor& cursor);
// Every use of the label at the cursor, and its definition when `withDefinition`.
Json references(const Cursor& cursor, bool withDefinition);
// The range of the label at the cursor, or null where nothing can be renamed.
Json prepareRename(const Cursor& cursor);
// The edits that rename the label at the cursor and every use of it; a RequestError when
// `newName` is not a label or is taken.
Json rename(const Cursor& cursor, const std::string& newName);

// Sections, labelled nodes, tracks and clips of one file of the index, as a tree.
Json documentSymbols(const ProjectIndex& index, int file);
// Every line with lines indented under it folds them.
Json foldingRanges(std::string_view text);
// The edit that lays the document out in the source style (source_style.h): none when it is
// already, a RequestError when its lines cannot be read.
Json formatting(std::string_view text);

} // namespace zf::lsp
