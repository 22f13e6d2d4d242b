#pragma once
// Writing a file whole or not at all. The bytes go to a new file beside the target (same
// folder, so the rename cannot cross file systems), are flushed to the disk, take the
// target's permissions, and are renamed over the target in one step: a reader, a crash or a
// full disk sees either the old file or the new one, never a file cut short. When anything
// fails the temporary file is removed, the old file is left as it was, and the error says
// which file and why.
//
// Two ways to name the target:
// - writeWholeFile(path): an ordinary path. A target that is a symbolic link is written
//   through: the file it points to is replaced and the link stays (editors and version
//   control rely on that), unless the caller refuses links.
// - writeWholeFileInside(folder, relative): a file that must stay inside `folder` (files an
//   editor on the network asks us to write). The relative path may not be absolute or climb
//   out with "..", missing folders on the way are made, and no folder on the way nor the file
//   itself may be a symbolic link: each step is opened without following links, so a link
//   put there, even between the check and the write, is refused, not followed.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zf {

struct FileWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class LinkPolicy { WriteThrough, Refuse };

// Throws FileWriteError naming `path` and the reason.
void writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    LinkPolicy links = LinkPolicy::WriteThrough);
void writeWholeFile(const std::filesystem::path& path, std::string_view text,
                    LinkPolicy links = LinkPolicy::WriteThrough);

// Throws FileWriteError naming folder / relative and the reason.
void writeWholeFileInside(const std::filesystem::path& folder, const std::filesystem::path& relative,
                          std::span<const std::uint8_t> bytes);

// "" when `relative` is a path that stays inside the folder it is taken from (not empty, not
// absolute, no ".." that climbs above its start); otherwise what is wrong with it.
std::string pathLeavesFolder(const std::filesystem::path& relative);

// The longest name of one file or folder the file systems we write to take, in bytes.
inline constexpr std::size_t maxFileNameBytes = 255;
// "" when every part of `path` is at most maxFileNameBytes long; otherwise which is not.
std::string pathPartTooLong(const std::filesystem::path& path);

} // namespace zf
