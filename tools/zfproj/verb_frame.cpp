// frame: one frame of the demo at a music time, drawn off-screen and written as PNG. It plays
// the project as the program's --screenshot does, music included, so the two agree.

#include "verbs.h"

namespace zf::zfproj {

int runFrame(const Arguments& args, Io& io)
{
    const std::string out = args.value("-o");
    if (!hasExtension(out, ".png"))
        throw UsageError("frame writes -o OUT.png");
    const double time = args.has("--time") ? parseSeconds("--time", args.value("--time")) : 0.0;
    const Vector2i size = sizeOption(args, {640, 480});

    PixelImage frame;
    try {
        RunningProject running = runFrames(args.positional[0], size, args, io);
        frame = running.run->renderFrameAt(time, size);
    } catch (const FrameTimeError& e) {
        throw ToolError(e.what());
    }
    reportGlDebug(args, io);
    writePngFile(frame, out);
    return 0;
}

} // namespace zf::zfproj
