#pragma once
// Arithmetic in float fields: `value = 0.5 + 0.2 * kick`, `scale = max(level, 0.1)`.
//
// An expression holds numbers, labels of float nodes, + - * / (division by a number only),
// parentheses and min(a, b), max(a, b), clamp(x, lo, hi). The compiler builds it from the
// math classes there are (Sub, Multiply, Clamp and float nodes), as nodes of its own at the
// end of the section, and links the field to them: the blob format does not change, and the
// decompiler shows those nodes. What is constant is worked out at once: a field that is all
// numbers becomes a number, a field that is one label a link.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"
#include "project/text_format/token_cursor.h"

namespace zf {

struct FieldExpression {
    enum Op : std::uint8_t { Number, Label, Add, Subtract, Multiply, Divide, Negate, Min, Max, Clamp };
    Op op = Number;
    double number = 0;     // Number
    std::string label;     // Label
    SourcePos pos;         // where it starts, for messages
    std::vector<FieldExpression> args;
};

// True when the rest of a float field's line is an expression rather than one number, a word
// of the field, `link`, `curve` or `curves`.
bool isFieldExpression(std::span<const Token> rest, bool fieldHasWords);

// Reads the rest of the line as an expression; a LineFailure names the column of a problem.
FieldExpression parseFieldExpression(TokenCursor& cursor);

// Builds the nodes of every expression of the document's sections and links their fields to
// them. Problems (a division by a node, a number out of range) become diagnostics.
void lowerExpressions(doc::Document& document, const OperatorCatalog& catalog, Diagnostics& diagnostics);

} // namespace zf
