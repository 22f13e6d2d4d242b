// frame: one frame of the demo at a music time, drawn off-screen and written as PNG.

#include "bitmap/png_file.h"
#include "project/demo_context.h"
#include "project/demo_settings.h"
#include "render/frame.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// "WxH", both sides from 1 to 16384.
Vector2i parseSize(const std::string& text)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError("--size takes WIDTHxHEIGHT, not '" + text + "'");
    const Vector2i size{parseInteger("--size", text.substr(0, x)), parseInteger("--size", text.substr(x + 1))};
    if (size.x < 1 || size.y < 1 || size.x > 16384 || size.y > 16384)
        throw UsageError("--size takes sides from 1 to 16384, not '" + text + "'");
    return size;
}

} // namespace

int runFrame(const Arguments& args, Io&)
{
    const std::string out = args.value("-o");
    if (out.size() <= 4 || out.compare(out.size() - 4, 4, ".png") != 0)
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

    PixelImage frame = renderFrameToImage(time, size);
    // The screen shows no alpha.
    for (std::size_t i = 0; i < frame.pixelCount(); ++i)
        frame.pixels()[i].a = 255;
    try {
        writePng(frame, out);
    } catch (const PngError& e) {
        throw ToolError(e.what());
    }
    return 0;
}

} // namespace zf::zfproj
