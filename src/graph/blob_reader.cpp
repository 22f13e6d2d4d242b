/*
 * Decodes integers, fixed24 numbers, strings and byte runs from a span it borrows. Each basic read
 * checks that its bytes exist, decodes them and only then moves position_, so a read cut short by
 * the end of the data leaves the position where it was. Failures all end in failAt(), which throws
 * the BlobError.
 */
#include "graph/blob_reader.h"

#include <cstring>

namespace zf {

BlobError::BlobError(std::size_t offset, const std::string& message)
    : std::runtime_error("byte " + std::to_string(offset) + ": " + message),
      offset_(offset),
      message_(message)
{
}

BlobReader::BlobReader(std::span<const std::uint8_t> data, std::size_t position)
    : data_(data), position_(position)
{
}

void BlobReader::need(std::size_t n, const char* what) const
{
    // The position is compared first because setPosition() takes any value: past the end, the
    // unsigned subtraction would wrap to a huge number and let the read through.
    if (position_ > data_.size() || data_.size() - position_ < n)
        fail(std::string("expected ") + what + " but the data ends after " +
             std::to_string(remaining()) + " more byte(s)");
}

std::int32_t BlobReader::readInt32()
{
    need(4, "an int32");
    const std::uint8_t* p = data_.data() + position_;
    // Assembled byte by byte in unsigned arithmetic, so neither the host's byte order nor the
    // alignment of p matters.
    const std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                            std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    position_ += 4;
    return static_cast<std::int32_t>(u);
}

std::uint8_t BlobReader::readByte()
{
    need(1, "a byte");
    return data_[position_++];
}

std::int32_t BlobReader::readFixed24Steps()
{
    need(3, "a fixed24 number");
    const std::uint8_t* p = data_.data() + position_;
    std::int32_t v = std::int32_t(p[0]) | std::int32_t(p[1]) << 8 | std::int32_t(p[2]) << 16;
    // Bit 23 is the sign: bytes 00 FC FF give 0xFFFC00 = 16776192, and taking off 16777216 leaves
    // -1024 steps, or -1.0.
    if (v & 0x800000)
        v -= 0x1000000;
    position_ += 3;
    return v;
}

float BlobReader::readFixed24() { return fixed24Value(readFixed24Steps()); }

std::string BlobReader::readString()
{
    // Asks for no bytes but still rejects a position past the end, before remaining() serves as
    // the search length.
    need(0, "a string");
    const std::uint8_t* begin = data_.data() + position_;
    const void* zero = std::memchr(begin, 0, remaining());
    if (!zero)
        fail("expected a zero-terminated string but the data ends without a zero byte");
    const std::size_t length = static_cast<const std::uint8_t*>(zero) - begin;
    std::string text(reinterpret_cast<const char*>(begin), length);
    position_ += length + 1;
    return text;
}

std::span<const std::uint8_t> BlobReader::readBytes(std::size_t n)
{
    need(n, (std::to_string(n) + " bytes").c_str());
    // The view shares the caller's buffer, so it must not outlive it.
    std::span<const std::uint8_t> bytes = data_.subspan(position_, n);
    position_ += n;
    return bytes;
}

std::int32_t BlobReader::readCount(const char* what)
{
    // Kept so that the error points at the count and not at the byte after it.
    const std::size_t at = position_;
    const std::int32_t n = readInt32();
    if (n < 0)
        failAt(at, std::string("negative ") + what + " " + std::to_string(n));
    return n;
}

void BlobReader::fail(const std::string& message) const { failAt(position_, message); }

void BlobReader::failAt(std::size_t offset, const std::string& message)
{
    throw BlobError(offset, message);
}

} // namespace zf
