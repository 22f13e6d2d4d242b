#pragma once
// LiveProject: a project file that is read again whenever it changes on disk, for the
// developer player's live reload. A source is compiled; a compile error is kept as a message
// (file:line:col) and the caller goes on with the last project that compiled.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "playback/project_file.h"

namespace zf {

class LiveProject {
public:
    explicit LiveProject(std::string path);

    // The project when the file, or a file it includes, changed since the last look (the
    // first look always counts as a change) and it compiled; nothing otherwise.
    std::optional<ProjectFile> poll();
    // The files as they are now are what plays (the studio wrote them itself): not a change.
    void acceptCurrent() { seen_ = stampsNow(); }
    // Why the last change did not compile (or could not be read); empty after a good one.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    // What a file looked like: a save within the file system's time resolution still changes
    // the size, mostly.
    struct Stamp {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        bool readable = false;
        bool operator==(const Stamp&) const = default;
    };
    std::vector<Stamp> stampsNow() const;

    std::string path_;
    std::vector<std::string> files_;  // the main file, then the files it included last time
    std::optional<std::vector<Stamp>> seen_;
    std::string error_;
};

} // namespace zf
