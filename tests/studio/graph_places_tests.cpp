// The side file of the places the author moved graph nodes to: printed sorted with the key
// last, read back exactly, bad lines skipped and named.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "studio/graph_places.h"

namespace zf {
namespace {

// Pins the text form of the graph places by sending them through printGraphPlaces and
// readGraphPlaces and comparing both ends. The round trip tests print a set, read the text back
// and hand both sets to expectSameBits, which compares coordinates bit for bit. Other tests feed
// hand-written text to the reader and look at its two results: the places it kept and the problems
// it named. A bad header refuses the whole text, while a bad line further down costs just that
// line.
bool sameBits(GraphPoint a, GraphPoint b)
{
    // Compares bytes, since == would take -0.0 and 0.0 for equal and let a lost sign pass.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSameBits(const GraphPlaces& read, const GraphPlaces& written)
{
    // Equal sizes, together with the loop finding each written key, prove that both sets hold the
    // same keys; without this check an extra key that was read would go unnoticed.
    ASSERT_EQ(read.size(), written.size());
    for (const auto& [key, at] : written) {
        const auto found = read.find(key);
        // Must stop here on a missing key, because the next line dereferences the iterator.
        ASSERT_NE(found, read.end()) << "'" << key << "'";
        EXPECT_TRUE(sameBits(found->second, at)) << "'" << key << "': " << found->second.x << " " << found->second.y;
    }
}

TEST(GraphPlaces, PrintsSortedByKeyWithShortestNumbersAndTheKeyLast)
{
    // The entries are given out of order, so the sorted output is the printer's doing. The numbers
    // are the shortest that read back to the same float: 0.1f prints as 0.1 and not 0.100000001,
    // and -0 keeps its sign.
    const GraphPlaces places{{"torus", {120.5f, -32}}, {"root 3/0", {0.1f, 1e7f}}, {"a#b", {-0.0f, 3}}};
    EXPECT_EQ(printGraphPlaces(places), "# zentrofalk graph places 1\n"
                                        "-0 3 a#b\n"
                                        "0.1 1e+07 root 3/0\n"
                                        "120.5 -32 torus\n");
}

TEST(GraphPlaces, PrintThenReadGivesBackTheSamePlaces)
{
    // The smallest positive float, a subnormal, which a printer with a fixed number of decimals
    // would turn into 0.
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Keys that a careless reader would damage. The key "1 2 3" gives the line "4 5 1 2 3", so
    // exactly two numbers may be taken before the rest becomes the key. Blanks at either end of a
    // key belong to it, and the bytes need not be valid UTF-8.
    const GraphPlaces places{
        {" leading blank", {1, 2}},           {"trailing blank ", {0.1f, 0.2f}},
        {"two  blanks", {1.0f / 3, -2.0f / 3}}, {"#hash first", {-0.0f, 0}},
        {"1 2 3", {4, 5}},                    {"tab\tinside", {tiny, -tiny}},
        {"\xc3\xbc" "n\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9 \xe2\x9c\x93", {1e7f, -1e7f}},
        {"\xff\xfe raw bytes", {123456.79f, std::nextafter(1.0f, 2.0f)}},
        {"torus/0/1", {-5.5e-3f, 9999999.0f}}, {"root 3/0", {64, 48}},
    };
    const ReadPlaces read = readGraphPlaces(printGraphPlaces(places));
    // The streamed front() is evaluated only when the check fails, so it does not touch an empty
    // list.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    expectSameBits(read.places, places);
}

// Keys of any printable bytes and blanks, coordinates of any size within the limit.
TEST(GraphPlaces, RandomPlacesRoundTripExactly)
{
    // Fixed seeds make a failure repeatable; the message names the seed to run again.
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        GraphPlaces places;
        for (int entry = 0; entry < 300; ++entry) {
            std::string key;
            // The length, 1 to 12, is drawn once before the loop. One character in four on average
            // is a blank, the others lie in 33 to 126, so keys with blanks at the ends or in a row
            // turn up.
            for (std::size_t length = 1 + rng() % 12; key.size() < length;)
                key += static_cast<char>(rng() % 4 == 0 ? ' ' : 33 + rng() % 94);
            // The exponent runs from -7 to 6, so no coordinate exceeds 1e6 in size and all stay
            // inside the 1e7 limit that the printer and reader apply.
            const float scale = std::pow(10.0f, static_cast<float>(rng() % 14) - 7);
            const auto coordinate = [&] {
                // Maps the generator's full range to -1..1 before scaling, so both signs occur.
                return (static_cast<float>(rng()) / static_cast<float>(std::mt19937::max()) * 2 - 1) * scale;
            };
            // A key drawn twice overwrites its earlier place, so the set may hold fewer than 300
            // entries. Braces evaluate left to right, which fixes that x is drawn before y.
            places[key] = {coordinate(), coordinate()};
        }
        const ReadPlaces read = readGraphPlaces(printGraphPlaces(places));
        EXPECT_TRUE(read.problems.empty()) << "seed " << seed << ": " << read.problems.front();
        expectSameBits(read.places, places);
    }
}

TEST(GraphPlaces, MalformedLineSkippedAndNamedTheRestRead)
{
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"torus", "line 3: X is not a number"},
        {"12 torus", "line 3: Y is not a number"},
        {"12", "line 3: no Y"},
        {"1 2", "line 3: no key"},
        {"1 2 ", "line 3: no key"},
        {"1,5 2 a", "line 3: X is not a number"},
        {"0x10 2 a", "line 3: X is not a number"},
        {"nan 2 a", "line 3: X is not finite"},
        {"1 -inf a", "line 3: Y is not finite"},
        {"1e8 0 a", "line 3: X lies beyond 1e7"},
        {"0 -1.5e7 a", "line 3: Y lies beyond 1e7"},
        {"1e39 0 a", "line 3: X is out of a float's range"},
    };
    for (const auto& c : cases) {
        // A good line on each side shows that reading goes on after the bad one and that what was
        // read before it is kept.
        const ReadPlaces read = readGraphPlaces(std::string("# zentrofalk graph places 1\n1 1 before\n") + c.line + "\n3 3 after\n");
        ASSERT_EQ(read.problems.size(), 1u) << c.line;
        EXPECT_EQ(read.problems.front(), c.problem) << c.line;
        EXPECT_EQ(read.places, (GraphPlaces{{"before", {1, 1}}, {"after", {3, 3}}})) << c.line;
    }
}

