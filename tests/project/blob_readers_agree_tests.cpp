// The loader and the decompiler read a blob's records through the same code, so they reject
// the same blobs at the same byte with the same words.

#include <gtest/gtest.h>

#include <functional>

#include "compiler_fixture.h"
#include "graph/blob_reader.h"
#include "project/project_loader.h"
#include "project/text_format/blob_decoder.h"

namespace zf {
namespace {

// The tail's six bound nodes are items 1 to 6, then one float node written by `node`; links
// and the timeline are written by `rest`, then the bindings.
std::vector<std::uint8_t> blobWith(const std::function<void(BlobWriter&)>& node,
                                   const std::function<void(BlobWriter&)>& rest)
{
    BlobWriter w;
    w.int32(0);
    // The count must match the nodes written below: the tail's and the one under test.
    w.int32(test::tailNodes + 1);
    // The tail goes first, so the node under test is item 7, the number the link and clip cases
    // refer to.
    test::writeTail(w);
    node(w);
    rest(w);
    test::writeTailBindings(w, 1);
    return test::withLength(w);
}

// A float node whose value is a curve with these keys (times in seconds).
std::function<void(BlobWriter&)> curveNode(std::int32_t before, std::vector<double> times)
{
    // Captures by copy, because the returned function runs after before and times have gone out of
    // scope.
    return [=](BlobWriter& w) {
        w.int32(14);
        w.byte(1);
        w.int32(before);
        w.int32(0);
        // Taken from the list, so an empty one writes a count of 0 and no keys, which is what the
        // first case needs.
        w.int32(static_cast<std::int32_t>(times.size()));
        for (double t : times) {
            w.fixed24(t);
            for (int i = 0; i < 4; ++i)
                w.fixed24(0);
            w.byte(0);
            w.byte(0);
        }
        w.int32(0);
    };
}

// A node both readers accept, so that a case can put its fault in the links or the timeline that
// follow.
void plainNode(BlobWriter& w) { test::writeFloatNode(w, 1); }

void noLinksNoTracks(BlobWriter& w)
{
    w.int32(0);
    w.int32(0);
}

// One broken blob; message is only a part of the error text to look for, and what labels a
// failure.
struct Case {
    const char* what;
    std::vector<std::uint8_t> blob;
    const char* message;
};

// Returns the BlobError's text and sets offset to where it was raised. If nothing is thrown, the
// result is empty and offset keeps the caller's value; an exception of another type passes through
// and fails the test.
std::string loaderError(const std::vector<std::uint8_t>& blob, std::size_t& offset)
{
    try {
        ProjectLoader loader(blob, DemoSettings{});
        loader.buildProject(false);
    } catch (const BlobError& e) {
        offset = e.offset();
        return e.what();
    }
    return "";
}

std::string decoderError(const std::vector<std::uint8_t>& blob, std::size_t& offset)
{
    try {
        decodeBlob(blob);
    } catch (const BlobError& e) {
        offset = e.offset();
        return e.what();
    }
    return "";
}

TEST(BlobReaders, RejectTheSameRecordsWithTheSameMessage)
{
    // The first three cases break the node itself, the last two what comes after it. In the
    // second, the key at 0.5 s follows the one at 1 s.
    const Case cases[] = {
        {"a curve without keys", blobWith(curveNode(0, {}), noLinksNoTracks), "a curve needs at least one key"},
        {"key times going back", blobWith(curveNode(0, {1.0, 0.5}), noLinksNoTracks),
         "curve key times must not decrease"},
        {"an unknown mapper", blobWith(curveNode(7, {0.0}), noLinksNoTracks), "curve mapper before the keys is 7"},
        {"a negative link position", blobWith(plainNode,
                                              [](BlobWriter& w) {
                                                  // One link, with item 7 as its first number and -3
                                                  // as its position.
                                                  w.int32(1);
                                                  for (int v : {7, 1, -3})
                                                      w.int32(v);
                                                  w.int32(0);
                                              }),
         "negative link position -3"},
        {"a clip of scale 0", blobWith(plainNode,
                                       [](BlobWriter& w) {
                                           // No links, so that reading gets as far as the clip.
                                           w.int32(0);
                                           w.int32(1);
                                           w.int32(7);
                                           for (double v : {0.0, 1.0, 0.0, 0.0})
                                               w.fixed24(v);
                                           w.int32(0);
                                       }),
         "a clip's scale is 0"},
    };
    for (const Case& c : cases) {
        // Both start at 0, so two readers that accepted the blob would agree on offset and text;
        // the search for the message below is what fails then, as an empty string does not contain
        // it.
        std::size_t loaderAt = 0, decoderAt = 0;
        const std::string fromLoader = loaderError(c.blob, loaderAt);
        const std::string fromDecoder = decoderError(c.blob, decoderAt);
        EXPECT_NE(fromLoader.find(c.message), std::string::npos) << c.what << ": " << fromLoader;
        // Compares the whole text, so the decoder is held to the loader's exact words and not just
        // to the expected part.
        EXPECT_EQ(fromDecoder, fromLoader) << c.what;
        EXPECT_EQ(decoderAt, loaderAt) << c.what;
    }
}

} // namespace
} // namespace zf
