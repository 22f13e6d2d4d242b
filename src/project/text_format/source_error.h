#pragma once
// Problems found in a project source. The parser keeps going after a bad line, so one run
// reports every problem it can; each carries its line and column.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zf {

// A place in a project source. Lines and columns count from 1; 0 means "not known".
struct SourcePos {
    int line = 0;
    int column = 0;
};

struct Diagnostic {
    Diagnostic() = default;
    Diagnostic(SourcePos at, std::string what, std::string in = {})
        : pos(at), message(std::move(what)), file(std::move(in))
    {
    }

    SourcePos pos;
    std::string message;
    std::string file; // the included file it is in; empty for the file being compiled
};

using Diagnostics = std::vector<Diagnostic>;

// "file:line:column: message", leaving out what is not known; the diagnostic's own file
// (an included one) in place of `file` when it has one.
std::string formatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// All problems of one source; what() lists them one per line.
class CompileError : public std::runtime_error {
public:
    CompileError(const std::string& file, Diagnostics diagnostics);
    const std::string& file() const { return file_; }
    const Diagnostics& diagnostics() const { return diagnostics_; }

private:
    std::string file_;
    Diagnostics diagnostics_;
};

} // namespace zf
