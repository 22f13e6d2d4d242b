/*
 * Checks the OSC writer and reader against each other and against bytes laid out by hand. Small
 * helpers build arguments, messages and bundles; oscMessageBytes and oscBundleBytes turn them into
 * datagrams, and readOscPacket gives back a flat list of messages or one error. Datagrams the
 * writer would not produce are assembled from raw, big32 and join. Errors name a byte offset
 * counted from the start of the datagram, even deep inside bundles, and a refused datagram yields
 * no messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/osc_packet.h"

namespace zf {

// Messages as a failing test shows them.
void PrintTo(const OscArgument& a, std::ostream* out)
{
    *out << a.tag << '(' << a.integer << ", " << a.real << ", \"" << a.text << "\", " << a.blobSize << ')';
}

// Streaming the space returns the stream itself, whose address goes on to the argument's PrintTo,
// so each argument is set off by one space.
void PrintTo(const OscMessage& m, std::ostream* out)
{
    *out << m.address;
    for (const OscArgument& a : m.arguments)
        PrintTo(a, &(*out << ' '));
}

namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

// Bytes written out by hand, NULs and all ("..."s keeps them).
Bytes raw(const std::string& text) { return {text.begin(), text.end()}; }

// Lets a case mix readable text, computed sizes and filler bytes in one datagram, with nothing
// added between the parts.
Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Most significant byte first, whatever the host's own order. Negative sizes are passed as their
// unsigned pattern: 0xfffffffc is written as ff ff ff fc, which the reader takes as -4.
Bytes big32(std::uint32_t v)
{
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

// Leaves the other members as a fresh OscArgument has them, so whole arguments can be compared
// with ==. It also makes tags the reader must refuse, such as 'c' or '['.
OscArgument bare(char tag)
{
    OscArgument a;
    a.tag = tag;
    return a;
}
// The three integer tags share one 64-bit member; the tag decides whether 4 bytes ('i') or 8 ('h'
// and 't') go into the message.
OscArgument integer(char tag, std::int64_t v)
{
    OscArgument a = bare(tag);
    a.integer = v;
    return a;
}
// Both float widths are held as a double. A float32 value that is to compare equal after a round
// trip must be exact in 32 bits, as 0.25 and -0.75 are.
OscArgument real(char tag, double v)
{
    OscArgument a = bare(tag);
    a.real = v;
    return a;
}
OscArgument int32(std::int64_t v) { return integer('i', v); }
OscArgument int64(std::int64_t v) { return integer('h', v); }
OscArgument timeTag(std::int64_t v) { return integer('t', v); }
OscArgument float32(double v) { return real('f', v); }
OscArgument float64(double v) { return real('d', v); }
// Tags 's' and 'S' fill the same member, and the tag itself survives the round trip.
OscArgument text(const std::string& v, char tag = 's')
{
    OscArgument a = bare(tag);
    a.text = v;
    return a;
}
// An argument records how long the blob is and not what it holds; the writer fills the data with
// zeros.
OscArgument blob(std::size_t size)
{
    OscArgument a = bare('b');
    a.blobSize = size;
    return a;
}

// The smallest message there is: 8 bytes.
const Bytes tiny = raw("/a\0\0,\0\0\0"s);

// An empty list is allowed and gives the bare 16-byte header: "#bundle" with its NUL, then the
// 8-byte time tag.
Bytes bundle(std::initializer_list<Bytes> elements) { return oscBundleBytes(std::vector<Bytes>(elements)); }

// `message` inside `depth` bundles, one in the next.
Bytes nested(const Bytes& message, int depth)
{
    // Wraps from the inside out, and each pass puts 20 bytes in front. A depth of 0 returns the
    // message unchanged.
    Bytes packet = message;
    for (int i = 0; i < depth; ++i)
        packet = bundle({packet});
    return packet;
}

// Puts all the copies side by side in one bundle, to reach the message limit without touching the
// depth limit. With `tiny` the size is 16 + 12 * count bytes.
Bytes bundleOf(std::size_t count, const Bytes& message)
{
    return oscBundleBytes(std::vector<Bytes>(count, message));
}

TEST(OscPacket, WritesTheBytesTheFormatLaysOut)
{
    // Every string gets at least one NUL: four characters take a second word.
    EXPECT_EQ(oscMessageBytes("/abc", {}), raw("/abc\0\0\0\0,\0\0\0"s));
    // "/ab" and its NUL fill one word exactly, so no padding follows. -2 is written in two's
    // complement as ff ff ff fe, and 1.0 as the IEEE single 3f 80 00 00.
    EXPECT_EQ(oscMessageBytes("/ab", {int32(-2), float32(1.0)}),
              raw("/ab\0,if\0\xff\xff\xff\xfe\x3f\x80\0\0"s));
    // ",sbT" and "four" are four characters each and so take a second word for their NUL. The
    // blob's size says 5, while its data is padded to 8 bytes. 'T' is complete in its tag and adds
    // no data.
    EXPECT_EQ(oscMessageBytes("/s", {text("four"), blob(5), bare('T')}),
              raw("/s\0\0,sbT\0\0\0\0four\0\0\0\0\0\0\0\x05\0\0\0\0\0\0\0\0"s));
    EXPECT_EQ(oscMessageBytes("/h", {int64(-1), float64(-2.0), timeTag(1)}),
              join({raw("/h\0\0,hdt\0\0\0\0"s), Bytes(8, 0xff), raw("\xc0\0\0\0\0\0\0\0"s),
                    raw("\0\0\0\0\0\0\0\x01"s)}));
    // The time tag written is 1, which OSC defines as "immediately". The element's size, 8, counts
    // the message but not the size field itself.
    EXPECT_EQ(bundle({tiny}), join({raw("#bundle\0"s), raw("\0\0\0\0\0\0\0\x01"s), big32(8), tiny}));
}

// These bytes don't come from the writer, so a mistake shared by writer and reader would still
// show. The address takes 8 characters and 4 NULs, the tags ",ifs" another 8 bytes; then come 0x2a
// (42), bf 40 00 00 (-0.75) and "knob" with its own word of NULs.
TEST(OscPacket, ReadsBytesWrittenByHand)
{
    const OscRead read = readOscPacket(raw("/fader/1\0\0\0\0,ifs\0\0\0\0\0\0\0\x2a\xbf\x40\0\0knob\0\0\0\0"s));
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.messages[0], (OscMessage{"/fader/1", {int32(42), float32(-0.75), text("knob")}}));
}

// Lengths are picked around the four-byte word, where padding goes wrong: strings of 0, 1, 3, 4
// and 5 characters, blobs of the same sizes, and addresses that end just before, on and after a
// boundary. Integers are taken at the ends of their ranges, and -0x1p100 is a power of two, so
// float32 holds it exactly.
TEST(OscPacket, WhatIsWrittenReadsBackTheSame)
{
    const std::vector<OscMessage> messages = {
        {"/", {}},
        {"/a", {int32(0), int32(-1), int32(std::numeric_limits<std::int32_t>::min()), int32(0x7fffffff)}},
        {"/ab", {int64(std::numeric_limits<std::int64_t>::min()), int64(std::numeric_limits<std::int64_t>::max())}},
        {"/abc", {float32(0.5), float32(-0x1p100), float64(1e300), float64(-0.0), timeTag(-1)}},
        {"/abcd", {text(""), text("a"), text("abc"), text("abcd"), text("abcde", 'S')}},
        {"/abcdefg", {blob(0), blob(1), blob(3), blob(4), blob(5)}},
        {"/pat/*/[a-c]{x,y}?", {bare('T'), bare('F'), bare('N'), bare('I')}},
    };
    std::vector<Bytes> elements;
    for (const OscMessage& m : messages) {
        const OscRead read = readOscPacket(oscMessageBytes(m.address, m.arguments));
        EXPECT_EQ(read.error, "") << m.address;
        EXPECT_EQ(read.messages, std::vector<OscMessage>{m}) << m.address;
        elements.push_back(oscMessageBytes(m.address, m.arguments));
    }
    // The same messages once more as a single bundle, which must give them all in the order they
    // were added.
    const OscRead all = readOscPacket(oscBundleBytes(elements));
    EXPECT_EQ(all.error, "");
    EXPECT_EQ(all.messages, messages);
}

