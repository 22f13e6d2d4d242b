/*
 * Turns the two signals into one atomic flag, shared by all guards, that a loop polls; the
 * destructor puts back the handlers the constructor replaced.
 */
#include "shell/interrupt_guard.h"

#include <atomic>

namespace zf {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void requestStop(int) { stopRequested = true; }

} // namespace

InterruptGuard::InterruptGuard()
{
    // Cleared before the handlers go in, so a signal arriving right after them is kept.
    stopRequested = false;
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptGuard::~InterruptGuard()
{
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

bool InterruptGuard::requested() { return stopRequested; }

} // namespace zf
