#pragma once
// A project as a run reads it from a path: a blob file as it is, or a source compiled with the
// files it includes. Every way into a project goes through here: the program's modes, the
// studio's live reload and zfproj, so they accept and refuse the same files with the same
// messages.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "project/text_format/project_compiler.h"

namespace zf {

// A project file that cannot be used; the message names the file and, for a source, the line.
struct ProjectFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ProjectFile {
    std::string path;               // empty for the built-in project
    std::vector<std::uint8_t> blob; // what the loader reads
    std::vector<std::string> files; // the files read: the project, then the ones a source included
    // A source's document and positions (its blob moved to `blob`); none for a blob file.
    std::optional<CompiledProject> source;

    // How messages name the project: its path, or "the built-in project".
    std::string name() const { return path.empty() ? "the built-in project" : path; }
};

// The bytes the program carries (they live outside this library, beside the program).
ProjectFile builtinProjectFile(std::span<const std::uint8_t> blob);

// Reads the file at `path`: a blob as it is, a source compiled. Throws ProjectFileError for a
// path that is not a readable regular file, and for a source that does not compile (the
// message lists every problem, file:line:col each).
ProjectFile readProjectFile(const std::string& path);

} // namespace zf
