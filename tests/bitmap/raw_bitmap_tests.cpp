// ExternalBitmapRAW: the placeholder, the payload read straight into the image, and the
// payloads a broken blob could promise.
#include <gtest/gtest.h>

#include "bitmap/external_bitmap_raw.h"
#include "bitmap/filter_fixtures.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

using test::sameImage;

TEST(ExternalBitmapRAW, IsOpaqueRedUntilLoaded)
{
    ExternalBitmapRAW raw;
    EXPECT_TRUE(sameImage(test::filled(512, 512, Rgba8{255, 0, 0, 255}), raw.getImage()));
}

TEST(ExternalBitmapRAW, ReadsExactlyItsPixelsAndKeepsThem)
{
    BlobWriter b;
    b.int32(2);
    b.int32(2);
    for (int i = 0; i < 16; ++i)
        b.byte(static_cast<std::uint8_t>(i * 3));
    b.int32(0x5EED); // the blob goes on behind the picture
    ExternalBitmapRAW raw;
    BlobReader in(b.bytes());
    raw.load(in);
    EXPECT_EQ(in.position(), 24u);

    PixelImage expected(2, 2);
    expected.at(0, 0) = Rgba8{0, 3, 6, 9};
    expected.at(1, 0) = Rgba8{12, 15, 18, 21};
    expected.at(0, 1) = Rgba8{24, 27, 30, 33};
    expected.at(1, 1) = Rgba8{36, 39, 42, 45};
    EXPECT_TRUE(sameImage(expected, raw.getImage()));

    // Invalidated through an input it does not use, it keeps its size and pixels.
    test::FixedBitmap other(test::filled(8, 8, opaqueBlack));
    connect(other, raw);
    for (int i = 0; i < 3; ++i) {
        raw.invalidate();
        raw.execute();
        EXPECT_FALSE(raw.isDirty());
    }
    EXPECT_TRUE(sameImage(expected, raw.getImage()));
}

TEST(ExternalBitmapRAW, ZeroSizeReadsNoPixels)
{
    for (Vector2i size : {Vector2i{0, 0}, Vector2i{0, 7}, Vector2i{7, 0}}) {
        BlobWriter b;
        b.int32(size.x);
        b.int32(size.y);
        ExternalBitmapRAW raw;
        BlobReader in(b.bytes());
        raw.load(in);
        EXPECT_EQ(in.position(), 8u);
        EXPECT_TRUE(raw.getImage().empty());
    }
}

struct BadPicture {
    int width, height;
    std::size_t payloadBytes;
    std::size_t offset;
};

TEST(ExternalBitmapRAW, RejectsSizesAndPayloadsABlobCannotHold)
{
    const BadPicture cases[] = {
        {2, 2, 15, 8},          // one byte short
        {16384, 16384, 64, 8},  // a gigabyte promised, 64 bytes there: refused before allocating
        {16385, 1, 0, 0},
        {1, 16385, 0, 4},
        {-2, -2, 16, 0},        // the product would be positive
        {3, INT_MIN, 0, 4},
    };
    for (const BadPicture& c : cases) {
        BlobWriter b;
        b.int32(c.width);
        b.int32(c.height);
        for (std::size_t i = 0; i < c.payloadBytes; ++i)
            b.byte(1);
        ExternalBitmapRAW raw;
        BlobReader in(b.bytes());
        try {
            raw.load(in);
            ADD_FAILURE() << c.width << " x " << c.height << " was accepted";
        } catch (const BlobError& e) {
            EXPECT_EQ(e.offset(), c.offset) << c.width << " x " << c.height;
        }
    }
}

} // namespace
} // namespace zf
