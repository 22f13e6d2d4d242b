/*
 * Replaces a file's content as a whole: the bytes go into a temporary file in the target's own
 * folder, which is flushed and then renamed over the target's name. Both ways in end in replaceIn,
 * which works from an open folder descriptor, so its steps stay in that folder even if the path to
 * it changes meanwhile. writeWholeFile opens the folder by its path, while writeWholeFileInside
 * walks down to it one part at a time, making folders and refusing links. Problems surface as
 * FileWriteError, thrown through fail.
 */
#include "files/whole_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zf {

namespace fs = std::filesystem;

namespace {

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // The source is left at -1, so only one of the two closes the descriptor.
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // The old descriptor moves to `other` and is closed when that one goes.
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    // Closes now, answering the error close reported (0 when none): a write may only fail
    // here on some file systems.
    int close()
    {
        const int fd = fd_;
        // Cleared before closing, so neither the destructor nor a second call closes a number that
        // may since belong to another file.
        fd_ = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

[[noreturn]] void fail(const fs::path& shown, const std::string& why)
{
    throw FileWriteError(shown.string() + ": " + why);
}

[[noreturn]] void failErrno(const fs::path& shown, const std::string& doing, int code)
{
    fail(shown, doing + ": " + std::strerror(code));
}

Descriptor openFolder(const fs::path& folder, const fs::path& shown)
{
    // A bare name such as "a.txt" has an empty parent path, which means the current directory.
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        failErrno(shown, "cannot open its folder " + (folder.empty() ? std::string(".") : folder.string()), errno);
    return dir;
}

// A name for the temporary file beside `name`, unique to this process and call, and short
// enough for the file system whatever the target's length.
std::string temporaryName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // The cut leaves room for the dot and the suffix: process 1234 with counter 0 gives the 11
    // bytes ".tmp-1234-0", so at most maxFileNameBytes - 12 bytes of the name stay.
    return "." + name.substr(0, maxFileNameBytes - 1 - suffix.size()) + suffix;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    // write may take fewer bytes than offered, so the span shrinks by what was taken until nothing
    // is left.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure too, or the loop might never end.
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// Replaces `name` in the open folder `dir` with `bytes`, through a temporary file renamed
// over it. A target that is a link is refused here: callers that write through links have
// resolved them first.
void replaceIn(int dir, const std::string& name, std::span<const std::uint8_t> bytes, const fs::path& shown)
{
    struct stat old {};
    // Looks at the entry itself, not through a link: the rename below would replace the link and
    // leave its target as it was.
    const bool exists = ::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(old.st_mode))
        fail(shown, "is a symbolic link; it is not written through");
    if (exists && !S_ISREG(old.st_mode))
        fail(shown, "is not a regular file");

    const std::string temporary = temporaryName(name);
    // O_EXCL fails if the name is already taken, so no other file is overwritten. The umask
    // narrows 0666 for a new target.
    Descriptor out(::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.get() < 0)
        failErrno(shown, "cannot make a file beside it", errno);
    // Usable at every step up to the rename, since the target is untouched until then; it never
    // returns, and closing twice does no harm.
    const auto discard = [&](const std::string& doing, int code) {
        out.close();
        ::unlinkat(dir, temporary.c_str(), 0);
        failErrno(shown, doing + "; the old file is as it was", code);
    };
    if (!writeAll(out.get(), bytes))
        discard("cannot write it", errno ? errno : EIO);
    // fchmod ignores the umask, so a file of mode 0600 stays 0600.
    if (exists && ::fchmod(out.get(), old.st_mode & 07777) != 0)
        discard("cannot give it the old file's permissions", errno);
    // Flushed before the rename, or a crash could leave the name on content that never reached the
    // disk.
    if (::fsync(out.get()) != 0)
        discard("cannot flush it to the disk", errno);
    if (const int code = out.close())
        discard("cannot write it", code);
    if (::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0)
        discard("cannot put it in place", errno);
    // The rename itself reaches the disk with the folder.
    ::fsync(dir);
}

// Where a link at `path` leads in the end (the path itself when it is no link).
fs::path throughLinks(fs::path path)
{
    // The limit ends a circle such as a -> b -> a.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            fail(path, "cannot read the link: " + error.message());
        // A relative target counts from the link's folder: /a/link to ../b/x gives /a/../b/x.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    fail(path, "too many symbolic links");
}

} // namespace

std::string pathLeavesFolder(const fs::path& relative)
{
    if (relative.empty())
        return "the path is empty";
    if (relative.has_root_path())
        return "'" + relative.string() + "' is absolute";
    int depth = 0;
    for (const fs::path& part : relative) {
        if (part == "..")
            --depth;
        else if (part != "." && !part.empty())
            ++depth;
        // Checked after every part, not at the end: "a/../b" passes with depths 1, 0, 1, while
        // "../a" is refused at -1 though it would end at 0.
        if (depth < 0)
            return "'" + relative.string() + "' climbs out of its folder with '..'";
    }
    return "";
}

std::string pathPartTooLong(const fs::path& path)
{
    for (const fs::path& part : path)
        if (part.native().size() > maxFileNameBytes)
            return "the name '" + part.string().substr(0, 40) + "...' is " + std::to_string(part.native().size()) +
                   " bytes long, more than the " + std::to_string(maxFileNameBytes) + " a file system takes";
    return "";
}


void writeWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes, LinkPolicy links)
{
    if (path.empty() || !path.has_filename())
        fail(path, "not a file name");
    const fs::path target = links == LinkPolicy::WriteThrough ? throughLinks(path) : path;
    // Messages keep the caller's path even when a link led elsewhere.
    const Descriptor dir = openFolder(target.parent_path(), path);
    replaceIn(dir.get(), target.filename().string(), bytes, path);
}

void writeWholeFile(const fs::path& path, std::string_view text, LinkPolicy links)
{
    writeWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), links);
}

void writeWholeFileInside(const fs::path& folder, const fs::path& relative, std::span<const std::uint8_t> bytes)
{
    const fs::path shown = folder / relative;
    if (const std::string problem = pathLeavesFolder(relative); !problem.empty())
        fail(shown, problem);
    // Folds "a/../b" to "b"; with climbing paths refused above, no ".." is left for the walk.
    const fs::path steps = relative.lexically_normal();
    if (const std::string problem = pathPartTooLong(steps); !problem.empty())
        fail(shown, problem);
    if (!steps.has_filename())
        fail(shown, "not a file name");
    Descriptor dir = openFolder(folder, shown);
    for (const fs::path& part : steps.parent_path()) {
        if (part == "." || part.empty())
            continue;
        // A folder already there is fine; a plain file of that name fails at the openat below.
        if (::mkdirat(dir.get(), part.c_str(), 0777) != 0 && errno != EEXIST)
            failErrno(shown, "cannot make the folder " + part.string(), errno);
        struct stat seen {};
        if (::fstatat(dir.get(), part.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(seen.st_mode))
            fail(shown, "the folder " + part.string() + " on its way is a symbolic link; it is not followed");
        // Opened without following a link, so one put there after the look is refused too.
        Descriptor next(::openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            failErrno(shown, "cannot open the folder " + part.string() + " on its way", errno);
        // For "a/b/c.txt" `dir` goes from the folder to a, then to b; the one left behind closes
        // with `next`.
        dir = std::move(next);
    }
    replaceIn(dir.get(), steps.filename().string(), bytes, shown);
}

} // namespace zf
