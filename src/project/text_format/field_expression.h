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
#include <optional>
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
    double number = 0;     // Number: the step it is kept as
    std::optional<double> written; // Number: the decimal as written, when the source writes it
    std::string label;     // Label
    SourcePos pos;         // where it starts, for messages
    std::vector<FieldExpression> args;
};

// True when a field's value, the tokens after its `=`, is written as an expression: the field
// holds a single float, and the value is not one number, one of the field's words, nor
// starts with `link`, `curve`, `curves` or `sync`.
bool isFieldExpression(const LayoutField& entry, std::span<const Token> value);

// Reads the rest of the line as an expression; a LineFailure names the column of a problem.
FieldExpression parseFieldExpression(TokenCursor& cursor);

// Builds the nodes of every expression of the document's sections and links their fields to
// them. Problems (a division by a node, a number out of range) become diagnostics.
void lowerExpressions(doc::Document& document, const OperatorCatalog& catalog, Diagnostics& diagnostics);

} // namespace zf