TEST(GraphPlaces, AnotherHeaderIsRefusedWhole)
{
    // A later version number, no header, empty text, a misspelt header and one with a leading
    // blank: the first line has to match from its first character.
    for (const char* text : {"# zentrofalk graph places 2\n1 2 a\n", "1 2 a\n", "", "# zentrofalk graph place 1\n1 2 a\n",
                             " # zentrofalk graph places 1\n1 2 a\n"}) {
        const ReadPlaces read = readGraphPlaces(text);
        EXPECT_TRUE(read.places.empty()) << text;
        ASSERT_EQ(read.problems.size(), 1u) << text;
        // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
        // the rest of the wording open.
        EXPECT_EQ(read.problems.front().rfind("line 1: ", 0), 0u) << read.problems.front();
    }
}

TEST(GraphPlaces, BlankAndCommentLinesAndCarriageReturnsAreSkipped)
{
    // Blanks and tabs may stand before X and between the numbers, and the last line needs no line
    // break. The carriage return must be dropped, or the key would read as "torus\r" and match no
    // node.
    const ReadPlaces read = readGraphPlaces("# zentrofalk graph places 1\r\n"
                                           "\r\n"
                                           "   \n"
                                           "# moved by hand\n"
                                           "\t# indented\r\n"
                                           "1 2 torus\r\n"
                                           "  3.5\t4 root 3/0\n"
                                           "5 6 last, no line break");
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    EXPECT_EQ(read.places, (GraphPlaces{{"torus", {1, 2}}, {"root 3/0", {3.5f, 4}}, {"last, no line break", {5, 6}}}));
}

TEST(GraphPlaces, OfTwoLinesForOneKeyTheLaterIsKeptAndNamed)
{
    const ReadPlaces read = readGraphPlaces("# zentrofalk graph places 1\n1 1 torus\n2 2 cube\n3 3 torus\n");
    // The later line replaces the place and still counts as a problem, so a non-empty problem list
    // does not mean that a place was lost.
    EXPECT_EQ(read.places, (GraphPlaces{{"torus", {3, 3}}, {"cube", {2, 2}}}));
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems.front(), "line 4: 'torus' is placed on line 2 too; this line is kept");
}

TEST(GraphPlaces, PrintLeavesOutWhatCouldNotBeReadBack)
{
    // Each entry but the last would fail on reading: an empty key gives "no key", a line break
    // splits the entry, a carriage return is taken for part of the line end, and NaN and 2e7 are
    // refused as coordinates.
    const GraphPlaces places{{"", {1, 2}},
                             {"two\nlines", {1, 2}},
                             {"carriage\r", {1, 2}},
                             {"not finite", {std::nanf(""), 0}},
                             {"far", {0, 2e7f}},
                             {"kept", {1, 2}}};
    EXPECT_EQ(printGraphPlaces(places), "# zentrofalk graph places 1\n1 2 kept\n");
}

} // namespace
} // namespace zf
