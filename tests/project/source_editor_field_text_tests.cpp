// A field's value edited as the text after its `=`: how an expression is shown and changed.

#include <gtest/gtest.h>

#include "project/text_format/source_editor.h"

namespace zf {
namespace {

// Edits a field through the text of its expression and checks both the source text and the
// compiled document afterwards. The project lives in memory, and its nodes show the forms a value
// can take: a number, an expression, a bare name, a curve, a link, a sync track and no value at
// all. An accepted edit rewrites the text, compiles it and adds one undo step; a refused one must
// leave the text and the history alone.
const std::string source = "graph\n"
                           "  kick: FloatOperator\n"
                           "    value = 0.5\n"
                           "  pulse: FloatOperator\n"
                           "    value = 0.5 + 0.2 * kick   # on the kick\n"
                           "  same: FloatOperator\n"
                           "    value = kick\n"
                           "  fixed: FloatOperator\n"
                           "    value = 2\n"
                           "  ramp: FloatOperator\n"
                           "    value = curve\n"
                           "      key 0 0\n"
                           "  follow: FloatOperator\n"
                           "    value = link kick\n"
                           "  quiet: FloatOperator\n"
                           "  synced: FloatOperator\n"
                           "    value = sync \"glow\"\n"
                           "timeline\n"
                           "  track\n"
                           "    clip pulse from 0 to 10\n";

class FieldTextTest : public ::testing::Test {
protected:
    // The sync track has no saved file: it holds 0.
    SourceEditor editor{"mem.zfp", [](const std::string& path, std::string& error) -> std::optional<std::string> {
                            // The reader serves the one project file. Any other path fails with an
                            // error text, and the project still has to compile, because the track
                            // that "synced" names is looked for and not found.
                            if (path == "mem.zfp")
                                return source;
                            error = "no such file";
                            return std::nullopt;
                        }};

    // Looked up by label in the latest compile, so the tests hold no index across edits.
    int item(const std::string& label) const { return doc::findItem(editor.compiled().document.graph, label); }
    const doc::Field& value(const std::string& label) const
    {
        return doc::itemTable(editor.compiled().document.graph)[static_cast<std::size_t>(item(label))]->fields[0];
    }
    const std::string& text() const { return editor.texts().at("mem.zfp"); }
};

TEST_F(FieldTextTest, AnExpressionIsShownAsWrittenAndNothingElseIs)
{
    // The comment and the spaces before it are not part of the expression.
    EXPECT_EQ(editor.expressionText(item("pulse"), 0), "0.5 + 0.2 * kick");
    EXPECT_EQ(editor.expressionText(item("same"), 0), "kick");
    for (const char* label : {"fixed", "ramp", "follow", "quiet", "synced"})
        EXPECT_EQ(editor.expressionText(item(label), 0), std::nullopt) << label;
    // No expression and no such field are told apart: the first gives nullopt, while a field index
    // past the end, or item 0, throws.
    EXPECT_THROW(editor.expressionText(item("pulse"), 7), std::invalid_argument);
    EXPECT_THROW(editor.expressionText(0, 0), std::invalid_argument);
}

TEST_F(FieldTextTest, NewTextIsCompiledAndCanBeUndone)
{
    // The spaces around the new text are trimmed, and the gap and comment after the old value stay
    // where they were.
    editor.setFieldText(item("pulse"), 0, " max(kick, 0.1) ");
    EXPECT_NE(text().find("    value = max(kick, 0.1)   # on the kick\n"), std::string::npos) << text();
    EXPECT_EQ(editor.expressionText(item("pulse"), 0), "max(kick, 0.1)");
    EXPECT_EQ(value("pulse").mode, ModeLinked);

    // A number becomes an expression; a field left out is written with its text.
    editor.setFieldText(item("fixed"), 0, "kick * 2");
    EXPECT_NE(text().find("  fixed: FloatOperator\n    value = kick * 2\n"), std::string::npos) << text();
    editor.setFieldText(item("quiet"), 0, "kick / 2");
    EXPECT_NE(text().find("  quiet: FloatOperator\n    value = kick / 2\n"), std::string::npos) << text();
    EXPECT_EQ(value("quiet").mode, ModeLinked);

    // Three edits, three steps: going back through them also takes out the line that was written
    // for "quiet".
    EXPECT_TRUE(editor.undo());
    EXPECT_TRUE(editor.undo());
    EXPECT_TRUE(editor.undo());
    EXPECT_EQ(text(), source);
}

TEST_F(FieldTextTest, TextThatDoesNotCompileIsRefusedAndNothingChanges)
{
    // An unfinished sum, a division by a node (where kick / 2 above was accepted), an unknown name
    // and empty text. Empty text does not mean "remove the field".
    for (const char* bad : {"0.5 +", "kick / follow", "nobody * 2", ""})
        EXPECT_THROW(editor.setFieldText(item("pulse"), 0, bad), CompileError) << bad;
    // A line break would let the value add lines of its own, here a whole node, so it is refused
    // with a different exception than text that fails to compile.
    EXPECT_THROW(editor.setFieldText(item("pulse"), 0, "kick\n  extra: FloatOperator"), std::invalid_argument);
    // A curve's value is its keys, on the lines under it.
    EXPECT_THROW(editor.setFieldText(item("ramp"), 0, "kick"), std::invalid_argument);
    // The same text again is no edit.
    editor.setFieldText(item("pulse"), 0, "0.5 + 0.2 * kick");
    EXPECT_EQ(text(), source);
    // Nothing to undo shows that neither the refused edits nor the unchanged one left a step
    // behind.
    EXPECT_FALSE(editor.undo());
}

} // namespace
} // namespace zf
