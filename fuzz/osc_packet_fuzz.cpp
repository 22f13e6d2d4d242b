// libFuzzer target: a UDP datagram from an OSC sender. The reader either gives messages it
// checked, or refuses the datagram whole with the byte where it found the fault; anything
// else is a bug, and so is a crash. A message it gives must be one it could have been sent:
// written again and read again it is the same message, and a datagram that was one message
// is written again byte for byte (unless a float was a signalling NaN, which the trip through
// a double quietens, or it held a blob, whose bytes are not kept).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/osc_packet.h"

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Equal, a NaN equal to any NaN.
bool same(const zf::OscArgument& a, const zf::OscArgument& b)
{
    const bool reals = a.real == b.real || (std::isnan(a.real) && std::isnan(b.real));
    return a.tag == b.tag && a.integer == b.integer && reals && a.text == b.text && a.blobSize == b.blobSize;
}

bool same(const zf::OscMessage& a, const zf::OscMessage& b)
{
    if (a.address != b.address || a.arguments.size() != b.arguments.size())
        return false;
    for (std::size_t i = 0; i < a.arguments.size(); ++i)
        if (!same(a.arguments[i], b.arguments[i]))
            return false;
    return true;
}

// Whether writing the message again may give other bytes than it came in: a blob's bytes are
// not kept (the writer writes zeros), and a float NaN may come back quietened.
bool mayBeWrittenOtherwise(const zf::OscMessage& m)
{
    for (const zf::OscArgument& a : m.arguments)
        if ((a.tag == 'f' && std::isnan(a.real)) || (a.tag == 'b' && a.blobSize > 0))
            return true;
    return false;
}

void checkMessage(const zf::OscMessage& m, std::size_t datagramSize)
{
    require(!m.address.empty() && m.address[0] == '/');
    for (const char c : m.address)
        require(c > ' ' && c < 0x7f);
    for (std::size_t i = 0; i <= m.arguments.size(); ++i)
        if (const std::optional<double> n = zf::oscNumber(m, i))
            require(std::isfinite(*n));
    for (const zf::OscArgument& a : m.arguments) {
        require(std::string("ifsSbhdtTFNI").find(a.tag) != std::string::npos);
        require(a.blobSize < datagramSize && a.text.size() < datagramSize);
    }
    const zf::OscRead again = zf::readOscPacket(zf::oscMessageBytes(m.address, m.arguments));
    require(again.error.empty() && again.messages.size() == 1 && same(again.messages[0], m));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> datagram(data, size);
    const zf::OscRead read = zf::readOscPacket(datagram);
    if (!read.error.empty()) {
        require(read.messages.empty() && read.error.starts_with("byte "));
        require(std::stoul(read.error.substr(5)) <= size);
        return 0;
    }
    require(read.messages.size() <= zf::oscMaxMessages && size <= zf::oscMaxDatagramBytes);
    for (const zf::OscMessage& m : read.messages)
        checkMessage(m, size);
    // A bundle may be empty; a datagram that is a message is that message alone.
    if (data[0] != '/')
        return 0;
    require(read.messages.size() == 1);
    const zf::OscMessage& only = read.messages[0];
    const std::vector<std::uint8_t> written = zf::oscMessageBytes(only.address, only.arguments);
    require(written.size() == size);
    if (!mayBeWrittenOtherwise(only))
        require(std::equal(written.begin(), written.end(), datagram.begin()));
    return 0;
}
