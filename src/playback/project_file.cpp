/*
 * Turns a path or a block of bytes into a ProjectFile ready for the loader. The content, not the
 * file name, decides whether a file is taken as a blob or compiled as source, and read and compile
 * failures both come out as ProjectFileError.
 */
#include "playback/project_file.h"

#include "project/text_format/source_includes.h"

namespace zf {

ProjectFile builtinProjectFile(std::span<const std::uint8_t> blob)
{
    ProjectFile file;
    file.blob.assign(blob.begin(), blob.end());
    return file;
}

namespace {

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::string error;
    const std::optional<std::string> text = readProjectFileBytes(path, error);
    // The notAFile text stands by itself in the message; other errors get a prefix saying what was
    // attempted.
    if (!text)
        throw ProjectFileError(path + ": " + (error == notAFile ? error : "cannot read the project: " + error));
    return {text->begin(), text->end()};
}

} // namespace

ProjectFile readProjectFile(const std::string& path)
{
    ProjectFile file;
    file.path = path;
    file.files = {path};
    std::vector<std::uint8_t> bytes = readBytes(path);
    if (looksLikeBlob(bytes)) {
        file.blob = std::move(bytes);
        return file;
    }
    try {
        CompiledProject compiled = compileProject(std::string(bytes.begin(), bytes.end()), path);
        file.files = compiled.sourceMap.files();
        // The blob is moved out first, because the next line moves the rest of `compiled` away.
        file.blob = std::move(compiled.blob);
        file.source = std::move(compiled);
    } catch (const CompileError& e) {
        throw ProjectFileError(e.what());
    }
    return file;
}

} // namespace zf
