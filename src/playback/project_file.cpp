#include "playback/project_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw ProjectFileError(path + ": not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ProjectFileError(path + ": cannot read the project: " + std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw ProjectFileError(path + ": cannot read the project: " + std::strerror(errno));
    return bytes;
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
        file.blob = std::move(compiled.blob);
        file.source = std::move(compiled);
    } catch (const CompileError& e) {
        throw ProjectFileError(e.what());
    }
    return file;
}

} // namespace zf
