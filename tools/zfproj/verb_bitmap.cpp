// bitmap: a bitmap node's image as PNG to look at, or as raw bytes to compare.

#include "bitmap/bitmap_operator.h"
#include "verbs.h"

namespace zf::zfproj {

// Computes one bitmap node at the requested time and saves its pixels in the format chosen by the
// output's extension. The extension is checked before the project is loaded, and the running
// project stays in scope until the image it leads to has been written.
int runBitmap(const Arguments& args, Io& io)
{
    const std::string out = args.value("-o");
    const bool png = hasExtension(out, ".png");
    const bool raw = hasExtension(out, ".rgba");
    if (!png && !raw)
        throw UsageError("bitmap writes -o OUT.png or -o OUT.rgba");

    const RunningProject running = runProjectAtTime(args);
    BitmapOperator* bitmap = asBitmapOperator(running.node);
    if (!bitmap)
        throw ToolError("'" + args.positional[1] + "' names a node of class " +
                        findType(running.node->getTypeId())->name + ", which is no bitmap");
    bitmap->execute();
    const PixelImage& image = bitmap->getImage();

    if (png) {
        writePngFile(image, out);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.pixels());
    // The raw file carries no header, so the width and height a reader needs go to standard
    // output.
    writeFile(out, std::span<const std::uint8_t>(bytes, image.pixelCount() * sizeof(Rgba8)));
    io.out << image.width() << " " << image.height() << "\n";
    return 0;
}

} // namespace zf::zfproj
