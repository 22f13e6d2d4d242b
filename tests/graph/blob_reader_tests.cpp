/*
 * Tests BlobReader on hand-written bytes and then on the output of BlobWriter. Reads advance a
 * position through little-endian data, and a field that cannot be read raises a BlobError carrying
 * the offset at which that field begins.
 */
#include "graph/blob_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "graph/blob_writer.h"

namespace zf {
namespace {

BlobReader readerOf(const std::vector<std::uint8_t>& bytes) { return BlobReader(bytes); }

TEST(BlobReader, Fixed24DecodesSignedTwentyFourBitsOver1024)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        float value;
    };
    // The low byte comes first and the top bit of the third is the sign: 9A FF FF is 0xFFFF9A, or
    // -102, and -102 / 1024 is -0.099609375. The comparison can be exact because 24 bits fit a
    // float's precision.
    const Case cases[] = {
        {{0x9A, 0xFF, 0xFF}, -0.099609375f},
        {{0x00, 0x00, 0x80}, -8192.0f},
        {{0xFF, 0xFF, 0x7F}, 8192.0f - 1.0f / 1024.0f},
        {{0x00, 0x04, 0x00}, 1.0f},
        {{0xE1, 0xB6, 0x03}, 243425.0f / 1024.0f},
    };
    for (const Case& c : cases) {
        BlobReader in = readerOf(c.bytes);
        EXPECT_EQ(in.readFixed24(), c.value);
        EXPECT_EQ(in.position(), 3u);
    }
}

TEST(BlobReader, ReadsLittleEndianIntegersBytesAndStrings)
{
    // F5 B0 20 00 is 0x0020B0F5, or 2142453. The last zero is a string of its own: the one before
    // it ends "Arial", so the second read finds an empty string.
    const std::vector<std::uint8_t> bytes = {0xF5, 0xB0, 0x20, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x07,
                                             'A', 'r', 'i', 'a', 'l', 0, 0};
    BlobReader in = readerOf(bytes);
    EXPECT_EQ(in.readInt32(), 2142453);
    EXPECT_EQ(in.readInt32(), -2);
    EXPECT_EQ(in.readByte(), 7);
    EXPECT_EQ(in.readString(), "Arial");
    EXPECT_EQ(in.readString(), "");
    EXPECT_TRUE(in.atEnd());
}

TEST(BlobReader, ShortDataFailsAtTheOffsetOfTheField)
{
    // The first integer takes four of the six bytes, leaving two for the second, which therefore
    // fails at offset 4 and not at the end of the data.
    const std::vector<std::uint8_t> bytes = {1, 0, 0, 0, 9, 9};
    BlobReader in = readerOf(bytes);
    in.readInt32();
    try {
        in.readInt32();
        FAIL() << "expected a BlobError";
    } catch (const BlobError& e) {
        EXPECT_EQ(e.offset(), 4u);
        EXPECT_NE(std::string(e.what()).find("int32"), std::string::npos) << e.what();
    }
    EXPECT_EQ(in.position(), 4u) << "a failed read consumes nothing";
}

TEST(BlobReader, UnterminatedStringAndNegativeCountAreErrors)
{
    const std::vector<std::uint8_t> text = {'a', 'b'};
    BlobReader a = readerOf(text);
    EXPECT_THROW(a.readString(), BlobError);

    // These four bytes are a complete int32 of -1, so the error is about the value and not about
    // missing data.
    const std::vector<std::uint8_t> count = {0xFF, 0xFF, 0xFF, 0xFF};
    BlobReader b = readerOf(count);
    try {
        b.readCount("link count");
        FAIL();
    } catch (const BlobError& e) {
        EXPECT_EQ(e.offset(), 0u);
        EXPECT_NE(std::string(e.what()).find("negative link count -1"), std::string::npos) << e.what();
    }
}

TEST(BlobReader, WriterRoundTripsEveryEncoding)
{
    BlobWriter w;
    w.int32(-123456789);
    w.byte(200);
    w.fixed24(-3.25);
    // A multiple of 1/1024 (243425 / 1024), so encoding loses nothing and the value can be
    // compared exactly.
    w.fixed24(237.7197265625);
    w.string("zentrofalk");
    BlobReader in = readerOf(w.bytes());
    EXPECT_EQ(in.readInt32(), -123456789);
    EXPECT_EQ(in.readByte(), 200);
    EXPECT_EQ(in.readFixed24(), -3.25f);
    EXPECT_EQ(in.readFixed24(), 237.7197265625f);
    EXPECT_EQ(in.readString(), "zentrofalk");
    EXPECT_TRUE(in.atEnd());
}

} // namespace
} // namespace zf
