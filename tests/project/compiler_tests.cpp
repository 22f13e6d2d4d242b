// Sources compile to exactly the bytes the loader expects.

#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "graph/array_interpolation_trigger.h"
#include "graph/float_operator.h"
#include "project/project_loader.h"
#include "project/text_format/project_decompiler.h"
#include "scene/scene_transform.h"
#include "support/curve_fixtures.h"

namespace zf {
namespace {

using test::projectSource;

// Compiles small sources and compares the blob byte for byte with one written by hand through
// BlobWriter; several tests then load it to see that the loader builds the same project. The
// hand-written blobs share one layout: length, number of top-level nodes, the nodes, links,
// timeline, setting bindings. The length is written as 0 and filled in by withLength once the size
// is known. Nodes are numbered from 1 in the order they are written, children right after their
// parent, and links, clips and bindings use these numbers, so adding a node to a source shifts
// every later number, the tail's included.
class CompilerTest : public ::testing::Test {
protected:

    // Takes the project out of the loader after buildProject has filled it. The caller has to keep
    // the returned pointer while it looks at items, which the tests reach through plain pointers.
    std::unique_ptr<Project> load(const std::vector<std::uint8_t>& blob)
    {
        ProjectLoader loader(blob, DemoSettings{});
        loader.buildProject();
        return loader.takeProject();
    }
};

TEST_F(CompilerTest, ParametersOfEachKindAndLinksByLabel)
{
    // The items are sw 1, its children 2 and 3, sel 4, arr 5, ranges 6, trig 7, and the tail from
    // 8. Both links point at nodes further down, so labels must be resolved after the whole graph
    // is known.
    const std::string source = projectSource("  sw: SwitchFloat\n"
                                             "    selector = link sel\n"
                                             "    FloatOperator\n"
                                             "      value = -0.099609375\n"
                                             "    FloatOperator\n"
                                             "  sel: FloatOperator\n"
                                             "    value = 1\n"
                                             "  arr: ArrayConstant\n"
                                             "    size = 2048\n"
                                             "    value = -8192\n"
                                             "  ranges: Float4Adapter\n"
                                             "  trig: ArrayInterpolationTrigger\n"
                                             "    selector = -3\n"
                                             "    rangeA = (1.5, -2, 0, 8191.9990234375)\n"
                                             "    rangeB = link ranges\n");
    BlobWriter w;
    w.int32(0);
    // Counts top-level nodes only: sw's two children are left out here and counted in sw's own
    // record, although they do take item numbers.
    w.int32(5 + test::tailNodes);
    w.int32(61); // sw: selector linked to item 4, two children
    // The byte before a field tells what follows: 0 a constant, 1 a curve, 2 the item number of a
    // linked node.
    w.byte(2);
    w.int32(4);
    w.int32(2);
    test::writeFloatNode(w, -0.099609375);
    test::writeFloatNode(w, 0);
    test::writeFloatNode(w, 1); // sel
    w.int32(55);                // arr
    w.byte(0);
    w.int32(2048);
    w.byte(0);
    w.fixed24(-8192);
    w.int32(0);
    w.int32(51); // ranges
    w.int32(0);
    w.int32(77); // trig
    w.byte(0);
    // An integer field is a full 32-bit number, unlike the three-byte fixed-point values of float
    // fields.
    w.int32(-3);
    w.byte(0);
    // A constant vector has a single kind byte, written above, and then its four components with
    // no byte of their own. The last one is the largest value the fixed-point format holds.
    for (double v : {1.5, -2.0, 0.0, 8191.9990234375})
        w.fixed24(v);
    // A linked vector is one reference to the adapter as a whole, item 6, and not four separate
    // links.
    w.byte(2);
    w.int32(6);
    w.int32(0);
    test::writeTail(w);
    w.int32(0); // links
    w.int32(0); // timeline
    test::writeTailBindings(w, 8);
    const std::vector<std::uint8_t> blob = test::compileSource(source);
    EXPECT_EQ(blob, test::withLength(w));

    auto project = load(blob);
    // The cast to a reference throws if item 7 is of another class, so a slip in the numbering
    // fails the test instead of reading the wrong object.
    auto& trigger = dynamic_cast<ArrayInterpolationTrigger&>(*project->items[7]);
    EXPECT_EQ(trigger.selectorParam().getValue(), -3);
    const Vector4 a = trigger.rangeAParam().get();
    // Exact comparison works because these values are whole multiples of 1/1024 and fit a float
    // without rounding.
    EXPECT_EQ(a.x, 1.5f);
    EXPECT_EQ(a.y, -2.0f);
    EXPECT_EQ(a.w, 8191.9990234375f);
}

// Covers how the words of a curve become numbers: mappers count constant 0, cycle 1, cycleOffset
// 2, oscillate 3, and interpolation kinds count linear 0, smooth 1, hold 2, flat 3.
TEST_F(CompilerTest, CurvesWithMappersKindsAndShapeValues)
{
    // Components may be written in any order; the blob holds them in component order.
    const std::string source = projectSource("  f: FloatOperator\n"
                                             "    value = curve before cycle after cycleOffset\n"
                                             "      key -1 0 in smooth out hold tension 0.5 bias -0.25 continuity 1\n"
                                             "      key 2 10 in flat\n"
                                             "  g: FloatOperator\n"
                                             "    value = curve after oscillate before constant\n"
                                             "      key 0 1\n"
                                             "  t: ArrayInterpolationTrigger\n"
                                             "    rangeA = curves\n"
                                             "      w = curve\n"
                                             "        key 0 4\n"
                                             "      x = curve after oscillate\n"
                                             "        key 0 1 out flat\n"
                                             "        key 1 2\n"
                                             "      z = curve\n"
                                             "        key 0 3\n"
                                             "      y = curve before cycleOffset\n"
                                             "        key 0 2\n");
    BlobWriter w;
    w.int32(0);
    w.int32(3 + test::tailNodes);
    w.int32(14);
    w.byte(1);
    // The arguments are the mapper before, the mapper after, then the keys as time, value, in,
    // out, tension, bias, continuity. "in smooth out hold" becomes 1, 2; in the second key the
    // missing `out` falls back to linear, 0.
    test::writeCurve(w, 1, 2, {{-1, 0, 1, 2, 0.5, -0.25, 1}, {2, 10, 3, 0}});
    w.int32(0);
    w.int32(14);
    w.byte(1);
    // The source names `after` first, yet the blob still has the mapper before the first key in
    // front: constant 0, then oscillate 3.
    test::writeCurve(w, 0, 3, {{0, 1}});
    w.int32(0);
    w.int32(77);
    w.byte(0);
    w.int32(0);
    // One kind byte covers the whole vector, and four curves follow. Their first values 1, 2, 3, 4
    // stand for x, y, z, w, so a curve kept in the order of the source (w, x, z, y) would show.
    w.byte(1);
    test::writeCurve(w, 0, 3, {{0, 1, 0, 3}, {1, 2}});
    test::writeCurve(w, 2, 0, {{0, 2}});
    test::writeCurve(w, 0, 0, {{0, 3}});
    test::writeCurve(w, 0, 0, {{0, 4}});
    // rangeB is not in the source and becomes a constant of four zeros.
    w.byte(0);
    for (int i = 0; i < 4; ++i)
        w.fixed24(0);
    w.int32(0);
    test::writeTail(w);
    w.int32(0);
    w.int32(0);
    test::writeTailBindings(w, 4);
    EXPECT_EQ(test::compileSource(source), test::withLength(w));
}

TEST_F(CompilerTest, LinkTableTimelineAndExtraBindings)
{
    // The items are sw 1, its child 2, a 3, b 4, and the tail 5 to 10.
    const std::string source = projectSource("  sw: SwitchFloat\n"
                                             "    FloatOperator\n"
                                             "      value = 10\n"
                                             "  a: FloatOperator\n"
                                             "    value = 20\n"
                                             "  b: FloatOperator\n"
                                             "    value = 30\n",
                                             "links\n"
                                             "  a -> sw at 0\n"
                                             "  b -> sw at 99\n"
                                             "timeline\n"
                                             "  track\n"
                                             "    clip sw from 0 to 10.5\n"
                                             "    clip a from 10.5 to 20 offset -2 scale 0.5\n"
                                             "  track\n"
                                             "    clip b from 0 to 100\n",
                                             "  extra = a\n"
                                             "  extra = 99999\n");
    BlobWriter w;
    w.int32(0);
    w.int32(3 + test::tailNodes);
    w.int32(61);
    w.byte(0);
    w.int32(0);
    w.int32(1);
    test::writeFloatNode(w, 10);
    test::writeFloatNode(w, 20);
    test::writeFloatNode(w, 30);
    test::writeTail(w);
    w.int32(2);
    // A link is stored as target, source, position, the reverse of how it is written: "a -> sw at
    // 0" becomes 1, 3, 0.
    for (int v : {1, 3, 0, 1, 4, 99})
        w.int32(v);
    // The clip count of the first track, not the number of tracks. The blob has no track count:
    // each track starts with its number of clips, and a 0 where the next count would be ends the
    // timeline.
    w.int32(2);
    // A clip is its root's item number, then from, to, offset and scale. The first one gives
    // neither offset nor scale and gets 0 and 1.
    for (const auto& clip : {std::array<double, 5>{1, 0, 10.5, 0, 1}, {3, 10.5, 20, -2, 0.5}}) {
        w.int32(static_cast<int>(clip[0]));
        for (int i = 1; i < 5; ++i)
            w.fixed24(clip[i]);
    }
    w.int32(1);
    w.int32(4);
    for (double v : {0.0, 100.0, 0.0, 1.0})
        w.fixed24(v);
    // Ends the list of tracks; a timeline without tracks is just this 0.
    w.int32(0);
    // The six usual settings and the two extra ones, which is why writeTailBindings, with its
    // fixed count of six, does not fit here.
    w.int32(8);
    // `extra = a` becomes a's item number 3, while a plain number is written as given: no item
    // 99999 exists, and the load below still has to succeed.
    for (int i : {5, 6, 7, 8, 9, 10, 3, 99999})
        w.int32(i);
    const std::vector<std::uint8_t> blob = test::compileSource(source);
    ASSERT_EQ(blob, test::withLength(w));

    // The link at 0 goes first; the one beyond the input count is appended.
    auto project = load(blob);
    // sw starts with its child, item 2. Inserting item 3 at position 0 gives 3, 2, and position 99
    // is past the end, so item 4 goes last: 3, 2, 4.
    const std::vector<Operator*>& inputs = project->items[1]->inputs;
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0], project->items[3]);
    EXPECT_EQ(inputs[1], project->items[2]);
    EXPECT_EQ(inputs[2], project->items[4]);
    ASSERT_EQ(project->context->tracks.size(), 2u);
    EXPECT_EQ(project->context->tracks[0][1].offset, -2.0f);
    EXPECT_EQ(project->context->tracks[0][1].scale, 0.5f);
}

