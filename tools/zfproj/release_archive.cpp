/*
 * Packs a folder in steps: it sets the modes on the folder itself, has tar write an uncompressed
 * scratch archive and gzip compress that into a second one, then renames the result to its final
 * name. A failure before the rename leaves an earlier output in place.
 */
#include "release_archive.h"

#include <filesystem>

#include "child_process.h"
#include "tool_support.h"

namespace zf::zfproj {

namespace {

namespace fs = std::filesystem;

// What umask and the copied files' own modes left is not part of the archive.
void normaliseModes(const fs::path& folder)
{
    const fs::perms program = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
    const fs::perms data = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(folder, program);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // The owner's execute bit alone decides for files: 0700 becomes 0755 and 0640 becomes
        // 0644.
        const bool executable = (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
        fs::permissions(entry.path(), entry.is_directory() || executable ? program : data);
    }
}

// A scratch file, removed however the write ends (after the rename there is none left).
struct TemporaryFile {
    std::string path;
    ~TemporaryFile()
    {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

} // namespace

void writeReproducibleArchive(const std::string& folder, const std::string& out)
{
    // A bare relative name such as "demo" has an empty parent path, which tar's --directory could
    // not use.
    const fs::path source = fs::absolute(folder);
    normaliseModes(source);
    const TemporaryFile tar{out + ".tar-partial"}, gz{out + ".partial"};
    runCapturing({"tar", "--create", "--format=gnu", "--sort=name", "--mtime=@0", "--owner=0", "--group=0",
                  "--numeric-owner", "--directory", source.parent_path().string(), "--file", tar.path,
                  source.filename().string()});
    runInto({"gzip", "-9", "--no-name", "--stdout", tar.path}, gz.path);
    std::error_code error;
    // Both names lie in one folder, so the rename replaces out in a single step.
    fs::rename(gz.path, out, error);
    if (error)
        throw ToolError(out + ": cannot write: " + error.message());
}

} // namespace zf::zfproj
