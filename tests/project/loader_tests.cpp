/*
 * Builds small project blobs in memory and checks what the loader makes of them, or which error it
 * gives and at which byte. BlobBuilder writes the sections in the order they are read: length,
 * tree, links, tracks ended by a zero, then setting bindings; finish() fills in the length last.
 * The fixture's load() runs a loader and hands over the project, and errorOf() turns a BlobError
 * into its text and offset. Nodes are numbered from 1 in the order they are written, so links,
 * clips and bindings name them by that count.
 */
#include "project/project_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graph/array_operator.h"
#include "graph/float_operator.h"
#include "graph/switch_float.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"
#include "project/factory.h"

namespace zf {
namespace {

constexpr int FloatNode = int(TypeId::FloatOperator);
constexpr int Switch = int(TypeId::SwitchFloat);
constexpr int Constant = int(TypeId::ArrayConstant);
constexpr int Local = int(TypeId::LocalTime);

// Builds small project blobs section by section.
struct BlobBuilder {
    BlobWriter w;
    // Takes 12 bytes: type 4, mode 1, value 3, child count 4. The caller must write that many
    // child nodes directly afterwards.
    void floatNode(float value, int children = 0)
    {
        w.int32(FloatNode);
        w.byte(0);
        w.fixed24(value);
        w.int32(children);
    }
    // Takes 13 bytes, one more than a float node, because the selector is a full integer. Its
    // children follow it.
    void switchNode(int selector, int children)
    {
        w.int32(Switch);
        w.byte(0);
        w.int32(selector);
        w.int32(children);
    }
    // Takes 17 bytes: type 4, then a mode byte and 4 for the size, a mode byte and 3 for the
    // value, and 4 for the child count.
    void arrayConstant(int size, float value)
    {
        w.int32(Constant);
        w.byte(0);
        w.int32(size);
        w.byte(0);
        w.fixed24(value);
        w.int32(0);
    }
    // Length placeholder, then: roots (1: switch over two floats; 4, 5, 6: floats; 7: array).
    // Items: 1 switch, 2 float 10, 3 float 20, 4..8 floats, 9 array.
    void standardTree()
    {
        w.int32(0); // length, patched by finish()
        w.int32(7);
        switchNode(1, 2);
        floatNode(10);
        floatNode(20);
        // Items 4 to 8 hold 0 to 4, so item 7 starts as 3. The binding test relies on these
        // differing from the settings it loads with.
        for (int i = 0; i < 5; ++i)
            floatNode(float(i));
        arrayConstant(16, 0.5f);
    }
    // Each triple is target, source, position: {1, 4, 0} makes item 4 the first input of item 1.
    void links(std::initializer_list<std::array<int, 3>> triples)
    {
        w.int32(static_cast<int>(triples.size()));
        for (const auto& t : triples)
            for (int v : t)
                w.int32(v);
    }
    // A clip takes 16 bytes, the root's item number and four 3-byte numbers, of which the last is
    // the scale. The item number travels as a double and is cast back.
    void track(std::initializer_list<std::array<double, 5>> clips)
    {
        w.int32(static_cast<int>(clips.size()));
        for (const auto& c : clips) {
            w.int32(static_cast<int>(c[0]));
            for (int i = 1; i < 5; ++i)
                w.fixed24(c[i]);
        }
    }
    // A valid list has six entries: five float operators, then the array that receives the
    // spectrum.
    void bindings(std::initializer_list<int> items)
    {
        w.int32(static_cast<int>(items.size()));
        for (int i : items)
            w.int32(i);
    }
    // Patches the length field at `at` with the real length.
    std::vector<std::uint8_t> finish(std::size_t at = 0)
    {
        // Works on a copy, so the writer keeps its placeholder and w.size() can still be used to
        // work out offsets.
        std::vector<std::uint8_t> bytes = w.bytes();
        const auto n = static_cast<std::uint32_t>(bytes.size());
        // Lowest byte first: a length of 238 is stored as EE 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(n >> (8 * i));
        return bytes;
    }
};

std::vector<std::uint8_t> standardBlob()
{
    BlobBuilder b;
    b.standardTree();
    b.links({{1, 4, 0}, {1, 5, 99}});
    b.track({{1, 10, 20, 0, 1}, {4, 20, 30, 0, 1}});
    b.track({{5, 0, 100, 0, 2}});
    // A clip count of zero ends the list of tracks.
    b.w.int32(0);
    b.bindings({4, 5, 6, 7, 8, 9});
    return b.finish();
}

class LoaderTest : public ::testing::Test {
protected:

