#pragma once
// Rgba8: one pixel or colour, four bytes in memory order red, green, blue, alpha.

#include <array>
#include <cstdint>

namespace zf {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255; // default: opaque black

    static Rgba8 fromArray(const std::array<std::uint8_t, 4>& c) { return {c[0], c[1], c[2], c[3]}; }
    std::uint8_t& operator[](int channel) { return (&r)[channel]; }
    std::uint8_t operator[](int channel) const { return (&r)[channel]; }
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

static_assert(sizeof(Rgba8) == 4, "pixels are handed to OpenGL as 4 bytes each");

inline constexpr Rgba8 opaqueBlack{0, 0, 0, 255};
inline constexpr Rgba8 transparentBlack{0, 0, 0, 0};

} // namespace zf
