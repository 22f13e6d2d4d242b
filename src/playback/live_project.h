#pragma once
// LiveProject: a project file that is read again whenever it changes on disk, for the
// developer player's live reload. A source is compiled; a compile error is kept as a message
// (file:line:col) and the caller goes on with the last project that compiled.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zf {

class LiveProject {
public:
    explicit LiveProject(std::string path);

    // The project's blob when the file changed since the last look (the first look always
    // counts as a change) and it compiled; nothing otherwise.
    std::optional<std::vector<std::uint8_t>> poll();
    // Why the last change did not compile (or could not be read); empty after a good one.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::optional<std::filesystem::file_time_type> seenWrite_;
    std::uintmax_t seenSize_ = 0;
    std::string error_;
};

} // namespace zf