// Nesting is flattened depth first: the inner bundle's /2 and /3 come out before /4, which follows
// it in the outer bundle. The empty bundle between them adds nothing and is no error.
TEST(OscPacket, BundlesInsideBundlesGiveTheirMessagesInOrder)
{
    const auto message = [](const char* address) { return oscMessageBytes(address, {int32(1)}); };
    const OscRead read = readOscPacket(
        bundle({message("/1"), bundle({message("/2"), bundle({}), bundle({message("/3")})}), message("/4")}));
    EXPECT_EQ(read.error, "");
    std::vector<std::string> addresses;
    for (const OscMessage& m : read.messages)
        addresses.push_back(m.address);
    EXPECT_EQ(addresses, (std::vector<std::string>{"/1", "/2", "/3", "/4"}));

    // An empty message list alone therefore doesn't mean failure; callers have to look at the
    // error.
    const OscRead empty = readOscPacket(bundle({}));
    EXPECT_EQ(empty.error, "");
    EXPECT_TRUE(empty.messages.empty());
}

TEST(OscPacket, LimitsHoldUpToTheirEdgeAndNotPast)
{
    // The size past the limit is 65540 and not 65537, because a size that is no multiple of 4 is a
    // fault of its own. Messages are counted across the whole datagram: in the last row the first
    // inner bundle ends at byte 2436, the second one's elements start at 2456, and after 56 of
    // them (672 bytes) and a 4-byte size the 257th message begins at 3132.
    struct Case {
        const char* what;
        Bytes datagram;
        std::size_t messages;
        std::string error;
    } cases[] = {
        // "/b", ",b", the blob's size, then the blob filling the rest.
        {"a datagram of 65536 bytes", oscMessageBytes("/b", {blob(65536 - 12)}), 1, ""},
        {"a datagram of 65540 bytes", oscMessageBytes("/b", {blob(65540 - 12)}), 0,
         "byte 0: a datagram of 65540 bytes, more than 65536"},
        {"bundles 8 deep", nested(tiny, 8), 1, ""},
        // Each level is 16 bytes of header and 4 of size before the next.
        {"bundles 9 deep", nested(tiny, 9), 0, "byte 160: bundles nested more than 8 deep"},
        {"256 messages", bundleOf(256, tiny), 256, ""},
        // 16 bytes of header, 256 elements of 4 + 8 bytes, then the size of the next.
        {"257 messages", bundleOf(257, tiny), 0, "byte 3092: more than 256 messages in one datagram"},
        {"257 messages spread over bundles", bundle({bundleOf(200, tiny), bundleOf(57, tiny)}), 0,
         "byte 3132: more than 256 messages in one datagram"},
    };
    for (const Case& c : cases) {
        const OscRead read = readOscPacket(c.datagram);
        EXPECT_EQ(read.error, c.error) << c.what;
        EXPECT_EQ(read.messages.size(), c.messages) << c.what;
    }
}

