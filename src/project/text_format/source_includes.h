#pragma once
// `include "FILE"` lines: a project may be split over several sources. The line is replaced by
// the lines of FILE (a path relative to the including file), each indented by the include
// line's own indentation, so a file of nodes can be included under `graph`, and a file of
// whole sections at the top. Included files may include others; a file that includes itself,
// directly or not, is an error on the including line.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/text_format/source_error.h"

namespace zf {

// Where each line of the expanded text came from, to report problems in their own file.
class SourceMap {
public:
    // Line `line` (from 1) of the expanded text is line `origin` of `file`, shifted right by
    // `indent` columns.
    void add(int file, int origin, int indent) { lines_.push_back({file, origin, indent}); }
    int addFile(const std::string& name);

    // The diagnostic moved to its own file, line and column (the main file's name stays empty).
    void locate(Diagnostic& diagnostic) const;
    void locate(Diagnostics& diagnostics) const;
    // Every file read, the main one first.
    const std::vector<std::string>& files() const { return files_; }

    // Where a line of the expanded text came from: the index of its file in files(), its line
    // there and how far it was shifted right.
    struct Line {
        int file, line, indent;
    };
    // For line `line` of the expanded text (from 1); a text without includes is its own file.
    Line origin(int line) const;
    // The first line of the expanded text that came from `line` of file `file`, or 0.
    int expandedLine(int file, int line) const;

private:
    std::vector<std::string> files_;
    std::vector<Line> lines_;
};

struct ExpandedSource {
    std::string text;
    SourceMap map;
};

// Reads the file at `path`, or answers nothing and says why in `error`.
using SourceReader = std::function<std::optional<std::string>(const std::string& path, std::string& error)>;
SourceReader fileSystemReader();

// A project file (a source, an included source or a blob) is at most this long: far above any
// real one, and a bound for what is not a file at all (/dev/zero, a named pipe).
inline constexpr std::size_t maxProjectFileBytes = 16u << 20;

inline constexpr const char* notAFile = "not a file";

// The bytes of the regular file at `path`, read without going past maxProjectFileBytes; or
// nothing, with why in `error` (notAFile, "larger than 16 MiB ...", the system's reason).
std::optional<std::string> readProjectFileBytes(const std::string& path, std::string& error);

// Includes followed to this depth at most.
inline constexpr int maxIncludeDepth = 16;

// The source with its includes expanded. A missing file or a cycle is a CompileError naming
// the including line (in its own file).
ExpandedSource expandIncludes(std::string_view source, const std::string& fileName, const SourceReader& read);

} // namespace zf