    std::unique_ptr<Project> load(const std::vector<std::uint8_t>& bytes, DemoSettings settings = {})
    {
        ProjectLoader loader(bytes, settings);
        loader.buildProject();
        return loader.takeProject();
    }

    // The error a blob gives, or "" when it loads.
    std::string errorOf(const std::vector<std::uint8_t>& bytes, std::size_t* offset = nullptr)
    {
        // Only a BlobError counts as a rejection; another exception type escapes and fails the
        // test.
        try {
            load(bytes);
        } catch (const BlobError& e) {
            if (offset)
                *offset = e.offset();
            return e.what();
        }
        return "";
    }
};

TEST_F(LoaderTest, TreeLinksTimelineAndBindings)
{
    DemoSettings s;
    s.samples = 4;
    s.aspectRatio = 1.7777778f;
    s.msLinear = false;
    s.quality = 1;
    s.vertexTextures = true;
    auto p = load(standardBlob(), s);

    // Nine nodes and an unused place 0, because item numbers start at 1.
    ASSERT_EQ(p->items.size(), 10u);
    ASSERT_EQ(p->roots.size(), 7u);
    Operator* sw = p->items[1];
    EXPECT_EQ(sw->getTypeId(), Switch);
    // Tree children first, then the link at position 0, then the one beyond the count appends.
    ASSERT_EQ(sw->inputs.size(), 4u);
    EXPECT_EQ(sw->inputs[0], p->items[4]);
    EXPECT_EQ(sw->inputs[1], p->items[2]);
    EXPECT_EQ(sw->inputs[2], p->items[3]);
    EXPECT_EQ(sw->inputs[3], p->items[5]);
    EXPECT_EQ(p->items[2]->outputs.at(0), sw);
    EXPECT_EQ(p->items[5]->outputs.at(0), sw);
    // Without the link inserted at position 0, input 1 would be item 3 and the value 20.
    EXPECT_EQ(sw->asFloat()->getValue(), 10.0f) << "selector 1 now picks item 2";

    const auto& tracks = p->context->tracks;
    ASSERT_EQ(tracks.size(), 2u);
    ASSERT_EQ(tracks[0].size(), 2u);
    EXPECT_EQ(tracks[0][1].root, p->items[4]);
    EXPECT_EQ(tracks[1][0].scale, 2.0f);

    // The blob stores 0, 1, 2, 3 and 4 in items 4 to 8, so the values expected here can only come
    // from the bound settings.
    EXPECT_EQ(p->items[4]->asFloat()->getValue(), 4.0f);
    EXPECT_EQ(p->items[5]->asFloat()->getValue(), 1.7777778f);
    EXPECT_EQ(p->items[6]->asFloat()->getValue(), 0.0f);
    EXPECT_EQ(p->items[7]->asFloat()->getValue(), 1.0f);
    EXPECT_EQ(p->items[8]->asFloat()->getValue(), 1.0f);
    EXPECT_EQ(p->spectrumOperator, p->items[9]->asArray());
    EXPECT_EQ(p->spectrumOperator->getCount(), 16u) << "precalculation executed the roots";
    EXPECT_TRUE(p->warnings.empty());
}

TEST_F(LoaderTest, EmptyListsAndATimelineThatStartsWithZero)
{
    BlobBuilder b;
    b.w.int32(0);
    b.w.int32(-3); // a negative root count is an empty list
    b.links({});
    b.w.int32(0);  // no tracks
    // With an empty tree even item 1 does not exist, so the first binding fails. Six 4-byte
    // entries end the blob, which puts it at byte 20.
    b.bindings({1, 1, 1, 1, 1, 1});
    std::size_t offset = 0;
    EXPECT_NE(errorOf(b.finish(), &offset).find("names item 1"), std::string::npos);
    EXPECT_EQ(offset, b.w.size() - 24) << "the first binding";
}

TEST_F(LoaderTest, ClipsCollectTheirRootsLocalTimes)
{
    BlobBuilder b;
    b.w.int32(0);
    b.w.int32(2);
    // Item 1 is a float with the time node as its child, item 2; the array becomes item 3.
    b.floatNode(1, 1);
    b.w.int32(Local);
    b.w.int32(0);
    b.arrayConstant(4, 0);
    b.links({});
    b.track({{1, 0, 10, 5, 1}});
    b.w.int32(0);
    // The five float settings may share one item.
    b.bindings({1, 1, 1, 1, 1, 3});
    auto p = load(b.finish());
    const Clip& clip = p->context->tracks.at(0).at(0);
    ASSERT_EQ(clip.localTimes.size(), 1u);
    EXPECT_EQ(clip.localTimes[0], p->items[2]);
    EXPECT_TRUE(clip.animationDrivers.empty());
}

TEST_F(LoaderTest, LengthMismatchIsAWarning)
{
    std::vector<std::uint8_t> bytes = standardBlob();
    // Raises the stored length from 238 to 239 and leaves the data alone.
    bytes[0] += 1;
    auto p = load(bytes);
    ASSERT_EQ(p->warnings.size(), 1u);
    EXPECT_NE(p->warnings[0].find("length field"), std::string::npos) << p->warnings[0];
}

TEST_F(LoaderTest, MalformedBlobsAreRejectedAtTheirOffset)
{
    // The message only has to occur somewhere in the error, but the offset must match exactly.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t offset;
        const char* message;
    };
    std::vector<Case> cases;
    const std::vector<std::uint8_t> good = standardBlob();
    // Length and root count take 8 bytes, the switch 13, its two floats and the five root floats
    // 12 each, the array 17: the links start at byte 122.
    const std::size_t linksAt = 8 + 13 + 2 * 12 + 5 * 12 + 17; // after the tree
    {
        std::vector<std::uint8_t> b = good;
        b.resize(b.size() - 2);
        // Found right after the binding count, which announces 24 bytes where 22 are left.
        cases.push_back({"truncated", b, b.size() - 22, "the setting bindings announce 6 entries"});
    }
    {
        BlobBuilder b;
        b.w.int32(0);
        b.w.int32(1);
        // The type id comes first in a node, so the first root's is at byte 8.
        b.w.int32(99);
        cases.push_back({"unknown type", b.finish(), 8, "unknown type id 99"});
    }
    {
        BlobBuilder b;
        b.w.int32(0);
        b.w.int32(1);
        // The id exists in TypeId, yet as a node it gets the same error as an id that does not.
        b.w.int32(int(TypeId::AnimationOperator));
        cases.push_back({"curve as a node", b.finish(), 8, "unknown type id 8"});
    }
    {
        std::vector<std::uint8_t> b = good;
        // All four bytes set make -1. A negative link count is an error, while a negative root
        // count is read as an empty list.
        b[linksAt] = 0xFF; // link count -> negative
        b[linksAt + 1] = 0xFF;
        b[linksAt + 2] = 0xFF;
        b[linksAt + 3] = 0xFF;
        cases.push_back({"negative link count", b, linksAt, "negative link count"});
    }
    {
        std::vector<std::uint8_t> b = good;
        b[linksAt + 4] = 42; // first link's target
        cases.push_back({"link target out of range", b, linksAt + 4, "names item 42"});
    }
    {
        BlobBuilder b;
        b.standardTree();
        b.links({});
        // The empty link list and the clip count take 4 bytes each, which puts the clip's root at
        // linksAt + 8.
        b.track({{0, 0, 1, 0, 1}});
        cases.push_back({"clip root 0", b.finish(), linksAt + 8, "a clip's root names item 0"});
    }
    {
        BlobBuilder b;
        b.standardTree();
        b.links({});
        b.w.int32(0);
        // The error points at the count itself, which follows the link count and the zero that
        // ends the tracks.
        b.bindings({4, 5, 6, 7, 8});
        cases.push_back({"five bindings", b.finish(), linksAt + 8, "5 setting bindings"});
    }
    {
        BlobBuilder b;
        b.standardTree();
        b.links({});
        b.w.int32(0);
        // Entry 3 names the array. It lies 4 bytes for the count and 3 * 4 for the earlier entries
        // past linksAt + 8.
        b.bindings({4, 5, 6, 9, 8, 9});
        cases.push_back({"binding 3 not a float", b.finish(), linksAt + 8 + 16, "expected a float operator"});
    }
    {
        BlobBuilder b;
        b.standardTree();
        b.links({});
        b.w.int32(0);
        b.bindings({4, 5, 6, 7, 8, 1});
        cases.push_back({"binding 5 not an array", b.finish(), linksAt + 8 + 24, "expected an array operator"});
    }
    {
        std::vector<std::uint8_t> b = good;
        b.push_back(0);
        cases.push_back({"trailing bytes", b, good.size(), "1 byte(s) left"});
    }
    {
        BlobBuilder b;
        b.w.int32(0);
        // Each node is 8 bytes, so the first one over the limit, number 10000, starts at byte 8 +
        // 9999 * 8 = 80000.
        b.w.int32(10000);
        for (int i = 0; i < 10000; ++i) {
            b.w.int32(Local);
            b.w.int32(0);
        }
        cases.push_back({"too many operators", b.finish(), 8 + 9999 * 8, "more than 9999"});
    }

