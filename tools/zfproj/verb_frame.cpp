// frame: one frame of the demo at a music time, drawn off-screen and written as PNG.

#include "bitmap/png_file.h"
#include "project/demo_context.h"
#include "project/demo_settings.h"
#include "render/frame.h"
#include "shell/command_line.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// "WxH", read as the program reads its --size.
Vector2i parseSize(const std::string& text)
{
    try {
        const CommandLine size = parseCommandLine({"--size", text});
        return {*size.width, *size.height};
    } catch (const CommandLineError& e) {
        throw UsageError(e.what());
    }
}

} // namespace

int runFrame(const Arguments& args, Io&)
{
    const std::string out = args.value("-o");
    if (!hasExtension(out, ".png"))
        throw UsageError("frame writes -o OUT.png");
    const float time = args.has("--time") ? parseNumber("--time", args.value("--time")) : 0.0f;
    const Vector2i size = args.has("--size") ? parseSize(args.value("--size")) : Vector2i{640, 480};

    const OpenedProject opened = openProject(args.positional[0]);
    const std::unique_ptr<HiddenGlContext> gl = openGlContext();
    // The output resolution is known before loading, as in the program.
    DemoContext::instance().setResolution(size.x, size.y);
    DemoSettings settings;
    settings.width = size.x;
    settings.height = size.y;
    ProjectLoader loader(opened.blob, settings);
    loader.buildProject(true);
    const std::unique_ptr<Project> project = loader.takeProject();

    try {
        writePng(renderScreenshot(time, size), out);
    } catch (const PngError& e) {
        throw ToolError(e.what());
    }
    return 0;
}

} // namespace zf::zfproj
