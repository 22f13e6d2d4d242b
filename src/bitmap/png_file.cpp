/*
 * Writes and reads PNG files through libpng's simplified API, with pixels as four-byte RGBA in
 * both directions. Writing encodes into memory and hands the finished bytes to the file writer;
 * reading takes the size from the header, then decodes straight into a new image. Failures from
 * libpng or the file writer surface as PngError with the path or the writer's message.
 */
#include "bitmap/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "files/whole_file.h"

namespace zf {

namespace {

static_assert(sizeof(Rgba8) == 4, "PNG rows are written straight from the pixels");

png_image describe(int width, int height)
{
    png_image description;
    std::memset(&description, 0, sizeof description);
    description.version = PNG_IMAGE_VERSION;
    description.width = static_cast<png_uint_32>(width);
    description.height = static_cast<png_uint_32>(height);
    description.format = PNG_FORMAT_RGBA;
    return description;
}

} // namespace

void writePng(const PixelImage& image, const std::string& path)
{
    if (image.empty())
        throw PngError(path + ": an image of " + std::to_string(image.width()) + " x " +
                       std::to_string(image.height()) + " pixels cannot be written as PNG");
    // Encoded once into memory (room for the largest a PNG of this size can be), so that the
    // file is written whole or not at all.
    png_image description = describe(image.width(), image.height());
    std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(description));
    // Passed in as the buffer's capacity and returned as the encoded length, to which bytes is
    // then cut.
    png_alloc_size_t size = bytes.size();
    if (!png_image_write_to_memory(&description, bytes.data(), &size, 0, image.pixels(), 0, nullptr)) {
        const std::string message = description.message;
        png_image_free(&description);
        throw PngError(path + ": cannot write PNG: " + message);
    }
    bytes.resize(size);
    try {
        writeWholeFile(path, bytes);
    } catch (const FileWriteError& e) {
        throw PngError(e.what());
    }
}

PixelImage readPng(const std::string& path)
{
    png_image description = describe(0, 0);
    if (!png_image_begin_read_from_file(&description, path.c_str()))
        throw PngError(path + ": cannot read PNG: " + description.message);
    // Reading the header replaced the format with the file's own; setting RGBA again makes libpng
    // convert, so a 10 x 5 greyscale file still fills 200 bytes.
    description.format = PNG_FORMAT_RGBA;
    PixelImage image(static_cast<int>(description.width), static_cast<int>(description.height));
    // An empty image skips the decode, so the read state is still open and the free below releases
    // it.
    if (image.empty() || !png_image_finish_read(&description, nullptr, image.pixels(), 0, nullptr)) {
        const std::string message = description.message;
        png_image_free(&description);
        throw PngError(path + ": cannot read PNG: " + message);
    }
    return image;
}

} // namespace zf
