#pragma once
// What every run without a window shares (screenshots, the timed run): the project and its
// music on the virtual clock, a hidden GL context with what the demo needs, and one line on
// stderr with exit status 1 for any problem. Never a message box: nobody is there to click.

#include <cstdint>
#include <functional>
#include <span>

#include "project/demo_settings.h"
#include "shell/command_line.h"

namespace zf {

class AudioStream;

// Opens the project, the music and the GL context, then runs `work` with the settings
// completed (vertex textures known). Answers the exit status.
using OffscreenWork =
    std::function<void(std::span<const std::uint8_t> blob, AudioStream& music, const DemoSettings& settings)>;
int runOffscreen(const CommandLine& options, DemoSettings settings, const OffscreenWork& work);

} // namespace zf
