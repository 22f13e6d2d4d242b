/*
 * Turns diagnostics into readable text: formatDiagnostic makes one line, and formatAll joins those
 * lines into the what() of a CompileError.
 */
#include "project/text_format/source_error.h"

namespace zf {

namespace {

std::string formatAll(const std::string& file, const Diagnostics& diagnostics)
{
    std::string text;
    for (const Diagnostic& d : diagnostics) {
        if (!text.empty())
            text += '\n';
        text += formatDiagnostic(file, d);
    }
    return text;
}

} // namespace

std::string formatDiagnostic(const std::string& file, const Diagnostic& diagnostic)
{
    std::string text = diagnostic.file.empty() ? file : diagnostic.file;
    if (diagnostic.pos.line > 0) {
        text += ':' + std::to_string(diagnostic.pos.line);
        if (diagnostic.pos.column > 0)
            text += ':' + std::to_string(diagnostic.pos.column);
    }
    return text + ": " + diagnostic.message;
}

// The base is built first, so formatAll reads the diagnostics before the move empties them.
CompileError::CompileError(const std::string& file, Diagnostics diagnostics)
    : std::runtime_error(formatAll(file, diagnostics)), file_(file), diagnostics_(std::move(diagnostics))
{
}

} // namespace zf
