#include "playback/live_project.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "project/text_format/project_compiler.h"

namespace zf {

LiveProject::LiveProject(std::string path) : path_(std::move(path)) {}

std::optional<std::vector<std::uint8_t>> LiveProject::poll()
{
    std::error_code e1, e2;
    const auto written = std::filesystem::last_write_time(path_, e1);
    const auto size = std::filesystem::file_size(path_, e2);
    if (e1 || e2) {
        error_ = path_ + ": cannot be read";
        return std::nullopt;
    }
    // A save within the file system's time resolution still changes the size, mostly.
    if (seenWrite_ && *seenWrite_ == written && seenSize_ == size)
        return std::nullopt;
    seenWrite_ = written;
    seenSize_ = size;

    std::ifstream in(path_, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (looksLikeBlob(bytes)) {
        error_.clear();
        return bytes;
    }
    try {
        std::vector<std::uint8_t> blob = compileProject(std::string(bytes.begin(), bytes.end()), path_).blob;
        error_.clear();
        return blob;
    } catch (const CompileError& e) {
        error_ = e.what();
        return std::nullopt;
    }
}

} // namespace zf
