#pragma once
// Bounds-checked reading of a project blob: little-endian int32, bytes, fixed24 reals and
// zero-terminated strings, front to back with one position. Every read that would pass the
// end, and every value a caller rejects, becomes a BlobError naming the byte offset.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace zf {

class BlobError : public std::runtime_error {
public:
    BlobError(std::size_t offset, const std::string& message);
    std::size_t offset() const { return offset_; }
    const std::string& message() const { return message_; }

private:
    std::size_t offset_;
    std::string message_;
};

// The value of a fixed24 number of `steps` 1/1024ths, in double precision rounded once.
inline float fixed24Value(std::int32_t steps) { return static_cast<float>(steps / 1024.0); }

class BlobReader {
public:
    explicit BlobReader(std::span<const std::uint8_t> data, std::size_t position = 0);

    std::int32_t readInt32();
    std::uint8_t readByte();
    // A signed 24-bit little-endian integer divided by 1024.
    float readFixed24();
    // The same number as stored: the signed count of 1/1024 steps.
    std::int32_t readFixed24Steps();
    // Bytes up to a zero byte, which is consumed but not returned.
    std::string readString();
    // A view of the next n bytes, which are consumed.
    std::span<const std::uint8_t> readBytes(std::size_t n);

    // A count that must not be negative; `what` names it in the error.
    std::int32_t readCount(const char* what);

    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - position_; }
    bool atEnd() const { return position_ >= data_.size(); }

    // Throws a BlobError at the given offset (the current position by default).
    [[noreturn]] void fail(const std::string& message) const;
    [[noreturn]] static void failAt(std::size_t offset, const std::string& message);

private:
    void need(std::size_t n, const char* what) const;

    std::span<const std::uint8_t> data_;
    std::size_t position_;
};

} // namespace zf
