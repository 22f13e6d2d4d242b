#pragma once
// The project built into the program: projects/zentrofalk.zfp, compiled when the program is
// built. The bytes live in the zfdata library, which the build generates with zfproj.

#include <cstdint>
#include <span>

namespace zf {

std::span<const std::uint8_t> builtinProjectBlob();

} // namespace zf
