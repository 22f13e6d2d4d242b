#pragma once
// Appends the blob's encodings to a byte vector: the writing side of BlobReader.

#include <cstdint>
#include <string>
#include <vector>

namespace zf {

class BlobWriter {
public:
    void int32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void byte(std::uint8_t v) { bytes_.push_back(v); }
    // Writes a raw 24-bit value (only its low 24 bits are kept).
    void fixed24Raw(std::int32_t raw)
    {
        const auto u = static_cast<std::uint32_t>(raw);
        for (int i = 0; i < 3; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // Writes x rounded to the nearest 1/1024; x must lie in [-8192, 8192).
    void fixed24(double x) { fixed24Raw(static_cast<std::int32_t>(x * 1024.0 + (x < 0 ? -0.5 : 0.5))); }
    void string(const std::string& s)
    {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
    }
    void append(const std::vector<std::uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace zf