// Expected texts are compared whole, so both the wording and the offset are fixed here. A fault in
// an element's size is placed at the size field, one in its contents at the byte itself. In the
// last row the header (16), a size (4), the good message (8) and a second size (4) put "/b" at
// byte 32, its ',' at 36 and the unknown 'x' at 37.
TEST(OscPacket, RefusesTheWholeDatagramAtTheFirstFault)
{
    // Sixteen bytes, so the first element's size lies at byte 16 and its contents begin at byte
    // 20.
    const Bytes header = raw("#bundle\0\0\0\0\0\0\0\0\x01"s);
    struct Case {
        const char* what;
        Bytes datagram;
        std::string error;
    } cases[] = {
        {"nothing", {}, "byte 0: an empty datagram"},
        {"a size not a multiple of 4", raw("/a\0\0,\0\0\0\0"s), "byte 0: a datagram of 9 bytes, not a multiple of 4"},
        {"a single byte", raw("/"s), "byte 0: a datagram of 1 byte, not a multiple of 4"},
        {"neither message nor bundle", raw("xa\0\0,\0\0\0"s),
         "byte 0: a packet starts with '/' (a message) or \"#bundle\", not 'x'"},
        {"a misspelt bundle", raw("#bundlx\0\0\0\0\0\0\0\0\x01"s),
         "byte 0: a packet starting with '#' that is not \"#bundle\""},
        {"a short '#' packet", raw("#bun"s), "byte 0: a packet starting with '#' that is not \"#bundle\""},
        {"a bundle without its time tag", raw("#bundle\0"s), "byte 8: a bundle without its time tag"},
        {"an address without a NUL", raw("/abc"s), "byte 0: the address runs to the end of its packet without a NUL"},
        {"an address padded with a letter", raw("/a\0x,\0\0\0"s), "byte 3: the address is padded with 'x', not NUL"},
        {"an address with a space", raw("/a b\0\0\0\0,\0\0\0"s), "byte 2: the address holds a space"},
        {"an address with a control byte", raw("/a\x07\0,\0\0\0"s), "byte 2: the address holds 0x07"},
        {"an address with a high byte", raw("/\xe9\0\0,\0\0\0"s), "byte 1: the address holds 0xE9"},
        // Four characters and no word of NULs after: the type tags are read as the address.
        {"an address filling its word", raw("/abc,\0\0\0"s), "byte 8: a message without type tags"},
        {"no type tags", raw("/a\0\0"s), "byte 4: a message without type tags"},
        {"type tags without ','", raw("/a\0\0i\0\0\0\0\0\0\x01"s), "byte 4: type tags start with ',', not 'i'"},
        {"type tags without a NUL", raw("/a\0\0,iii"s),
         "byte 4: the type tag string runs to the end of its packet without a NUL"},
        {"an unknown tag", oscMessageBytes("/a", {int32(1), bare('c')}), "byte 6: unknown type tag 'c'"},
        {"an array", oscMessageBytes("/a", {bare('['), int32(1), bare(']')}), "byte 5: unknown type tag '['"},
        {"a second ','", oscMessageBytes("/a", {bare(',')}), "byte 5: unknown type tag ','"},
        {"an unprintable tag", oscMessageBytes("/a", {bare('\x01')}), "byte 5: unknown type tag 0x01"},
        {"an int32 without data", raw("/a\0\0,i\0\0"s), "byte 8: an int32 argument needs 4 bytes, 0 left"},
        {"a float32 without data", raw("/a\0\0,if\0\0\0\0\x01"s), "byte 12: a float32 argument needs 4 bytes, 0 left"},
        {"an int64 cut short", raw("/a\0\0,h\0\0\0\0\0\x01"s), "byte 8: an int64 argument needs 8 bytes, 4 left"},
        {"a float64 cut short", raw("/a\0\0,d\0\0\0\0\0\x01"s), "byte 8: a float64 argument needs 8 bytes, 4 left"},
        {"a time tag cut short", raw("/a\0\0,t\0\0\0\0\0\x01"s), "byte 8: a time tag argument needs 8 bytes, 4 left"},
        {"a string without a NUL", raw("/a\0\0,s\0\0abcd"s),
         "byte 8: a string argument runs to the end of its packet without a NUL"},
        {"a string without data", raw("/a\0\0,s\0\0"s),
         "byte 8: a string argument runs to the end of its packet without a NUL"},
        {"a string padded with a letter", raw("/a\0\0,s\0\0ab\0b"s),
         "byte 11: a string argument is padded with 'b', not NUL"},
        {"a negative blob", join({raw("/a\0\0,b\0\0"s), big32(0xfffffffc)}), "byte 8: a blob of -4 bytes"},
        {"a blob past the end", join({raw("/a\0\0,b\0\0"s), big32(8), Bytes(4, 0)}),
         "byte 8: a blob of 8 bytes, past the message's end (4 left)"},
        {"a blob of 5 bytes in a word and a byte", join({raw("/a\0\0,b\0\0"s), big32(5), Bytes(5, 0)}),
         "byte 0: a datagram of 17 bytes, not a multiple of 4"},
        {"a blob padded with a 1", join({raw("/a\0\0,b\0\0"s), big32(5), raw("abcde\0\x01\0"s)}),
         "byte 18: a blob is padded with 0x01, not NUL"},
        {"the largest blob", join({raw("/a\0\0,b\0\0"s), big32(0x7fffffff), Bytes(4, 0)}),
         "byte 8: a blob of 2147483647 bytes, past the message's end (4 left)"},
        {"a blob size without its word", raw("/a\0\0,b\0\0"s), "byte 8: a blob's size needs 4 bytes, 0 left"},
        {"bytes after the last argument", join({oscMessageBytes("/a", {int32(3)}), Bytes(4, 0)}),
         "byte 12: 4 bytes after the message's last argument"},
        {"an element of 0 bytes", join({header, big32(0)}), "byte 16: a bundle element of 0 bytes"},
        {"an element of -8 bytes", join({header, big32(0xfffffff8), tiny}), "byte 16: a bundle element of -8 bytes"},
        {"an element not in words", join({header, big32(6), tiny}),
         "byte 16: a bundle element of 6 bytes, not a multiple of 4"},
        {"an element of one byte", join({header, big32(1), tiny}),
         "byte 16: a bundle element of 1 byte, not a multiple of 4"},
        {"an element past the bundle", join({header, big32(16), tiny}),
         "byte 16: a bundle element of 16 bytes, past the bundle's end (8 left)"},
        // The message's int32 lies in the datagram but past its element.
        {"a message past its element", join({header, big32(8), raw("/a\0\0,i\0\0\0\0\0\x01"s)}),
         "byte 28: an int32 argument needs 4 bytes, 0 left"},
        {"an element past its inner bundle",
         join({header, big32(24), header, big32(8), tiny, big32(8), tiny}),
         "byte 36: a bundle element of 8 bytes, past the bundle's end (4 left)"},
        {"an element neither message nor bundle", join({header, big32(8), raw("a\0\0\0,\0\0\0"s)}),
         "byte 20: a packet starts with '/' (a message) or \"#bundle\", not 'a'"},
        {"a good message before a bad one", bundle({tiny, raw("/b\0\0,x\0\0"s)}), "byte 37: unknown type tag 'x'"},
    };
    for (const Case& c : cases) {
        const OscRead read = readOscPacket(c.datagram);
        EXPECT_EQ(read.error, c.error) << c.what;
        // Messages read before the fault are dropped as well, so a caller never acts on half a
        // datagram.
        EXPECT_TRUE(read.messages.empty()) << c.what;
    }
}