    {
        std::vector<std::uint8_t> b = good;
        // The low byte of the link's source changes from 4 to 1. The error names the offset of the
        // node in the loop, not that of the link.
        b[linksAt + 8] = 1; // first link: item 1 gains itself as an input
        cases.push_back({"self link", b, 8, "cycle"});
    }
    {
        BlobBuilder b;
        b.w.int32(0);
        b.w.int32(1);
        b.switchNode(0, 1);
        b.w.int32(FloatNode); // its child takes its value from the switch: a loop
        // Mode 2 is a link: the item number follows in place of a value.
        b.w.byte(2);
        b.w.int32(1);
        b.w.int32(0);
        // The blob stops after the links, with no timeline or bindings, so the cycle has to be
        // found before those are read.
        b.links({});
        cases.push_back({"parameter link loop", b.finish(), 8, "cycle"});
    }

    for (const Case& c : cases) {
        std::size_t offset = 0;
        const std::string error = errorOf(c.bytes, &offset);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(offset, c.offset) << c.what << ": " << error;
        EXPECT_TRUE(DemoContext::current().tracks.empty()) << c.what << ": nothing is kept";
    }
}

// A project's time, receivers and timeline are its own: a second project loaded while the
// first lives, and the first dropped, leave the second as it was.
TEST_F(LoaderTest, TwoProjectsAliveAtOnceKeepTheirOwnTimelinesAndTime)
{
    BlobBuilder b;
    b.w.int32(0);
    b.w.int32(2);
    b.w.int32(Local);
    b.w.int32(0);
    b.arrayConstant(4, 0);
    b.links({});
    b.track({{1, 0, 10, 0, 1}});
    b.w.int32(0);
    b.bindings({1, 1, 1, 1, 1, 2});
    const std::vector<std::uint8_t> blob = b.finish();

    auto first = load(blob);
    auto second = load(blob);
    first->context->setTime(7.0f);
    EXPECT_EQ(first->items[1]->asFloat()->getValue(), 7.0f);
    EXPECT_EQ(second->items[1]->asFloat()->getValue(), 0.0f) << "the other project's time is untouched";
    EXPECT_EQ(first->context->timeReceivers, std::vector<FloatOperator*>{first->items[1]->asFloat()});

    // The first project must go while the second is alive, or the checks below would not show that
    // its timeline is separate.
    first.reset();
    const std::vector<const Clip*> active = second->context->activeClipsAt(5.0f);
    ASSERT_EQ(active.size(), 1u) << "dropping the first project keeps the second's timeline";
    EXPECT_EQ(active[0]->root, second->items[1]);
    second->context->setTime(3.0f);
    EXPECT_EQ(second->items[1]->asFloat()->getValue(), 3.0f);
}

TEST_F(LoaderTest, LoadingScreenGraphIsNumberedOnItsOwnAndKeepsItsReceivers)
{
    BlobBuilder b;
    // The magic stands where a plain blob has its length. A root count, nodes and links of the
    // loading screen follow, and then the main project with its own length field.
    b.w.int32(loadingScreenMagic);
    b.w.int32(1);
    b.w.int32(Local);
    b.w.int32(0);
    b.links({});
    const std::size_t lengthAt = b.w.size();
    b.standardTree();
    // Reuses the links, timeline and bindings of the standard blob: the tree written since
    // lengthAt takes 122 bytes, so the copy starts at byte 122. The tail is added outside the
    // writer, so finish() cannot patch this length.
    std::vector<std::uint8_t> tail = standardBlob();
    std::vector<std::uint8_t> bytes = b.w.bytes();
    bytes.insert(bytes.end(), tail.begin() + static_cast<std::ptrdiff_t>(b.w.size() - lengthAt), tail.end());
    // The length counts the whole blob, loading screen included: 20 + 238 = 258, stored as 02 01
    // 00 00.
    const auto n = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[lengthAt + i] = static_cast<std::uint8_t>(n >> (8 * i));

    auto p = load(bytes);
    ASSERT_NE(p->loadingRoot, nullptr);
    EXPECT_EQ(p->loadingRoot->getTypeId(), Local);
    ASSERT_EQ(p->loadingReceivers.size(), 1u);
    const std::vector<FloatOperator*>& music = p->context->timeReceivers;
    EXPECT_EQ(std::count(music.begin(), music.end(), p->loadingReceivers[0]), 0) << "moved out of the music time";
    EXPECT_EQ(p->items.size(), 10u) << "the main project is numbered from 1 again";
    EXPECT_TRUE(p->warnings.empty());
}

TEST_F(LoaderTest, ProgressFractionCoversReadingThenPrecalculation)
{
    const std::vector<std::uint8_t> bytes = standardBlob();
    std::vector<float> seen;
    // The loader calls this back while it builds, so the list records the fraction at each report.
    ProjectLoader loader(bytes, {}, [&](const ProjectLoader& l) { seen.push_back(l.progressFraction()); });
    EXPECT_EQ(loader.progressFraction(), 0.0f);
    loader.buildProject();
    ASSERT_GE(seen.size(), 10u);
    EXPECT_EQ(seen.front(), 0.0f);
    EXPECT_EQ(seen.back(), 1.0f);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "the fraction never decreases";
    // Precalculating root 6 of 7, after reading ended at 0.3.
    const float expected = static_cast<float>(6.0 * 0.7f / 7 + 0.3f);
    // The search compares floats exactly, so the expression above has to round as the loader's
    // does; its value is about 0.9.
    EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end());
}

} // namespace
} // namespace zf
