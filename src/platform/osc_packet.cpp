/*
 * Reads an OSC datagram into messages and writes messages and bundles as bytes. readOscPacket
 * hands the datagram to a PacketReader, which works by recursion: a packet is a message or a
 * bundle, and a bundle's elements are packets again. The string, blob and argument readers move a
 * shared position `at` forward by reference, and it must not pass the exclusive `end` of the
 * packet. A refusal at any depth is thrown as a Refusal and becomes the error text in
 * readOscPacket, while the messages gathered so far are lost with the reader. The append helpers
 * keep the output's length a multiple of 4.
 */
#include "platform/osc_packet.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace zf {

namespace {

// Why a datagram is refused, and the byte where the reader found it out.
struct Refusal {
    std::size_t at;
    std::string why;
};

[[noreturn]] void refuse(std::size_t at, std::string why) { throw Refusal{at, std::move(why)}; }

// A byte as an error message shows it: the character when it prints, its code otherwise.
std::string describe(std::uint8_t c)
{
    if (c == ' ')
        return "a space";
    if (c > ' ' && c < 0x7f)
        return std::string{'\'', char(c), '\''};
    constexpr char hex[] = "0123456789ABCDEF";
    return std::string{'0', 'x', hex[c >> 4], hex[c & 15]};
}

std::string byteCount(long long n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8 since (8 + 3) with its two low bits
// cleared is 8 again.
std::size_t paddedTo4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// Reads one datagram into messages, throwing Refusal at the first byte it cannot take. Every
// packet is read between its own begin and end, so nothing inside a bundle element can read
// past that element. Positions stay multiples of 4 (sizes are checked to be), so the padding
// of a string found inside its packet is inside it too; it is checked all the same.
class PacketReader {
public:
    explicit PacketReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Can be called once per reader, since the messages are moved out of it at the end. The size
    // checks come first because packet() reads its first byte unasked.
    std::vector<OscMessage> read()
    {
        const std::size_t size = bytes_.size();
        if (size == 0)
            refuse(0, "an empty datagram");
        if (size > oscMaxDatagramBytes)
            refuse(0, "a datagram of " + std::to_string(size) + " bytes, more than " +
                          std::to_string(oscMaxDatagramBytes));
        if (size % 4 != 0)
            refuse(0, "a datagram of " + byteCount(static_cast<long long>(size)) + ", not a multiple of 4");
        packet(0, size, 0);
        return std::move(messages_);
    }

private:
    // Needs begin < end: read() refuses an empty datagram and element() a size of 0 or less.
    // `depth` counts the bundles around this packet, so a bundle at the top gets depth 1.
    void packet(std::size_t begin, std::size_t end, int depth)
    {
        if (bytes_[begin] == '/')
            message(begin, end);
        else if (bytes_[begin] == '#')
            bundle(begin, end, depth + 1);
        else
            refuse(begin, "a packet starts with '/' (a message) or \"#bundle\", not " + describe(bytes_[begin]));
    }

    void bundle(std::size_t begin, std::size_t end, int depth)
    {
        static constexpr char header[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};
        // The length is tested first, so that memcmp stays within the packet. The comparison takes
        // in the NUL, which makes the header exactly 8 bytes.
        if (end - begin < sizeof header || std::memcmp(bytes_.data() + begin, header, sizeof header) != 0)
            refuse(begin, "a packet starting with '#' that is not \"#bundle\"");
        // Tested before any element is read, which bounds the recursion whatever the datagram
        // holds.
        if (depth > oscMaxBundleDepth)
            refuse(begin, "bundles nested more than " + std::to_string(oscMaxBundleDepth) + " deep");
        // 8 bytes of header and 8 of time tag. A bundle of just these 16 bytes is accepted and
        // adds no messages.
        if (end - begin < 16)
            refuse(begin + 8, "a bundle without its time tag");
        // element() never answers a position past `end`, so the loop stops exactly on it.
        for (std::size_t at = begin + 16; at < end;)
            at = element(at, end, depth);
    }

    // One element of a bundle at `at`: its size, then a packet of that size. Answers where
    // the next element starts.
    std::size_t element(std::size_t at, std::size_t end, int depth)
    {
        need(at, 4, end, "a bundle element's size");
        // Read as signed, so a size with its top bit set comes out negative and is refused before
        // the casts to size_t below.
        const std::int32_t size = std::int32_t(big32(at));
        const std::string said = "a bundle element of " + byteCount(size);
        if (size <= 0)
            refuse(at, said);
        if (size % 4 != 0)
            refuse(at, said + ", not a multiple of 4");
        // Cannot wrap below zero, because need() has just made sure of the 4 bytes of the size.
        const std::size_t left = end - at - 4;
        if (std::size_t(size) > left)
            refuse(at, said + ", past the bundle's end (" + std::to_string(left) + " left)");
        packet(at + 4, at + 4 + std::size_t(size), depth);
        return at + 4 + std::size_t(size);
    }

    void message(std::size_t begin, std::size_t end)
    {
        // Equality is enough, as the list grows by one message at a time: the message after the
        // 256th is refused.
        if (messages_.size() == oscMaxMessages)
            refuse(begin, "more than " + std::to_string(oscMaxMessages) + " messages in one datagram");
        // For "/a" with an int32 and a float32, the address fills bytes 0 to 3, the tags ",if"
        // bytes 4 to 7, the integer starts at 8, the float at 12, and `at` must finish on 16.
        std::size_t at = begin;
        OscMessage m;
        m.address = paddedString(at, end, "the address");
        checkAddress(begin, m.address);
        // Has to come before the look at bytes_[at], which at the end of the packet would be the
        // next element's byte or lie outside the datagram.
        if (at == end)
            refuse(at, "a message without type tags");
        if (bytes_[at] != ',')
            refuse(at, "type tags start with ',', not " + describe(bytes_[at]));
        // Kept because paddedString moves `at` on to the data, while an unknown tag is reported at
        // its own byte, tagsAt + i.
        const std::size_t tagsAt = at;
        const std::string tags = paddedString(at, end, "the type tag string");
        // Index 0 is the comma. The tags and their data run in the same order, so each call finds
        // `at` where the previous argument ended.
        for (std::size_t i = 1; i < tags.size(); ++i)
            m.arguments.push_back(argument(tags[i], tagsAt + i, at, end));
        if (at != end)
            refuse(at, std::to_string(end - at) + " bytes after the message's last argument");
        messages_.push_back(std::move(m));
    }

    // Printable ASCII without spaces, so that the studio can show it as text. Commas stay:
    // a pattern's braces list alternatives with them ("/fader/{1,2}").
    static void checkAddress(std::size_t at, const std::string& address)
    {
        for (std::size_t i = 0; i < address.size(); ++i) {
            const auto c = std::uint8_t(address[i]);
            if (c <= ' ' || c >= 0x7f)
                refuse(at + i, "the address holds " + describe(c));
        }
    }

    // The argument of type `tag` (written at `tagAt`) whose data starts at `at`; moves `at`
    // past it.
    OscArgument argument(char tag, std::size_t tagAt, std::size_t& at, std::size_t end)
    {
        OscArgument a;
        a.tag = tag;
        switch (tag) {
        case 'i':
            need(at, 4, end, "an int32 argument");
            // Goes through int32 so that the sign survives the widening to 64 bits: FFFFFFFF
            // becomes -1, not 4294967295.
            a.integer = std::int32_t(big32(at));
            at += 4;
            break;
        case 'f':
            need(at, 4, end, "a float32 argument");
            a.real = std::bit_cast<float>(big32(at));
            at += 4;
            break;
        case 'h':
        case 't':
            need(at, 8, end, tag == 'h' ? "an int64 argument" : "a time tag argument");
            a.integer = std::int64_t(big64(at));
            at += 8;
            break;
        case 'd':
            need(at, 8, end, "a float64 argument");
            a.real = std::bit_cast<double>(big64(at));
            at += 8;
            break;
        case 's':
        case 'S':
            a.text = paddedString(at, end, "a string argument");
            break;
        case 'b':
            a.blobSize = blob(at, end);
            break;
        // The tag alone is the value, so `at` stays where it is.
        case 'T':
        case 'F':
        case 'N':
        case 'I':
            break;
        default:
            // The length of an unknown type's data is not known, so the arguments after it could
            // not be found either.
            refuse(tagAt, "unknown type tag " + describe(std::uint8_t(tag)));
        }
        return a;
    }

    // A blob's size, then its bytes padded with NULs; answers the size and moves `at` past.
    std::size_t blob(std::size_t& at, std::size_t end)
    {
        need(at, 4, end, "a blob's size");
        const std::int32_t size = std::int32_t(big32(at));
        const std::string said = "a blob of " + byteCount(size);
        if (size < 0)
            refuse(at, said);
        const std::size_t left = end - at - 4;
        // The padded size is what must fit: a blob of 5 bytes needs 8 after its size, and the last
        // 3 must be NUL. A size of 0 is allowed and takes no data.
        if (paddedTo4(std::size_t(size)) > left)
            refuse(at, said + ", past the message's end (" + std::to_string(left) + " left)");
        const std::size_t data = at + 4;
        checkPadding(data + std::size_t(size), data + paddedTo4(std::size_t(size)), "a blob");
        at = data + paddedTo4(std::size_t(size));
        return std::size_t(size);
    }

    // A NUL-terminated string padded with NULs to a multiple of 4, within `end`; moves `at`
    // past its padding.
    std::string paddedString(std::size_t& at, std::size_t end, const std::string& what)
    {
        const std::uint8_t* first = bytes_.data() + at;
        // The search stops at the packet's end, so a NUL in the next element cannot finish this
        // string. With no bytes left it finds nothing and the string is refused.
        const void* nul = std::memchr(first, 0, end - at);
        if (nul == nullptr)
            refuse(at, what + " runs to the end of its packet without a NUL");
        const auto length = std::size_t(static_cast<const std::uint8_t*>(nul) - first);
        // The NUL counts as part of the string, so a text of 3 characters takes 4 bytes and one of
        // 4 takes 8.
        const std::size_t padded = paddedTo4(length + 1);
        if (padded > end - at)
            refuse(at + length, what + " is not padded within its packet");
        checkPadding(at + length + 1, at + padded, what);
        std::string text(reinterpret_cast<const char*>(first), length);
        at += padded;
        return text;
    }

    // Checks from `from` up to but not including `to`; an empty range passes.
    void checkPadding(std::size_t from, std::size_t to, const std::string& what) const
    {
        for (std::size_t i = from; i < to; ++i)
            if (bytes_[i] != 0)
                refuse(i, what + " is padded with " + describe(bytes_[i]) + ", not NUL");
    }

    // Needs at <= end, since the subtraction is unsigned and would wrap to a huge count otherwise.
    static void need(std::size_t at, std::size_t count, std::size_t end, const std::string& what)
    {
        if (end - at < count)
            refuse(at, what + " needs " + std::to_string(count) + " bytes, " + std::to_string(end - at) + " left");
    }

    // Most significant byte first, whatever the machine's own order. The caller must have checked
    // that 4 bytes are there.
    std::uint32_t big32(std::size_t at) const
    {
        return std::uint32_t(bytes_[at]) << 24 | std::uint32_t(bytes_[at + 1]) << 16 |
               std::uint32_t(bytes_[at + 2]) << 8 | std::uint32_t(bytes_[at + 3]);
    }

    std::uint64_t big64(std::size_t at) const { return std::uint64_t(big32(at)) << 32 | big32(at + 4); }

    std::span<const std::uint8_t> bytes_;
    std::vector<OscMessage> messages_;
};

void appendBig32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

void appendBig64(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    appendBig32(out, std::uint32_t(v >> 32));
    appendBig32(out, std::uint32_t(v));
}

// Pads by the length of the whole output, not of the text, so `out` must already be a multiple of
// 4 long. At least one NUL is always added: a text of 4 characters gets 4.
void appendString(std::vector<std::uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.resize(paddedTo4(out.size() + 1), 0);
}

// The counterpart of PacketReader::argument: a type's layout has to change in both together.
void appendArgument(std::vector<std::uint8_t>& out, const OscArgument& a)
{
    switch (a.tag) {
    case 'i':
        appendBig32(out, std::uint32_t(a.integer));
        break;
    case 'f':
        appendBig32(out, std::bit_cast<std::uint32_t>(float(a.real)));
        break;
    case 'h':
    case 't':
        appendBig64(out, std::uint64_t(a.integer));
        break;
    case 'd':
        appendBig64(out, std::bit_cast<std::uint64_t>(a.real));
        break;
    case 's':
    case 'S':
        appendString(out, a.text);
        break;
    case 'b':
        // The size goes in unpadded, since the reader works out the padding from it.
        appendBig32(out, std::uint32_t(a.blobSize));
        out.resize(out.size() + paddedTo4(a.blobSize), 0);
        break;
    default: // no data: T F N I, and tags the reader refuses
        break;
    }
}

} // namespace

OscRead readOscPacket(std::span<const std::uint8_t> datagram)
{
    try {
        return {PacketReader(datagram).read(), {}};
    } catch (const Refusal& r) {
        return {{}, "byte " + std::to_string(r.at) + ": " + r.why};
    }
}

// A time tag gives nothing, although it is held in `integer`. A 64-bit integer beyond 2^53 may be
// rounded by the conversion to double.
std::optional<double> oscNumber(const OscMessage& message, std::size_t index)
{
    if (index >= message.arguments.size())
        return std::nullopt;
    const OscArgument& a = message.arguments[index];
    switch (a.tag) {
    case 'i':
    case 'h':
        return double(a.integer);
    case 'f':
    case 'd':
        if (std::isfinite(a.real))
            return a.real;
        return std::nullopt;
    case 'T':
        return 1.0;
    case 'F':
        return 0.0;
    default:
        return std::nullopt;
    }
}

// All tags come before all data, as the reader expects. "/a" with one int32 makes 12 bytes: 4 of
// address, 4 of tags and 4 of data.
std::vector<std::uint8_t> oscMessageBytes(const std::string& address, const std::vector<OscArgument>& args)
{
    std::vector<std::uint8_t> out;
    appendString(out, address);
    std::string tags = ",";
    for (const OscArgument& a : args)
        tags += a.tag;
    appendString(out, tags);
    for (const OscArgument& a : args)
        appendArgument(out, a);
    return out;
}

// Element sizes are not checked here; the reader refuses an element that is empty or not a
// multiple of 4 long.
std::vector<std::uint8_t> oscBundleBytes(std::span<const std::vector<std::uint8_t>> elements, std::uint64_t timeTag)
{
    std::vector<std::uint8_t> out = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0};
    appendBig64(out, timeTag);
    for (const std::vector<std::uint8_t>& e : elements) {
        appendBig32(out, std::uint32_t(e.size()));
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

} // namespace zf
