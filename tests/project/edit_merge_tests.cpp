// Unsaved edits carried over to a file changed on disk: placed by their lines and neighbours,
// or named when they cannot be.

#include <gtest/gtest.h>

#include "project/text_format/edit_merge.h"

namespace zf {
namespace {

const std::string base = "graph\n"
                         "  a: Layer2D\n"
                         "    size = (1, 1)\n"
                         "    angle = 0\n"
                         "  b: Layer2D\n"
                         "    size = (1, 1)\n"
                         "    angle = 0\n"
                         "  out: FloatOperator\n"
                         "    value = curve\n"
                         "      key 0 0\n"
                         "      key 1 10\n";

std::string replaced(std::string text, const std::string& old, const std::string& now)
{
    const std::size_t at = text.find(old);
    EXPECT_NE(at, std::string::npos) << old;
    return text.replace(at, old.size(), now);
}

TEST(EditMerge, EditsFollowTheirLinesWhereverTheFileMovedThem)
{
    // Ours: b's angle, a key added, a's size. Theirs: a comment on top, out's label changed.
    std::string ours = replaced(base, "  b: Layer2D\n    size = (1, 1)\n    angle = 0\n", "  b: Layer2D\n    size = (1, 1)\n    angle = 45\n");
    ours = replaced(ours, "      key 1 10\n", "      key 0.5 3\n      key 1 10\n");
    ours = replaced(ours, "  a: Layer2D\n    size = (1, 1)\n", "  a: Layer2D\n    size = (2, 1)\n");
    const std::string theirs = "# made by hand\n# in the morning\n" + replaced(base, "  out: FloatOperator", "  speed: FloatOperator");
    const MergedEdits merged = mergeEdits(base, ours, theirs);
    EXPECT_EQ(merged.placed, 3);
    EXPECT_TRUE(merged.unplaced.empty());
    EXPECT_EQ(merged.text, "# made by hand\n# in the morning\n" + replaced(ours, "  out: FloatOperator", "  speed: FloatOperator"));
}

TEST(EditMerge, AnEditWhoseLinesChangedOnDiskIsNamedAndLeftOut)
{
    const std::string ours = replaced(base, "    angle = 0\n  out", "    angle = 30\n  out");
    // On disk b's angle became 90: the edit's line is not there any more.
    const std::string theirs = replaced(base, "    angle = 0\n  out", "    angle = 90\n  out");
    const MergedEdits merged = mergeEdits(base, ours, theirs);
    EXPECT_EQ(merged.placed, 0);
    ASSERT_EQ(merged.unplaced.size(), 1u);
    EXPECT_EQ(merged.unplaced[0], "line 7: angle = 0 -> angle = 30");
    EXPECT_EQ(merged.text, theirs);
}

TEST(EditMerge, AnEditWhoseNeighbourhoodIsTwiceInTheFileIsNotGuessed)
{
    // b's size edited; on disk b's lines with their neighbours were copied to the end.
    const std::string ours = replaced(base, "  b: Layer2D\n    size = (1, 1)\n", "  b: Layer2D\n    size = (3, 3)\n");
    const std::string theirs = base + "    angle = 0\n  b: Layer2D\n    size = (1, 1)\n    angle = 0\n  out: FloatOperator\n";
    const MergedEdits merged = mergeEdits(base, ours, theirs);
    EXPECT_EQ(merged.placed, 0);
    ASSERT_EQ(merged.unplaced.size(), 1u);
    EXPECT_EQ(merged.unplaced[0], "line 6: size = (1, 1) -> size = (3, 3)");
    EXPECT_EQ(merged.text, theirs);
}

TEST(EditMerge, ARemovedLineAndNoEditsAtAll)
{
    const std::string ours = replaced(base, "      key 0 0\n", "");
    const std::string theirs = base + "  c: Layer2D\n";
    const MergedEdits merged = mergeEdits(base, ours, theirs);
    EXPECT_EQ(merged.placed, 1);
    EXPECT_EQ(merged.text, ours + "  c: Layer2D\n");
    const MergedEdits none = mergeEdits(base, base, theirs);
    EXPECT_EQ(none.placed, 0);
    EXPECT_TRUE(none.unplaced.empty());
    EXPECT_EQ(none.text, theirs);
}

} // namespace
} // namespace zf
