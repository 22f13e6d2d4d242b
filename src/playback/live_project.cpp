/*
 * Tells a changed project by write time and size, stamped for each watched file and compared with
 * the stamps of the last look. A good compile replaces the watch list with the files it read, so
 * saving an included file sets off a compile too.
 */
#include "playback/live_project.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "project/text_format/project_compiler.h"

namespace zf {

LiveProject::LiveProject(std::string path) : path_(std::move(path)), files_{path_} {}

std::vector<LiveProject::Stamp> LiveProject::stampsNow() const
{
    std::vector<Stamp> stamps;
    for (const std::string& file : files_) {
        // The error_code overloads do not throw, so a file missing for a moment only gets an
        // unreadable stamp.
        std::error_code e1, e2;
        Stamp s;
        s.written = std::filesystem::last_write_time(file, e1);
        s.size = std::filesystem::file_size(file, e2);
        s.readable = !e1 && !e2;
        stamps.push_back(s);
    }
    return stamps;
}

std::optional<std::vector<std::uint8_t>> LiveProject::poll()
{
    const std::vector<Stamp> now = stampsNow();
    if (!now.front().readable) {
        error_ = path_ + ": cannot be read";
        return std::nullopt;
    }
    if (seen_ && *seen_ == now)
        return std::nullopt;
    // Stored before the compile, so a source with an error is not compiled again until a watched
    // file changes.
    seen_ = now;

    std::ifstream in(path_, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (looksLikeBlob(bytes)) {
        files_ = {path_};
        seen_ = stampsNow();
        error_.clear();
        return bytes;
    }
    try {
        CompiledProject compiled = compileProject(std::string(bytes.begin(), bytes.end()), path_);
        files_ = compiled.sourceMap.files();
        // Stamped again because files_ may now be a different list from the one behind `now`.
        seen_ = stampsNow();
        error_.clear();
        return std::move(compiled.blob);
    } catch (const CompileError& e) {
        error_ = e.what(); // the files of the last good compile stay watched
        return std::nullopt;
    }
}

} // namespace zf