TEST_F(CompilerTest, LoadingScreenHasItsOwnNumbersLabelsAndLinks)
{
    // Both graphs use the labels x and y, but in opposite order: x is 1 and y is 2 on the loading
    // screen, y is 1 and x is 2 in the main graph. Labels resolved in the wrong graph would change
    // the bytes.
    const std::string source = "loadingScreen\n"
                               "  graph\n"
                               "    x: SwitchFloat\n"
                               "    y: FloatOperator\n"
                               "      value = 1\n"
                               "  links\n"
                               "    y -> x at 0\n" +
                               projectSource("  y: FloatOperator\n"
                                             "    value = link x\n"
                                             "  x: FloatOperator\n",
                                             "links\n  x -> y at 5\n");
    BlobWriter w;
    w.int32(loadingScreenMagic);
    w.int32(2);
    w.int32(61);
    w.byte(0);
    w.int32(0);
    w.int32(0);
    test::writeFloatNode(w, 1);
    w.int32(1);
    for (int v : {1, 2, 0})
        w.int32(v);
    // The length field comes after the loading screen here, not at the start, so its place is
    // remembered for withLength. Its value still counts the whole blob, marker and loading screen
    // included.
    const std::size_t lengthAt = w.size();
    w.int32(0);
    w.int32(2 + test::tailNodes);
    w.int32(14);
    w.byte(2);
    // x of the main graph; the loading screen's x would give 1.
    w.int32(2);
    w.int32(0);
    test::writeFloatNode(w, 0);
    test::writeTail(w);
    w.int32(1);
    for (int v : {1, 2, 5})
        w.int32(v);
    w.int32(0);
    test::writeTailBindings(w, 3);
    const std::vector<std::uint8_t> blob = test::compileSource(source);
    EXPECT_EQ(blob, test::withLength(w, lengthAt));
    EXPECT_NE(load(blob)->loadingRoot, nullptr);
}