// oscNumber gives a value for finite numbers and for true and false, and nothing for the rest: the
// text "1" is not parsed, and a time tag doesn't count although it is stored as an integer. 2^40
// shows that an int64 beyond 32 bits comes through whole.
TEST(OscPacket, NumbersAreThoseThatAreFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        OscArgument argument;
        std::optional<double> number;
    } cases[] = {
        {int32(-7), -7.0},
        {int64(std::int64_t(1) << 40), 1099511627776.0},
        {float32(0.25), 0.25},
        {float64(-1e300), -1e300},
        {bare('T'), 1.0},
        {bare('F'), 0.0},
        {bare('N'), std::nullopt},
        {bare('I'), std::nullopt},
        {text("1"), std::nullopt},
        {blob(4), std::nullopt},
        {timeTag(5), std::nullopt},
        {float32(nan), std::nullopt},
        {float32(inf), std::nullopt},
        {float64(-inf), std::nullopt},
        {float64(nan), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each argument passes through the writer and the reader first, so oscNumber sees it as it
        // would arrive in a datagram.
        const OscRead read = readOscPacket(oscMessageBytes("/n", {c.argument}));
        ASSERT_EQ(read.messages.size(), 1u) << c.argument.tag << ": " << read.error;
        EXPECT_EQ(oscNumber(read.messages[0], 0), c.number) << c.argument.tag << " " << c.argument.real;
        // The message has one argument, so index 1 is out of range; that gives no number rather
        // than an error.
        EXPECT_EQ(oscNumber(read.messages[0], 1), std::nullopt) << "past the last argument";
    }
}

// The reader passes these values on, and oscNumber is where they are held back. The data is a
// float32 NaN (7f c0 00 00), a float64 minus infinity (ff f0 and six zero bytes) and a float32
// plus infinity (7f 80 00 00).
TEST(OscPacket, NotANumberAndInfinityAreKeptAsSent)
{
    const OscRead read = readOscPacket(raw("/x\0\0,fdf\0\0\0\0\x7f\xc0\0\0\xff\xf0\0\0\0\0\0\0\x7f\x80\0\0"s));
    ASSERT_EQ(read.error, "");
    const std::vector<OscArgument>& a = read.messages.at(0).arguments;
    ASSERT_EQ(a.size(), 3u);
    // NaN is unequal even to itself, so it can't be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(a[0].real));
    EXPECT_EQ(a[1].real, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(a[2].real, std::numeric_limits<double>::infinity());
}

} // namespace
} // namespace zf
