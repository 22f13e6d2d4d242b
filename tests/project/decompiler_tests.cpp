// Blobs decompile to readable sources that compile back to the same bytes.

#include <gtest/gtest.h>

#include <functional>

#include "compiler_fixture.h"
#include "graph/blob_reader.h"
#include "project/project_loader.h"
#include "project/text_format/blob_encoder.h"
#include "project/text_format/project_decompiler.h"
#include "project/text_format/source_parser.h"
#include "support/curve_fixtures.h"

namespace zf {
namespace {

using Writer = std::function<void(BlobWriter&)>;

// The six bound nodes are items 1 to 6 here, ahead of what a test writes.
void writeDefaultRest(BlobWriter& w)
{
    w.int32(0); // links
    w.int32(0); // tracks
    test::writeTailBindings(w, 1);
}

// Length, roots (the six bound nodes, then `count` written by `nodes`), then `rest`.
std::vector<std::uint8_t> blobOf(int count, const Writer& nodes, const Writer& rest = writeDefaultRest)
{
    BlobWriter w;
    // Holds the place of the length, which withLength fills in once the size is known.
    w.int32(0);
    w.int32(test::tailNodes + count);
    test::writeTail(w);
    nodes(w);
    rest(w);
    return test::withLength(w);
}

// Compiles without the surrounding checks of the fixture, straight from parser to encoder. Text
// that does not parse throws and so fails the calling test.
std::vector<std::uint8_t> recompile(const std::string& text)
{
    return encodeDocument(parseSource(text, "decompiled.zfp")).bytes;
}

TEST(DecompilerTest, WritesTheCanonicalSource)
{
    // Items are numbered depth first, a parent before its children: the switch is 1, its two
    // children 2 and 3, the single number 4 and the array 5. Those numbers appear in the generated
    // labels.
    BlobWriter w;
    w.int32(0);
    w.int32(3);
    w.int32(61); // item 1
    // Mode 2 marks a link, and the number after it is the item linked to. Item 4 comes later in
    // the blob, so a reader cannot resolve links as it meets them.
    w.byte(2);
    w.int32(4);
    w.int32(2);
    test::writeFloatNode(w, -0.25);
    w.int32(14);
    w.byte(1);
    // The mappers come first, 1 for cycle before the keys and 3 for oscillate after them. The
    // first key spells out kinds 1 and 2, smooth and hold, with tension 0.5; the second has
    // defaults only, so its line ends after time and value.
    test::writeCurve(w, 1, 3, {{0, 0, 1, 2, 0.5}, {1.5, -2}});
    w.int32(0);
    test::writeFloatNode(w, 2); // item 4
    w.int32(55);                // item 5
    w.byte(0);
    w.int32(16);
    w.byte(0);
    // A value at its default is left out of the text, which is why only the size appears there.
    w.fixed24(0);
    w.int32(0);
    // One link, stored as target, source, position. The text turns the order round: 4 feeds 1 at
    // 7.
    w.int32(1);
    for (int v : {1, 4, 7})
        w.int32(v);
    // The timeline has no count of tracks. Each track starts with its number of clips, here one,
    // and a clip count of 0 ends the list.
    w.int32(1);
    w.int32(1);
    // Start, end, offset and scale. The last two are at 0 and 1 and so are not written.
    for (double v : {0.0, 10.0, 0.0, 1.0})
        w.fixed24(v);
    w.int32(0);
    w.int32(7);
    // The first six bindings have names and refer to items; the seventh is written as a bare
    // number, and no item 123 has to exist.
    for (int v : {4, 4, 4, 4, 4, 5, 123})
        w.int32(v);
    const std::vector<std::uint8_t> blob = test::withLength(w);

    const DecompiledProject project = decompileProject(blob);
    EXPECT_EQ(project.text, "graph\n"
                            "  switchFloat1: SwitchFloat\n"
                            "    selector = link floatOperator4\n"
                            "    FloatOperator\n"
                            "      value = -0.25\n"
                            "    FloatOperator\n"
                            "      value = curve before cycle after oscillate\n"
                            "        key 0 0 in smooth out hold tension 0.5\n"
                            "        key 1.5 -2\n"
                            "\n"
                            "  floatOperator4: FloatOperator\n"
                            "    value = 2\n"
                            "\n"
                            "  arrayConstant5: ArrayConstant\n"
                            "    size = 16\n"
                            "\n"
                            "links\n"
                            "  floatOperator4 -> switchFloat1 at 7\n"
                            "\n"
                            "timeline\n"
                            "  track\n"
                            "    clip switchFloat1 from 0 to 10\n"
                            "\n"
                            "settings\n"
                            "  samples = floatOperator4\n"
                            "  aspect = floatOperator4\n"
                            "  msLinear = floatOperator4\n"
                            "  quality = floatOperator4\n"
                            "  vertexTextures = floatOperator4\n"
                            "  spectrum = arrayConstant5\n"
                            "  extra = 123\n");
    EXPECT_TRUE(project.warnings.empty());
    EXPECT_EQ(test::compileSource(project.text), blob);
}

// The blob is given as a function, so the bytes are built when the test runs and not while the
// parameters are being registered.
struct RoundTrip {
    const char* name;
    std::function<std::vector<std::uint8_t>()> blob;
};

class DecompilerRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DecompilerRoundTripTest, BlobToTextToBlobIsByteIdentical)
{
    const std::vector<std::uint8_t> blob = GetParam().blob();
    const DecompiledProject project = decompileProject(blob);
    EXPECT_TRUE(project.warnings.empty());
    EXPECT_EQ(recompile(project.text), blob) << project.text;
    EXPECT_EQ(decompileProject(recompile(project.text)).text, project.text);
}

// A blob that opens with a loading screen, a section with roots and links of its own in front of
// the main graph. Items are counted separately in each, so number 1 means the switch here and the
// first bound node later on.
std::vector<std::uint8_t> loadingScreenBlob()
{
    BlobWriter w;
    w.int32(loadingScreenMagic);
    w.int32(2);
    w.int32(61);
    w.byte(2);
    // The switch is item 1, its child 2 and the second root 3.
    w.int32(3); // its selector follows the loading screen's own item 3
    w.int32(1);
    test::writeFloatNode(w, 0.5);
    test::writeFloatNode(w, 1);
    w.int32(1);
    for (int v : {1, 3, 4})
        w.int32(v);
    // With a loading screen in front, the length field is no longer at byte 0, so its position is
    // noted and passed to withLength.
    const std::size_t lengthAt = w.size();
    w.int32(0);
    w.int32(test::tailNodes);
    test::writeTail(w);
    writeDefaultRest(w);
    return test::withLength(w, lengthAt);
}

// Every mapper on each side, and every pair of interpolation kinds.
std::vector<std::uint8_t> everyMapperAndKindBlob()
{
    // Four curves of sixteen keys each. The mapper pairs are 0 and 3, 1 and 2, 2 and 1, 3 and 0,
    // so each of the four appears once before and once after the keys.
    return blobOf(4, [](BlobWriter& w) {
        for (int mapper = 0; mapper < 4; ++mapper) {
            w.int32(14);
            w.byte(1);
            w.int32(mapper);
            w.int32(3 - mapper);
            w.int32(16);
            for (int k = 0; k < 16; ++k) {
                // Times rise with k, as the readers require. The numbers are multiples of 1/1024,
                // the smallest step of the format, so none is changed by rounding.
                for (double v : {k * 0.5, -k * 1.25, 0.125 * mapper, -0.5, 1.0 / 1024})
                    w.fixed24(v);
                // Quotient and remainder run through the 16 pairs once: key 6, for example, gets
                // kind 1 on the way in and kind 2 on the way out.
                w.byte(static_cast<std::uint8_t>(k / 4));
                w.byte(static_cast<std::uint8_t>(k % 4));
            }
            w.int32(0);
        }
    });
}

// Positions before, at and far beyond the input count, onto tree children and roots alike.
std::vector<std::uint8_t> linkPositionsBlob()
{
    return blobOf(
        1,
        [](BlobWriter& w) {
            // The switch is item 7 and its child item 8.
            w.int32(61);
            w.byte(0);
            w.int32(0);
            w.int32(1);
            test::writeFloatNode(w, 1);
        },
        [](BlobWriter& w) {
            // Each row is target, source, position. The fourth row leads into a tree child, the
            // last one out of a child into its own parent, and the positions need be neither
            // consecutive nor within the number of inputs.
            const int links[][3] = {{7, 1, 0}, {7, 2, 1}, {7, 3, 99}, {8, 4, INT32_MAX}, {7, 8, 2}};
            w.int32(5);
            for (const auto& link : links)
                for (int v : link)
                    w.int32(v);
            w.int32(0);
            test::writeTailBindings(w, 1);
        });
}

// Extremes of every number kind, a vector link and a timeline of several tracks.
std::vector<std::uint8_t> extremesBlob()
{
    return blobOf(
        3,
        [](BlobWriter& w) {
            w.int32(55);
            w.byte(0);
            w.int32(INT32_MIN);
            w.byte(0);
            // A fixed number has 24 bits with sign, so the raw values run from -(1 << 23) to (1 <<
            // 23) - 1, that is from -8192 to just under 8192.
            w.fixed24Raw(-(1 << 23));
            w.int32(0);
            w.int32(77);
            w.byte(0);
            w.int32(INT32_MAX);
            w.byte(0);
            for (std::int32_t raw : {(1 << 23) - 1, -1, 1, -(1 << 23)})
                w.fixed24Raw(raw);
            // The last parameter is a link to item 9, the node written next.
            w.byte(2);
            w.int32(9);
            w.int32(0);
            w.int32(51);
            w.int32(0);
        },
        [](BlobWriter& w) {
            w.int32(0);
            for (int track = 1; track <= 3; ++track) {
                // The number of clips doubles as the start of the track, so the three tracks have
                // one, two and three clips, on roots 7 to 9.
                w.int32(track);
                for (int c = 0; c < track; ++c) {
                    w.int32(7 + c);
                    // The last number is the scale, which must not be 0: 1024 is exactly 1, and
                    // each further step adds 1/1024.
                    for (std::int32_t raw : {-c, (1 << 23) - 1, -(1 << 23), 1024 + c})
                        w.fixed24Raw(raw);
                }
            }
            // An empty track ends the timeline.
            w.int32(0);
            w.int32(9);
            // Six bindings to items, then three plain numbers. 0 and -7 would be refused among the
            // first six but are kept as they are here.
            for (int v : {1, 2, 3, 4, 5, 6, 0, -7, 8})
                w.int32(v);
        });
}

INSTANTIATE_TEST_SUITE_P(Blobs, DecompilerRoundTripTest,
                         ::testing::Values(RoundTrip{"LoadingScreen", loadingScreenBlob},
                                           RoundTrip{"EveryMapperAndKind", everyMapperAndKindBlob},
                                           RoundTrip{"LinkPositions", linkPositionsBlob},
                                           RoundTrip{"Extremes", extremesBlob}),
                         [](const ::testing::TestParamInfo<RoundTrip>& param) { return param.param.name; });

// Pairs a faulty blob with the byte that the error has to name.
struct BadBlob {
    std::vector<std::uint8_t> bytes;
    std::size_t offset; // where the decompiler must point
};

struct DecodeErrorCase {
    const char* name;
    std::function<BadBlob()> make;
    const char* message; // a part of the message
};

class DecompilerErrorTest : public ::testing::TestWithParam<DecodeErrorCase> {};

// FAIL is reached only if nothing is thrown. Exact offset, partial message: the wording around the
// quoted part may change without breaking the test.
TEST_P(DecompilerErrorTest, NamesTheByteOffset)
{
    const BadBlob bad = GetParam().make();
    try {
        decompileProject(bad.bytes);
        FAIL() << "decompiled";
    } catch (const BlobError& e) {
        EXPECT_EQ(e.offset(), bad.offset) << e.what();
        EXPECT_NE(e.message().find(GetParam().message), std::string::npos) << e.what();
    }
}

// A blob with one node after the bound ones; `node` writes it and notes the offset to expect.
BadBlob withNode(const std::function<void(BlobWriter&, std::size_t&)>& node, const Writer& rest = writeDefaultRest)
{
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes = blobOf(1, [&](BlobWriter& w) { node(w, offset); }, rest);
    return {bytes, offset};
}

INSTANTIATE_TEST_SUITE_P(
    Blobs, DecompilerErrorTest,
    ::testing::Values(
        DecodeErrorCase{"ModeThree",
                        [] {
                            return withNode([](BlobWriter& w, std::size_t& at) {
                                w.int32(14);
                                at = w.size();
                                // Modes run from 0 to 2, so 3 is the first without a meaning.
                                w.byte(3);
                                w.int32(0);
                            });
                        },
                        "'value' of FloatOperator has mode 3"},
        DecodeErrorCase{"UnnamedMapper",
                        [] {
                            return withNode([](BlobWriter& w, std::size_t& at) {
                                w.int32(14);
                                w.byte(1);
                                w.int32(0);
                                at = w.size();
                                // The mapper before the keys is a valid 0, so the error has to
                                // come from the second one. 4 is one past the last named mapper.
                                w.int32(4);
                            });
                        },
                        "curve mapper after the keys is 4"},
        DecodeErrorCase{"UnnamedKind",
                        [] {
                            return withNode([](BlobWriter& w, std::size_t& at) {
                                w.int32(14);
                                w.byte(1);
                                for (int v : {0, 0, 1})
                                    w.int32(v);
                                // Five fixed numbers make up the key before its two kind bytes, so
                                // the reader must get through them to reach the bad one.
                                for (int i = 0; i < 5; ++i)
                                    w.fixed24(0);
                                at = w.size();
                                w.byte(4);
                                w.byte(0);
                                w.int32(0);
                            });
                        },
                        "interpolation kind 4, which has no name"},
        DecodeErrorCase{"UnknownTypeId",
                        [] {
                            return withNode([](BlobWriter& w, std::size_t& at) {
                                at = w.size();
                                // Nothing is written after the id, since the reader cannot know
                                // how the rest of an unknown node is laid out and has to stop
                                // here.
                                w.int32(200);
                            });
                        },
                        "unknown type id 200"},
        DecodeErrorCase{"ParameterClassAsNode",
                        [] {
                            return withNode([](BlobWriter& w, std::size_t& at) {
                                at = w.size();
                                // The id belongs to a real class, but one that occurs only as a
                                // parameter, so as a node it is treated like an unknown one.
                                w.int32(int(TypeId::IntOperator));
                            });
                        },
                        "unknown type id 2"},
        DecodeErrorCase{"DanglingParameterLink",
                        [] {
                            return withNode([](BlobWriter& w, std::size_t& at) {
                                w.int32(61);
                                w.byte(2);
                                at = w.size();
                                // Links may point forwards, so the upper limit is known only after
                                // the last node; the error must still lead back to this spot. The
                                // limit 7 is six bound nodes plus this one.
                                w.int32(99);
                                w.int32(0);
                            });
                        },
                        "a parameter link names item 99, which is no operator (items are 1 to 7)"},
        DecodeErrorCase{"DanglingLinkSource",
                        [] {
                            std::size_t at = 0;
                            auto bytes = blobOf(0, [](BlobWriter&) {}, [&](BlobWriter& w) {
                                w.int32(1);
                                w.int32(1);
                                at = w.size();
                                // The target, item 1, is valid, so it must be the source that is
                                // refused. Items start at 1, which makes 0 the nearest number
                                // below them.
                                w.int32(0);
                                w.int32(0);
                                w.int32(0);
                                test::writeTailBindings(w, 1);
                            });
                            return BadBlob{bytes, at};
                        },
                        "a link's source names item 0"},
        DecodeErrorCase{"DanglingClipRoot",
                        [] {
                            std::size_t at = 0;
                            auto bytes = blobOf(0, [](BlobWriter&) {}, [&](BlobWriter& w) {
                                w.int32(0);
                                w.int32(1);
                                at = w.size();
                                // Without extra nodes there are six items, so 7 is just one too
                                // many.
                                w.int32(7);
                                for (int i = 0; i < 4; ++i)
                                    w.fixed24(1);
                                w.int32(0);
                                test::writeTailBindings(w, 1);
                            });
                            return BadBlob{bytes, at};
                        },
                        "a clip's root names item 7"},
        DecodeErrorCase{"BindingToNothing",
                        [] {
                            std::size_t at = 0;
                            auto bytes = blobOf(0, [](BlobWriter&) {}, [&](BlobWriter& w) {
                                w.int32(0);
                                w.int32(0);
                                w.int32(6);
                                for (int i = 1; i <= 6; ++i) {
                                    // The other five bindings are valid, which shows that the
                                    // offset follows the single bad entry and not the start of the
                                    // list.
                                    if (i == 4)
                                        at = w.size();
                                    w.int32(i == 4 ? 0 : i);
                                }
                            });
                            return BadBlob{bytes, at};
                        },
                        "a setting binding names item 0"},
        DecodeErrorCase{"FewerThanSixBindings",
                        [] {
                            std::size_t at = 0;
                            auto bytes = blobOf(0, [](BlobWriter&) {}, [&](BlobWriter& w) {
                                w.int32(0);
                                w.int32(0);
                                // The complaint is about the count itself, so the offset is that
                                // of the count and not the end of the data where a sixth binding
                                // would be.
                                at = w.size();
                                w.int32(5);
                                for (int i = 1; i <= 5; ++i)
                                    w.int32(i);
                            });
                            return BadBlob{bytes, at};
                        },
                        "5 setting bindings, expected at least 6"},
        DecodeErrorCase{"NegativeLinkCount",
                        [] {
                            std::size_t at = 0;
                            auto bytes = blobOf(0, [](BlobWriter&) {}, [&](BlobWriter& w) {
                                at = w.size();
                                // The blob ends here because a negative count must be refused
                                // before anything else is read.
                                w.int32(-1);
                            });
                            return BadBlob{bytes, at};
                        },
                        "negative link count -1"},
        DecodeErrorCase{"NegativeLinkPosition",
                        [] {
                            std::size_t at = 0;
                            auto bytes = blobOf(0, [](BlobWriter&) {}, [&](BlobWriter& w) {
                                w.int32(1);
                                w.int32(1);
                                w.int32(2);
                                at = w.size();
                                // Target and source are both valid items. Large positions are
                                // accepted, negative ones are not.
                                w.int32(-3);
                                w.int32(0);
                                test::writeTailBindings(w, 1);
                            });
                            return BadBlob{bytes, at};
                        },
                        "negative link position -3"},
        DecodeErrorCase{"MoreKeysThanBytes",
                        [] {
                            return withNode([](BlobWriter& w, std::size_t& at) {
                                w.int32(14);
                                w.byte(1);
                                w.int32(0);
                                w.int32(0);
                                at = w.size();
                                // A key takes five 3-byte numbers and two kind bytes, 17 in all,
                                // so 1000 keys would need 17,000 bytes, far more than are left.
                                // The count is refused at its own place, before any key is read.
                                w.int32(1000);
                            });
                        },
                        "a curve announces 1000 keys"},
        DecodeErrorCase{"TrailingBytes",
                        [] {
                            std::vector<std::uint8_t> bytes = blobOf(0, [](BlobWriter&) {});
                            // The old size is the index of the byte added next, the first one that
                            // does not belong to the blob.
                            const std::size_t at = bytes.size();
                            bytes.push_back(7);
                            return BadBlob{bytes, at};
                        },
                        "1 byte(s) left after the setting bindings"},
        DecodeErrorCase{"Truncated",
                        [] {
                            BadBlob bad = withNode([](BlobWriter& w, std::size_t& at) {
                                w.int32(14);
                                w.byte(0);
                                at = w.size();
                                w.fixed24(1);
                                w.int32(0);
                            });
                            // Cuts the 3-byte number after two bytes. The length field is now
                            // wrong as well, but that alone gives only a warning, so the error
                            // comes from the read.
                            bad.bytes.resize(bad.offset + 2);
                            return bad;
                        },
                        "expected a fixed24 number but the data ends after 2 more byte(s)"}),
    [](const ::testing::TestParamInfo<DecodeErrorCase>& param) { return param.param.name; });

TEST(DecompilerTest, NestingDeeperThanASourceCanHoldIsRefused)
{
    std::size_t tooDeep = 0;
    const std::vector<std::uint8_t> blob = blobOf(1, [&](BlobWriter& w) {
        // A chain of switches, each the only child of the one before. Depth 1000 is still allowed,
        // so the refusal must name the start of node 1001, the one whose offset is noted.
        for (int depth = 1; depth <= doc::maxNodeDepth + 1; ++depth) {
            if (depth == doc::maxNodeDepth + 1)
                tooDeep = w.size();
            w.int32(61);
            w.byte(0);
            w.int32(0);
            // The innermost node has no children; the others announce one.
            w.int32(depth <= doc::maxNodeDepth ? 1 : 0);
        }
    });
    try {
        decompileProject(blob);
        FAIL() << "decompiled";
    } catch (const BlobError& e) {
        EXPECT_EQ(e.offset(), tooDeep);
        EXPECT_EQ(e.message(), "nodes nest more than 1000 deep, more than a source can hold");
    }
}

TEST(DecompilerTest, AClassThisBuildLacksIsNamedWithItsOffset)
{
    // Returning null for one id makes the catalog behave like a build without that class. The id
    // still has a name, so the message can say SwitchFloat where an id such as 200 is merely
    // unknown.
    struct WithoutSwitches : OperatorCatalog {
        std::unique_ptr<Operator> create(int typeId) const override
        {
            return typeId == int(TypeId::SwitchFloat) ? nullptr : OperatorCatalog::create(typeId);
        }
    };
    const BadBlob bad = withNode([](BlobWriter& w, std::size_t& at) {
        at = w.size();
        w.int32(61);
        w.byte(0);
        w.int32(0);
        w.int32(0);
    });
    try {
        decompileProject(bad.bytes, WithoutSwitches());
        FAIL() << "decompiled";
    } catch (const BlobError& e) {
        EXPECT_EQ(e.offset(), bad.offset);
        EXPECT_EQ(e.message(), "type id 61 (SwitchFloat) is not supported: this build lacks that class");
    }
}

TEST(DecompilerTest, WarnsAboutWhatTheSourceWritesDifferently)
{
    // A wrong length field and a negative child count load as the right length and no
    // children; the source says so plainly, and its blob is the tidy one.
    std::size_t countAt = 0;
    std::vector<std::uint8_t> blob = blobOf(1, [&](BlobWriter& w) {
        w.int32(61);
        w.byte(0);
        w.int32(1);
        countAt = w.size();
        w.int32(-2);
    });
    // Copied before the length is spoilt below, so it keeps the right one and needs only its child
    // count set to 0. All four bytes have to be cleared, because -2 is stored as fe ff ff ff.
    std::vector<std::uint8_t> tidy = blob;
    tidy[countAt] = 0;
    tidy[countAt + 1] = tidy[countAt + 2] = tidy[countAt + 3] = 0;
    blob[0] = 5;
    blob[1] = blob[2] = blob[3] = 0;

    const DecompiledProject project = decompileProject(blob);
    // The order of the warnings is part of the test: the node count is reported while the nodes
    // are read, the length field after it. The ASSERT keeps the indexing below within the list.
    ASSERT_EQ(project.warnings.size(), 2u);
    EXPECT_EQ(project.warnings[0], "byte " + std::to_string(countAt) +
                                       ": a negative node count (-2) means no nodes; written as none");
    EXPECT_EQ(project.warnings[1], "byte 0: the length field says 5 but the blob has " + std::to_string(blob.size()) +
                                       " bytes; the source gets the real length");
    // Compiling the text gives the corrected blob and not the one that was read, so this is a case
    // where the bytes do not survive the round trip and a warning has to say so.
    EXPECT_EQ(recompile(project.text), tidy);
}

} // namespace
} // namespace zf
