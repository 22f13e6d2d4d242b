/*
 * Converts a track to and from the bytes of its saved file, and a track name to a file path. The
 * reader compares the file's size with its key count before it looks at a key, then checks the
 * keys one by one and builds the Track only when all have passed. The writer lays out the same
 * fields in the same order. The reader's refusals and failed file writes both reach the caller as
 * TrackFileError.
 */
#include "project/sync/track_file.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "files/whole_file.h"

namespace zf::sync {

namespace {

// '-' is left out because it marks an escape: a '-' in a name becomes "-2D", so two different
// names cannot encode to the same text.
bool keptInName(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '/';
}

// The caller makes sure that four bytes follow `at`; nothing is checked here.
std::uint32_t readLittle32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

void writeLittle32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

[[noreturn]] void refuse(const std::string& fileName, const std::string& why)
{
    throw TrackFileError(fileName + ": " + why);
}

} // namespace

std::string encodeTrackName(std::string_view name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : name) {
        // Unsigned, because a byte above 127 could be negative as a char and c >> 4 would then
        // index before the hex digits.
        const auto c = static_cast<unsigned char>(ch);
        if (keptInName(c)) {
            out += ch;
        } else {
            // ':' is 0x3A, so it becomes '-', hex[3] and hex[10]: "-3A".
            out += '-';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string trackFilePath(std::string_view base, std::string_view name)
{
    return std::string(base) + "_" + encodeTrackName(name) + ".track";
}

Track readTrackFile(std::span<const std::uint8_t> bytes, const std::string& fileName)
{
    if (bytes.size() < trackFileHeaderBytes)
        refuse(fileName, std::to_string(bytes.size()) + " bytes is too short for the key count");
    const auto count = static_cast<std::int32_t>(readLittle32(bytes, 0));
    if (count < 0)
        refuse(fileName, "the key count " + std::to_string(count) + " is negative");
    // The count is known not to be negative here, so the conversion keeps its value. Two keys take
    // 4 + 9 * 2 = 22 bytes.
    const std::size_t expected = trackFileHeaderBytes + trackFileKeyBytes * static_cast<std::size_t>(count);
    if (bytes.size() != expected)
        refuse(fileName, std::to_string(bytes.size()) + " bytes where " + std::to_string(count) + " keys take " +
                             std::to_string(expected));
    std::vector<Key> keys;
    // Reserved only after the size check, so a false count in a short file cannot ask for a huge
    // buffer.
    keys.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = trackFileHeaderBytes + trackFileKeyBytes * static_cast<std::size_t>(i);
        const std::string which = "key " + std::to_string(i) + " (byte " + std::to_string(at) + ")";
        const auto row = static_cast<std::int32_t>(readLittle32(bytes, at));
        const float value = std::bit_cast<float>(readLittle32(bytes, at + 4));
        const auto kind = interpolationFromByte(bytes[at + 8]);
        if (row < 0)
            refuse(fileName, which + " is on row " + std::to_string(row) + ", before the first");
        // Rows must strictly rise; Track would otherwise quietly let a repeated row replace the
        // earlier key.
        if (!keys.empty() && static_cast<std::uint32_t>(row) <= keys.back().row)
            refuse(fileName, which + " is on row " + std::to_string(row) + ", not after the key before it");
        if (!std::isfinite(value))
            refuse(fileName, which + " holds a value that is not a finite number");
        if (!kind)
            refuse(fileName, which + " has interpolation " + std::to_string(bytes[at + 8]) +
                                 " (0 step, 1 linear, 2 smooth, 3 ramp)");
        keys.push_back({static_cast<std::uint32_t>(row), value, *kind});
    }
    return Track(std::move(keys));
}

std::vector<std::uint8_t> writeTrackFile(const Track& track)
{
    std::vector<std::uint8_t> out;
    out.reserve(trackFileHeaderBytes + trackFileKeyBytes * track.keys().size());
    writeLittle32(out, static_cast<std::uint32_t>(track.keys().size()));
    // Keys come out of the track in row order without repeats, which is the order readTrackFile
    // insists on.
    for (const Key& key : track.keys()) {
        writeLittle32(out, key.row);
        writeLittle32(out, std::bit_cast<std::uint32_t>(key.value));
        out.push_back(static_cast<std::uint8_t>(key.kind));
    }
    return out;
}

void saveTrackFile(const std::string& folder, const std::string& relative, const Track& track)
{
    try {
        writeWholeFileInside(folder, relative, writeTrackFile(track));
    } catch (const FileWriteError& e) {
        throw TrackFileError(e.what());
    }
}

} // namespace zf::sync
