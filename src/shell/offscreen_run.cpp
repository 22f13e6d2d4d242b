/*
 * Keeps everything inside one try block, so the context and the inputs are already destroyed when
 * an error is printed.
 */
#include "shell/offscreen_run.h"

#include "render/hidden_gl_context.h"
#include "shell/error_message.h"
#include "shell/startup.h"

namespace zf {

int runOffscreen(const CommandLine& options, const DemoSettings& settings, const OffscreenWork& work)
{
    try {
        ProjectFile project = projectFileFor(options);
        RunInputs inputs = openRunInputs(std::move(project), options.musicFile, AudioStream::Clock::Virtual);
        // Comes after the inputs, so an error in opening them ends the run before any context is
        // made.
        const HiddenGlContext gl;
        work(std::move(inputs), settings);
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
    return 0;
}

} // namespace zf
