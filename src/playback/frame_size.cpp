/*
 * Turns a size given as text into two checked numbers, or throws an error that quotes the rejected
 * text.
 */
#include "playback/frame_size.h"

#include <charconv>

namespace zf {

namespace {

int parseSide(const std::string& option, const std::string& text)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Parsing must use up the whole text: "1280x720x2" is split at the first x, and its second
    // half "720x2" fails here, as does an empty side.
    if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > maxFrameSide)
        throw FrameSizeError(option + " takes a whole number from 1 to " + std::to_string(maxFrameSide) +
                             ", not '" + text + "'");
    return n;
}

} // namespace

Vector2i parseFrameSize(const std::string& option, const std::string& text)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        throw FrameSizeError(option + " takes WIDTHxHEIGHT, for example 1280x720, not '" + text + "'");
    return {parseSide(option, text.substr(0, x)), parseSide(option, text.substr(x + 1))};
}

} // namespace zf