TEST_F(CompilerTest, FieldsWithoutADefaultLeftOutAreZero)
{
    const std::string brief = projectSource("  FloatOperator\n"
                                            "  ArrayConstant\n"
                                            "  ArrayInterpolationTrigger\n");
    const std::string full = projectSource("  FloatOperator\n"
                                           "    value = 0\n"
                                           "  ArrayConstant\n"
                                           "    size = 0\n"
                                           "    value = 0\n"
                                           "  ArrayInterpolationTrigger\n"
                                           "    selector = 0\n"
                                           "    rangeA = (0, 0, 0, 0)\n"
                                           "    rangeB = (0, 0, 0, 0)\n");
    // Compares two compiled blobs with each other, so it shows that leaving a field out equals
    // writing zero, whatever the layout of the bytes.
    EXPECT_EQ(test::compileSource(brief), test::compileSource(full));
}

// A scale that follows three floats: the vector takes the adapter's inputs 0 to 2, and the
// link survives a decompile.
TEST_F(CompilerTest, AVector3FieldLinksToAFourWayAdapter)
{
    // The adapter gets three inputs for its four places, as a vector of three needs no more.
    const std::string source = projectSource("  grow: SceneTransform\n"
                                             "    scale = link sizes\n"
                                             "  sizes: Float4Adapter\n"
                                             "    FloatOperator\n"
                                             "      value = 2\n"
                                             "    FloatOperator\n"
                                             "      value = 3\n"
                                             "    FloatOperator\n"
                                             "      value = 0.5\n");
    const std::vector<std::uint8_t> blob = test::compileSource(source);
    auto project = load(blob);
    auto& transform = dynamic_cast<SceneTransform&>(*project->items[1]);
    EXPECT_EQ(transform.scaleParameter().get(), (Vector3{2.0f, 3.0f, 0.5f}));
    const std::string again = decompileProject(blob).text;
    EXPECT_NE(again.find("scale = link "), std::string::npos) << again;
    EXPECT_EQ(test::compileSource(again), blob);
}

