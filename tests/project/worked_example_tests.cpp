// The first 68 bytes of a production-sized blob, read field by field the way the loader reads
// them: each node's class reads its own data and the position lands on the next field.
#include <gtest/gtest.h>

#include "graph/basic_operator.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"
#include "project/factory.h"

namespace zf {
namespace {

std::vector<std::uint8_t> blobStart()
{
    BlobWriter w;
    w.int32(2142453); // length
    w.int32(66);      // roots
    w.int32(10);      // Float2Adapter
    w.int32(2);       // its children
    w.int32(11);      // Noise
    w.byte(0);
    w.fixed24Raw(-102);
    w.fixed24Raw(102);
    w.byte(0);
    w.int32(1);
    w.int32(1);  // Noise's children
    w.int32(12); // Multiply
    w.int32(2);
    w.int32(13); // LocalTime
    w.int32(0);
    w.int32(14); // FloatOperator
    w.byte(0);
    w.fixed24Raw(243425);
    w.int32(0);
    w.int32(11); // the adapter's second child
    return w.bytes();
}

TEST(WorkedExample, TheStartOfAProjectReadsFieldByField)
{
    const std::vector<std::uint8_t> bytes = blobStart();
    ASSERT_EQ(bytes.size(), 68u);
    BlobReader in(bytes);
    EXPECT_EQ(in.readInt32(), 2142453);
    EXPECT_EQ(in.readInt32(), 66);

    struct Node {
        int typeId;
        std::size_t dataEnd; // where the class's own data ends
        int children;
    };
    const Node nodes[] = {{10, 12, 2}, {11, 32, 1}, {12, 40, 2}, {13, 48, 0}, {14, 60, 0}};
    std::vector<std::unique_ptr<Operator>> made;
    for (const Node& n : nodes) {
        ASSERT_EQ(in.readInt32(), n.typeId);
        made.push_back(createOperator(n.typeId));
        ASSERT_NE(made.back(), nullptr) << n.typeId;
        made.back()->load(in);
        EXPECT_EQ(in.position(), n.dataEnd) << findType(n.typeId)->name;
        EXPECT_EQ(in.readInt32(), n.children) << findType(n.typeId)->name;
    }
    EXPECT_EQ(in.readInt32(), 11) << "bytes 64-67 start the adapter's second child";

    const Vector2 range = static_cast<Vector2FloatOperator*>(made[1]->parameter(0))->get();
    EXPECT_EQ(range.x, -0.099609375f);
    EXPECT_EQ(range.y, 0.099609375f);
    EXPECT_EQ(static_cast<IntOperator*>(made[1]->parameter(1))->getValue(), 1);
    EXPECT_EQ(made[4]->asFloat()->getValue(), 237.7197265625f);
}

} // namespace
} // namespace zf
