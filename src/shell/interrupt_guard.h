#pragma once
// Ctrl-C (SIGINT), and SIGTERM as job runners, `timeout` and session managers send it, ask a
// loop to stop for as long as an InterruptGuard lives, instead of ending the process at once:
// a video export finishes its file, the studio leaves its unsaved edits' journal in place.

#include <csignal>

namespace zf {

class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Whether a stop was asked for since the guard was made.
    static bool requested();

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

} // namespace zf
