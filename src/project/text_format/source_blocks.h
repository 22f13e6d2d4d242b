#pragma once
// The lines of a project's files as structural edits see them: a node is a block of lines (its
// own line and every line indented deeper under it, in the file it is written in), and an
// edit is a set of whole-line changes collected first and applied together, bottom up, so
// that the line numbers the compiled document gives stay true while they are collected.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "project/text_format/project_compiler.h"
#include "project/text_format/source_lexer.h"

namespace zf {

// Line `line` (from 1) of `file`.
struct SourcePlace {
    std::string file;
    int line = 0;
};

// The lines a node is written on: `first` to `last` of `file`, the first indented `indent`.
struct SourceBlock {
    std::string file;
    int first = 0;
    int last = 0;
    int indent = 0;
};

class SourceLines {
public:
    SourceLines(const CompiledProject& compiled, const std::map<std::string, std::string>& texts,
                std::string mainPath);

    // Where a position of the compiled document (the expanded text) is written.
    SourcePlace placeOf(SourcePos expanded) const;
    const std::string& line(const SourcePlace& place) const;
    int lineCount(const std::string& file) const;
    int indentOf(const SourcePlace& place) const;
    // The node's line and the lines under it: every following line indented deeper, up to the
    // last such line that holds tokens (blank lines and comments after it are not the node's).
    SourceBlock blockOf(SourcePos node) const;
    // The block's lines, each with `dropIndent` spaces of indentation taken off and `addIndent`
    // put on.
    std::vector<std::string> blockLines(const SourceBlock& block, int dropIndent, int addIndent) const;
    // Spaces per nesting level the file uses (its first indented line's), 2 when it has none.
    int indentStep(const std::string& file) const;
    const std::string& mainPath() const { return mainPath_; }

private:
    std::string mainPath_;
    const CompiledProject& compiled_;
    std::map<std::string, std::vector<std::string>> lines_;
};

// Whole-line changes to a project's files, applied together.
class LineEdits {
public:
    void replace(const SourcePlace& place, std::string text);
    // Lines `first` to `last` of `file` go.
    void remove(const std::string& file, int first, int last);
    // New lines before line `line` of `file` (one past its last line: at its end).
    void insert(const std::string& file, int line, std::vector<std::string> lines);
    bool empty() const { return edits_.empty(); }

    // The files' new texts (only the changed files). Throws std::invalid_argument when two
    // changes take the same line.
    std::map<std::string, std::string> apply(const std::map<std::string, std::string>& texts) const;

private:
    struct Edit {
        std::string file;
        int first = 0, last = -1; // lines replaced or removed; last < first for an insertion
        std::vector<std::string> lines;
        int order = 0;
    };
    std::vector<Edit> edits_;
};

// Splits a text into its lines (without their '\n'); a final line without one counts.
std::vector<std::string> splitLines(std::string_view text);
// Leading spaces.
int indentOfLine(std::string_view line);
// The line's tokens as the lexer reads them (none for a blank or comment line).
std::vector<Token> lineTokens(std::string_view line);
// The line with token `index`'s text (as written) replaced by `text`.
std::string replaceToken(std::string_view line, const Token& token, std::string_view text);

} // namespace zf
