#pragma once
// The size of a frame as people write it on a command line: "WIDTHxHEIGHT".

#include <stdexcept>
#include <string>

#include "math/vector.h"

namespace zf {

struct FrameSizeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int maxFrameSide = 16384;

// "1280x720" -> (1280, 720), each side 1 to maxFrameSide. Throws FrameSizeError with a
// message that names `option`.
Vector2i parseFrameSize(const std::string& option, const std::string& text);

} // namespace zf
