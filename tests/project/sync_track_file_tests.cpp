/*
 * Pins the names and bytes of track files: a four-byte key count, then nine bytes a key for row,
 * value and interpolation kind. A track written out must read back equal, while malformed bytes
 * must make readTrackFile throw a TrackFileError whose message starts with the file name it was
 * given.
 */
#include <gtest/gtest.h>

#include <bit>

#include "project/sync/track_file.h"

namespace zf::sync {
namespace {

using enum Interpolation;

TEST(SyncTrackFile, NamesAreEncodedAsEditorsNameThem)
{
    // The colon becomes a hyphen and its hex code, 3A, while a slash stays and so makes a folder.
    // The hyphen introduces an escape, so a hyphen in a name is itself written as -2D.
    EXPECT_EQ(trackFilePath("sync", "camera:rot.y"), "sync_camera-3Arot.y.track");
    EXPECT_EQ(trackFilePath("out/sync", "fx/glow amount"), "out/sync_fx/glow-20amount.track");
    EXPECT_EQ(encodeTrackName("A_z.9"), "A_z.9");
    EXPECT_EQ(encodeTrackName("\xC3\xA9-"), "-C3-A9-2D"); // UTF-8 bytes one by one
}

TEST(SyncTrackFile, IsLittleEndianAndUnpadded)
{
    const Track track({{3, 1.5f, Linear}, {300, -2.0f, Ramp}});
    const std::vector<std::uint8_t> bytes = writeTrackFile(track);
    const std::vector<std::uint8_t> expected = {
        2,   0,    0,    0,                                             // count
        3,   0,    0,    0,    0x00, 0x00, 0xC0, 0x3F, 1,               // row 3, 1.5f, linear
        0x2C, 0x01, 0,    0,    0x00, 0x00, 0x00, 0xC0, 3,               // row 300, -2.0f, ramp
    };
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(readTrackFile(bytes, "t.track"), track);
    EXPECT_EQ(writeTrackFile(Track()), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// Builds a one-key file of 4 + 9 = 13 bytes by hand, so that the row, value or kind can be one the
// reader must refuse.
std::vector<std::uint8_t> withKey(std::int32_t row, float value, std::uint8_t kind)
{
    std::vector<std::uint8_t> bytes = {1, 0, 0, 0};
    for (std::uint32_t v : {static_cast<std::uint32_t>(row), std::bit_cast<std::uint32_t>(value)})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    bytes.push_back(kind);
    return bytes;
}

TEST(SyncTrackFile, RefusesWhatItCannotTrustNamingTheFileAndWhy)
{
    std::vector<std::uint8_t> twoKeys = writeTrackFile(Track({{1, 1.0f, Step}, {2, 2.0f, Step}}));
    std::vector<std::uint8_t> outOfOrder = twoKeys;
    // Byte 4 is the low byte of the first row, just after the count. Row 1 becomes 5, past the
    // second key's row 2.
    outOfOrder[4] = 5; // the first key's row after the second's
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"short", {1, 0}, "too short"},
        {"count larger than the file", {2, 0, 0, 0}, "where 2 keys take 22"},
        {"trailing byte", [] { auto b = withKey(0, 1.0f, 0); b.push_back(0); return b; }(), "where 1 keys take 13"},
        {"negative count", {0xff, 0xff, 0xff, 0xff}, "negative"},
        {"negative row", withKey(-1, 1.0f, 0), "row -1"},
        {"rows out of order", outOfOrder, "not after the key before it"},
        {"not a number", withKey(0, std::bit_cast<float>(0x7fc00000u), 0), "not a finite number"},
        {"unknown interpolation", withKey(0, 1.0f, 4), "interpolation 4"},
    };
    for (const Case& c : cases) {
        try {
            readTrackFile(c.bytes, "sync_x.track");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const TrackFileError& e) {
            const std::string message = e.what();
            // rfind from position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(message.rfind("sync_x.track: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        }
    }
}

} // namespace
} // namespace zf::sync
