#pragma once
// Open Sound Control 1.0 packets as they arrive over UDP, one datagram at a time, from any
// sender on the network. The reader checks every byte before it uses it and refuses the
// whole datagram at the first thing that is wrong, so that a half-read datagram never moves
// half of the knobs it meant to move. Bundles are taken apart into their messages in order;
// their time tags are not kept, since live control acts on a message the moment it comes.
//
// The writer makes single messages: for tests, the fuzzer's seeds and tools that send.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zf {

// A UDP datagram carries at most this many bytes of payload (bigger ones are refused).
inline constexpr std::size_t oscMaxDatagramBytes = 65536;
// Bundles inside bundles, the outermost counted as one.
inline constexpr int oscMaxBundleDepth = 8;
// More messages than this in one datagram refuse it: the studio takes a few each frame.
inline constexpr std::size_t oscMaxMessages = 256;

struct OscArgument {
    // The type tag: i int32, f float32, s string, S symbol, b blob, h int64, d float64,
    // t time tag, T true, F false, N nil, I infinitum.
    char tag = 'N';
    std::int64_t integer = 0; // i, h; t holds the time tag's 64 bits
    double real = 0;          // f, d: as sent, NaN and infinity too
    std::string text;         // s, S
    std::size_t blobSize = 0; // b: the blob's bytes are not kept, only how many there were
    bool operator==(const OscArgument&) const = default;
};

struct OscMessage {
    std::string address; // starts with '/'; printable ASCII without spaces
    std::vector<OscArgument> arguments;
    bool operator==(const OscMessage&) const = default;
};

struct OscRead {
    std::vector<OscMessage> messages; // in the order the datagram holds them
    // Empty when the whole datagram was read; otherwise "byte N: why", N counted from the
    // datagram's first byte, and no message at all.
    std::string error;
};

OscRead readOscPacket(std::span<const std::uint8_t> datagram);

// The argument's number, when it is one and finite: i, h, f, d as they are; T 1, F 0.
// Nothing otherwise (a string, a blob, nil, a NaN or infinity, no such index).
std::optional<double> oscNumber(const OscMessage& message, std::size_t index);

// One message, its arguments written by their tags (i takes the integer's low 32 bits, f
// the real rounded to float, b `blobSize` zero bytes). A tag the reader does not know is
// written into the type tags with no data, so that tests can make packets it must refuse.
std::vector<std::uint8_t> oscMessageBytes(const std::string& address, const std::vector<OscArgument>& args);

// A bundle of elements (each a whole message or bundle), each written after its size. The
// time tag 1 means "at once".
std::vector<std::uint8_t> oscBundleBytes(std::span<const std::vector<std::uint8_t>> elements,
                                         std::uint64_t timeTag = 1);

} // namespace zf
