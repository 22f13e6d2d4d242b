/*
 * Compares the stamps of a project's files with those last seen and reads the project again when
 * they differ.
 */
#include "studio/live_project.h"

#include <utility>

namespace zf {

LiveProject::LiveProject(std::string path) : path_(std::move(path)), files_{path_} {}

std::vector<LiveProject::Stamp> LiveProject::stampsNow() const
{
    std::vector<Stamp> stamps;
    for (const std::string& file : files_) {
        std::error_code e1, e2;
        Stamp s;
        s.written = std::filesystem::last_write_time(file, e1);
        s.size = std::filesystem::file_size(file, e2);
        s.readable = !e1 && !e2;
        stamps.push_back(s);
    }
    return stamps;
}

std::optional<ProjectFile> LiveProject::poll()
{
    const std::vector<Stamp> now = stampsNow();
    if (seen_ && *seen_ == now)
        return std::nullopt;
    // Remembered before reading, so that a project that fails to compile is not tried again at
    // every poll, only after another change.
    seen_ = now;
    try {
        ProjectFile file = readProjectFile(path_);
        files_ = file.files;
        // The list of files may have changed, so the stamps must be taken again to match it.
        seen_ = stampsNow();
        error_.clear();
        return file;
    } catch (const ProjectFileError& e) {
        error_ = e.what(); // the files of the last good compile stay watched
        return std::nullopt;
    }
}

} // namespace zf
