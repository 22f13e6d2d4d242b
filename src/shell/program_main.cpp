/*
 * Brackets a program's run with its setup and its exit status. A command line mistake ends with 2,
 * help and version with 0, and otherwise the run's own status is passed on. Fonts and the GL debug
 * switch are set before the run starts.
 */
#include "shell/program_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "render/gl_debug.h"
#include "shell/bundled_fonts.h"
#include "shell/error_message.h"

namespace zf {

int programMain(int argc, char** argv, Program program, const char* versionLine,
                const std::function<int(CommandLine&)>& run)
{
    const char* name = program == Program::Player ? "zentrofalk-player" : "zentrofalk";
    CommandLine options;
    try {
        options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), program);
    } catch (const CommandLineError& e) {
        printError(std::string(e.what()) + " (see " + name + " --help)");
        return 2;
    }
    // Help wins when both it and the version are asked for.
    if (options.help) {
        std::fputs(commandLineHelp(program), stdout);
        return 0;
    }
    if (options.version) {
        std::puts(versionLine);
        return 0;
    }
    useBundledFonts();
    setGlDebug(options.glDebug);
    const int status = run(options);
    if (options.glDebug)
        std::fprintf(stderr, "%s\n", glDebugSummary().c_str());
    return status;
}

} // namespace zf
