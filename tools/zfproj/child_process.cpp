/*
 * Starts programs directly with posix_spawnp and collects what they write to stdout, either in
 * memory through a pipe or straight into a file. The public calls all go through start and
 * waitFor; capture adds the pipe reading that runQuietly and runCapturing share. runCapturing and
 * runInto turn a failed exit into a ToolError through checkStatus, while runQuietly hands the
 * status back.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_support.h"

extern char** environ;

namespace zf::zfproj {

namespace {

// Closes the descriptors it holds however the run ends.
struct Descriptors {
    // -1 marks a slot that holds nothing, so the destructor passes over it.
    int fds[2] = {-1, -1};
    ~Descriptors()
    {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
};

pid_t start(const std::vector<std::string>& argv, int stdoutFd, bool dropStderr = false)
{
    // These pointers borrow the strings in argv, which outlive the spawn call; the array must end
    // in a null pointer.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made on stdout stays open in the new program, while the O_CLOEXEC descriptor it
    // came from closes there.
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (dropStderr)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw ToolError("cannot run " + argv[0] + ": " + std::strerror(error));
    return pid;
}

// The exit status, or -1 for a program a signal ended.
int waitFor(pid_t pid, const std::vector<std::string>& argv)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw ToolError("lost " + argv[0] + ": " + std::strerror(errno));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void checkStatus(int status, const std::vector<std::string>& argv)
{
    if (status != 0)
        throw ToolError(argv[0] + " " + (argv.size() > 1 ? argv.back() : std::string()) + " failed" +
                        (status > 0 ? " (exit status " + std::to_string(status) + ")" : ""));
}

ProgramOutput capture(const std::vector<std::string>& argv, bool dropStderr)
{
    Descriptors pipeEnds;
    if (pipe2(pipeEnds.fds, O_CLOEXEC) != 0)
        throw ToolError(std::string("cannot make a pipe: ") + std::strerror(errno));
    const pid_t pid = start(argv, pipeEnds.fds[1], dropStderr);
    // Our write end must go before the reading starts: while it is open, read would never see the
    // end of the output. The -1 keeps the destructor from closing the same number again.
    close(pipeEnds.fds[1]);
    pipeEnds.fds[1] = -1;
    ProgramOutput output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeEnds.fds[0], buffer, sizeof buffer);
        if (n > 0)
            output.text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    // Waiting comes after the pipe is drained, as a program that fills the pipe blocks until
    // someone reads.
    output.status = waitFor(pid, argv);
    return output;
}

} // namespace

ProgramOutput runQuietly(const std::vector<std::string>& argv) { return capture(argv, true); }

std::string runCapturing(const std::vector<std::string>& argv)
{
    const ProgramOutput output = capture(argv, false);
    checkStatus(output.status, argv);
    return output.text;
}

void runInto(const std::vector<std::string>& argv, const std::string& outputFile)
{
    Descriptors file;
    file.fds[0] = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.fds[0] < 0)
        throw ToolError(outputFile + ": cannot write: " + std::strerror(errno));
    checkStatus(waitFor(start(argv, file.fds[0]), argv), argv);
}

} // namespace zf::zfproj