// A cut on a bar line: the frame at the bar's millisecond shows the new clip, the one before
// it the old.
TEST_F(CompilerTest, ACutOnABarLineShowsTheNewClipAtThatMillisecond)
{
    // Bar 9 is at 15.36 s, which is 15728.64 steps of 1/1024 s. Rounded to the nearest step,
    // 15729, the cut would fall just after 15.36 and that frame would still show the old clip; the
    // time is taken down to 15728, or 15.359375 s.
    auto project = load(test::compileSource(projectSource("  a: FloatOperator\n  b: FloatOperator\n",
                                                          "timeline\n  track\n    clip a from 0 to @9\n"
                                                          "    clip b from @9 to @10\n")));
    // Gives the root of the first active clip at a time, or null when none is active.
    const auto playing = [&](float t) {
        const std::vector<const Clip*> active = project->context->activeClipsAt(t);
        return active.empty() ? nullptr : active.front()->root;
    };
    EXPECT_EQ(playing(15.359f), project->items[1]);
    EXPECT_EQ(playing(15.36f), project->items[2]);
    // Bar 10 at 17.28 s becomes 17694 steps, about 17.2793 s, so the clip is still on at 17.279
    // and gone at 17.28.
    EXPECT_EQ(playing(17.279f), project->items[2]);
    EXPECT_EQ(playing(17.28f), nullptr) << "bar 10 ends it";
}

TEST_F(CompilerTest, CommentsBlankLinesAndLineEndingsDoNotMatter)
{
    const std::string plain = projectSource("  a: FloatOperator\n"
                                            "    value = 1.5\n"
                                            "    FloatOperator\n");
    // Mixes both kinds of line end in one source, since the tail keeps plain ones. The comment
    // line indented under `value` must not count as indentation, because nothing may be indented
    // under a constant.
    const std::string noisy = "# a project\r\n\r\n" +
                              projectSource("  a: FloatOperator   # the first\r\n"
                                            "\n"
                                            "    value = 1.5# right after the number\n"
                                            "      # indented deeper, but only a comment\n"
                                            "    FloatOperator\n");
    EXPECT_EQ(test::compileSource(noisy), test::compileSource(plain));
}

} // namespace
} // namespace zf
