// The editor's moves of clips and keys, written as the author writes: each time in its own
// notation while it stays on the beats, and a token whose step does not change left as it is
// written, spacing and all.

#include <gtest/gtest.h>

#include <cmath>

#include "project/text_format/source_editor.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/tempo_map.h"

namespace zf {
namespace {

// 125 beats a minute: a beat is 0.48 s, a bar 1.92 s; the drop starts at bar 49.
const std::string source = "graph\n"
                           "  out: FloatOperator\n"
                           "    value = curve\n"
                           "      key 3.0b  6.2832   # a turn\n"
                           "      key 1bar 255\n"
                           "      key 4 0 in smooth\n"
                           "timeline\n"
                           "  track\n"
                           "    clip out from @10.3.0 to @11.3\n"
                           "    clip out from @drop to @drop+4  # the drop\n";

std::int32_t clipAt(const std::string& text)
{
    std::int32_t steps = 0;
    EXPECT_EQ(parseClipTime(text, steps), "") << text;
    return steps;
}

std::int32_t keyAt(const std::string& text)
{
    std::int32_t steps = 0;
    EXPECT_EQ(parseTime(text, TimeKind::Duration, steps), "") << text;
    return steps;
}

std::int32_t value(double v) { return static_cast<std::int32_t>(std::lround(v * 1024)); }

class NotationEditTest : public ::testing::Test {
protected:
    SourceEditor editor{"mem.zfp", [](const std::string&, std::string&) -> std::optional<std::string> { return source; }};
    const int out = doc::findItem(editor.compiled().document.graph, "out");

    const doc::Key& key(std::size_t k) const
    {
        return doc::itemTable(editor.compiled().document.graph)[static_cast<std::size_t>(out)]->fields[0].curves[0].keys[k];
    }
    const doc::Clip& clip(std::size_t c) const { return editor.compiled().document.timeline[0].clips[c]; }

    // The source with the line that was `before` now `after`.
    void expectLine(const std::string& before, const std::string& after)
    {
        std::string wanted = source;
        const std::size_t at = wanted.find(before + "\n");
        ASSERT_NE(at, std::string::npos) << before;
        wanted.replace(at, before.size(), after);
        EXPECT_EQ(editor.texts().at("mem.zfp"), wanted);
    }
};

TEST_F(NotationEditTest, AMovedClipKeepsBarsAndBeatsAndItsSection)
{
    editor.setClipTimes(0, 0, clipAt("@11.3"), clipAt("@12.3"));
    expectLine("    clip out from @10.3.0 to @11.3", "    clip out from @11.3 to @12.3");
    EXPECT_EQ(clip(0).start, clipAt("@11.3"));
    EXPECT_EQ(clip(0).end, clipAt("@12.3"));
    editor.undo();
    editor.setClipTimes(0, 1, clipAt("@53"), clipAt("@57.2"));
    expectLine("    clip out from @drop to @drop+4  # the drop", "    clip out from @drop+4 to @drop+8.25  # the drop");
}

TEST_F(NotationEditTest, AClipMovedOffTheBeatsIsWrittenInSeconds)
{
    editor.setClipTimes(0, 0, clipAt("17.5"), clipAt("@11.3") + 1);
    expectLine("    clip out from @10.3.0 to @11.3", "    clip out from 17.5 to 20.161");
    EXPECT_EQ(clip(0).end, clipAt("@11.3") + 1);
}

TEST_F(NotationEditTest, AClipsEdgeThatDoesNotMoveStaysAsWritten)
{
    // Only the end moves: the start keeps its unusual spelling.
    editor.setClipTimes(0, 0, clip(0).start, clipAt("@12"));
    expectLine("    clip out from @10.3.0 to @11.3", "    clip out from @10.3.0 to @12.1");
    editor.undo();
    editor.setClipTimes(0, 0, clipAt("@9.1"), clip(0).end);
    expectLine("    clip out from @10.3.0 to @11.3", "    clip out from @9.1 to @11.3");
}

TEST_F(NotationEditTest, AKeysTimeAndValueMoveApart)
{
    // Sideways: the value's token, digits, spacing and comment stay.
    editor.setKey(out, 0, 0, 0, keyAt("2b"), key(0).value);
    expectLine("      key 3.0b  6.2832   # a turn", "      key 2b  6.2832   # a turn");
    editor.undo();
    // A drag gives the value's step again, not its digits: still the same token.
    editor.setKey(out, 0, 0, 0, keyAt("2b"), value(6.2832));
    expectLine("      key 3.0b  6.2832   # a turn", "      key 2b  6.2832   # a turn");
    editor.undo();
    // Up and down: the time's token stays.
    editor.setKey(out, 0, 0, 0, key(0).time, value(3));
    expectLine("      key 3.0b  6.2832   # a turn", "      key 3.0b  3   # a turn");
    editor.undo();
    editor.setKey(out, 0, 0, 0, keyAt("1b"), value(-0.5));
    expectLine("      key 3.0b  6.2832   # a turn", "      key 1b  -0.5   # a turn");
}

TEST_F(NotationEditTest, AKeyMovedAlongTheBeatsKeepsItsNotation)
{
    editor.setKey(out, 0, 0, 1, keyAt("6b"), key(1).value);
    expectLine("      key 1bar 255", "      key 1.5bar 255");
    EXPECT_EQ(key(1).time, keyAt("6b"));
    editor.undo();
    // Snapped through a clip's clock a step past the beat: that beat, not 2.881.
    editor.setKey(out, 0, 0, 2, keyAt("10b") + 1, key(2).value);
    expectLine("      key 4 0 in smooth", "      key 4.8 0 in smooth");
    EXPECT_EQ(key(2).time, keyAt("10b"));
    editor.undo();
    editor.setKey(out, 0, 0, 1, keyAt("2.9"), key(1).value);
    expectLine("      key 1bar 255", "      key 2.9 255");
}

TEST_F(NotationEditTest, ANewKeyTakesTheNotationOfTheKeyBeforeIt)
{
    editor.addKey(out, 0, 0, keyAt("7b"), value(1));   // after 1bar
    editor.addKey(out, 0, 0, keyAt("1b"), value(2));   // before the first, 3.0b
    editor.addKey(out, 0, 0, keyAt("10b"), value(3));  // after 4
    editor.addKey(out, 0, 0, keyAt("3.5b"), value(4)); // after 3.0b, off the beats
    EXPECT_EQ(editor.texts().at("mem.zfp"), "graph\n"
                                            "  out: FloatOperator\n"
                                            "    value = curve\n"
                                            "      key 1b 2\n"
                                            "      key 3.0b  6.2832   # a turn\n"
                                            "      key 1.68 4\n"
                                            "      key 1bar 255\n"
                                            "      key 1.75bar 1\n"
                                            "      key 4 0 in smooth\n"
                                            "      key 4.8 3\n"
                                            "timeline\n"
                                            "  track\n"
                                            "    clip out from @10.3.0 to @11.3\n"
                                            "    clip out from @drop to @drop+4  # the drop\n");
}

TEST_F(NotationEditTest, AnEditThatChangesNothingWritesNothing)
{
    const std::uint64_t revision = editor.revision();
    editor.setKey(out, 0, 0, 0, key(0).time, key(0).value);
    editor.setClipTimes(0, 1, clip(1).start, clip(1).end);
    EXPECT_EQ(editor.texts().at("mem.zfp"), source);
    EXPECT_EQ(editor.revision(), revision);
    EXPECT_FALSE(editor.undo());
}

} // namespace
} // namespace zf
