#pragma once
// A studio session of random input, for finding what a person's hands would: clicks, right
// clicks, drags, the wheel and keys anywhere in the window, text typed, saves, undos and
// redos. The same seed gives the same session, so that a session that found something is
// replayed from its seed alone.

#include <cstdint>
#include <string>

namespace zf {

// An input script (see input_script.h) of `steps` random steps over a window of `width` x
// `height` pixels, ending with a save and a quit.
std::string randomSession(std::uint32_t seed, int steps, int width, int height);

} // namespace zf
