// Hand edits written back into the shipped production's source files: each changes only the
// tokens it is about, in the file the node was written in, and the edited files compile to
// the blob of the document with that one change.

#include <gtest/gtest.h>

#include <cmath>

#include "project/text_format/blob_encoder.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/source_editor.h"
#include "graph/type_ids.h"
#include "project/text_format/source_numbers.h"

namespace zf {
namespace {

// Makes edits through SourceEditor and checks three results together: the source text, the
// compiled document and the undo history. The first tests load the shipped project and keep a
// second document, changed by hand in step with the editor, whose encoded blob must equal the
// editor's. The later ones use small in-memory projects whose reader returns a string the test can
// change, which plays the part of a file edited elsewhere. They follow an edit through rereading,
// saving, merging and conflicts, and back through undo.
const std::string mainFile = std::string(ZF_PROJECTS_DIR) + "/zentrofalk.zfp";
const std::string echoFile = std::string(ZF_PROJECTS_DIR) + "/zentrofalk/echo.zfp";

class SourceEditorTest : public ::testing::Test {
protected:
    // The order of these members matters: the two below are initialised from the editor, so it has
    // to be built first. Both are copies, so they keep the state from before the first edit.
    SourceEditor editor{mainFile};
    const std::map<std::string, std::string> original = editor.texts();
    doc::Document expected = editor.compiled().document;

    int item(const std::string& label) const { return doc::findItem(editor.compiled().document.graph, label); }
    // The field's index in its class layout, which is also its index among the node's fields.
    std::size_t field(const std::string& label, const std::string& name) const
    {
        const doc::Node* node = doc::itemTable(editor.compiled().document.graph)[static_cast<std::size_t>(item(label))];
        return static_cast<std::size_t>(OperatorCatalog::standard().layout(node->typeId)->findField(name));
    }
    doc::Field& expectedField(const std::string& label, const std::string& name)
    {
        // The item's index comes from the editor's graph but is used on the expected one. That
        // works because the edits made here add or remove no nodes, so both graphs are numbered
        // alike.
        return doc::itemTable(expected.graph)[static_cast<std::size_t>(item(label))]->fields[field(label, name)];
    }

    // Only `file` changed, and there `before` became `after` once; the blob is the document's.
    void expectEdit(const std::string& file, const std::string& before, const std::string& after)
    {
        for (const auto& [path, text] : editor.texts()) {
            if (path != file) {
                EXPECT_EQ(text, original.at(path)) << path << " changed";
            }
        }
        // The comparison starts from the original text, not from the text before the latest edit.
        // A test with several edits has to pass a stretch that covers all of them so far.
        std::string wanted = original.at(file);
        const std::size_t at = wanted.find(before);
        ASSERT_NE(at, std::string::npos) << before;
        // If the text occurred twice, the replacement could be made at a different place than the
        // editor's.
        ASSERT_EQ(wanted.find(before, at + 1), std::string::npos) << before << " is not one place";
        wanted.replace(at, before.size(), after);
        // Comparing inside EXPECT_TRUE keeps a failure message to the lines around the edit
        // instead of printing two whole files.
        EXPECT_TRUE(editor.texts().at(file) == wanted) << "expected, around the edit:\n"
                                                       << wanted.substr(at, after.size() + 80) << "\nfound:\n"
                                                       << editor.texts().at(file).substr(at, after.size() + 80);
        // The expected blob is encoded from the hand-changed document without going through the
        // text, so an edit that reads well but compiles to something else is caught here.
        EXPECT_EQ(editor.compiled().blob, encodeDocument(expected).bytes);
    }
};

// Numbers are held as fixed-point steps of 1/1024: 20.5 becomes 20992 and -0.125 becomes -128.
// Rounding to the nearest step avoids the loss that truncation would bring.
std::int32_t steps(double v) { return static_cast<std::int32_t>(std::lround(v * 1024)); }

TEST_F(SourceEditorTest, ANumberInAnIncludedFile)
{
    // echoFocus is written in the included file, so the new number has to land there and leave the
    // main file as it was.
    editor.setConstant(item("echoFocus"), field("echoFocus", "focusRange"), {steps(20.5)});
    expectedField("echoFocus", "focusRange").numbers = {steps(20.5)};
    expectEdit(echoFile, "  focusRange = 14\n", "  focusRange = 20.5\n");
}

TEST_F(SourceEditorTest, AVectorAColourAndANamedValue)
{
    const int layer = item("echoTrailLayer");
    editor.setConstant(layer, field("echoTrailLayer", "size"), {steps(0.5), steps(0.75)});
    expectedField("echoTrailLayer", "size").numbers = {steps(0.5), steps(0.75)};
    // The stretch runs from size to tint because the next check needs both edits in it.
    expectEdit(echoFile, "    size = (1, 1)\n    fitWidth = 1\n    tint = #787878ff\n",
               "    size = (0.5, 0.75)\n    fitWidth = 1\n    tint = #787878ff\n");
    // Colour channels are whole numbers from 0 to 255, not 1/1024 steps, and each is written as
    // two hex digits: 0x10, 0x20, 0xa0, 0xff gives #1020a0ff.
    editor.setConstant(layer, field("echoTrailLayer", "tint"), {0x10, 0x20, 0xa0, 0xff});
    expectedField("echoTrailLayer", "tint").numbers = {0x10, 0x20, 0xa0, 0xff};
    expectEdit(echoFile, "    size = (1, 1)\n    fitWidth = 1\n    tint = #787878ff\n",
               "    size = (0.5, 0.75)\n    fitWidth = 1\n    tint = #1020a0ff\n");
    const std::size_t blend = field("echoTrailLayer", "dstColorFactor");
    // A field with named values is set by its number, and the editor writes the name: 0 comes out
    // as "zero".
    constexpr std::int32_t glZero = 0;
    editor.setConstant(layer, blend, {glZero});
    expectedField("echoTrailLayer", "dstColorFactor").numbers = {glZero};
    const std::string changed = editor.texts().at(echoFile);
    EXPECT_NE(changed.find("    tint = #1020a0ff\n    srcColorFactor = one\n    dstColorFactor = zero\n"),
              std::string::npos);
    EXPECT_EQ(editor.compiled().blob, encodeDocument(expected).bytes);
}

TEST_F(SourceEditorTest, AKeyKeepsItsOptions)
{
    // The last four arguments are the curve, the key, the time and the value. Keys count from 0,
    // so key 1 is the one at 38bar; its time goes from bars to plain seconds, and the options
    // after the value stay.
    editor.setKey(item("echoFocus"), field("echoFocus", "focusDistance"), 0, 1, steps(75.5), steps(30));
    doc::Key& key = expectedField("echoFocus", "focusDistance").curves[0].keys[1];
    key.time = steps(75.5);
    key.value = steps(30);
    expectEdit(echoFile, "    key 38bar 24 in smooth out smooth\n", "    key 75.5 30 in smooth out smooth\n");
}

TEST_F(SourceEditorTest, AClipsTimesInTheMainFile)
{
    // Track 0, clip 2. Both ends were written as section names, and both are replaced by seconds.
    editor.setClipTimes(0, 2, steps(46), steps(62));
    expected.timeline[0].clips[2].start = steps(46);
    expected.timeline[0].clips[2].end = steps(62);
    expectEdit(mainFile, "    clip wire from @wire to @echo\n", "    clip wire from 46 to 62\n");
}

TEST_F(SourceEditorTest, AFieldLeftOutGoesWhereItsClassPutsIt)
{
    // A layer's position comes before its size; echoTrailLayer writes size first.
    editor.setConstant(item("echoTrailLayer"), field("echoTrailLayer", "position"), {steps(0.25), steps(-0.125)});
    // The document has an entry for the field even though the source leaves it out, so the
    // expected copy needs nothing more than its numbers.
    expectedField("echoTrailLayer", "position").numbers = {steps(0.25), steps(-0.125)};
    expectEdit(echoFile, "  echoTrailLayer: Layer2D\n    size = (1, 1)\n",
               "  echoTrailLayer: Layer2D\n    position = (0.25, -0.125)\n    size = (1, 1)\n");
}

TEST_F(SourceEditorTest, UndoAndRedoGoBackAndForthThroughEveryEdit)
{
    editor.setConstant(item("echoFocus"), field("echoFocus", "focusRange"), {steps(3)});
    // Declared with auto, this is a copy of the texts and not a reference into the editor, so the
    // later edits cannot change it.
    const auto afterFirst = editor.texts();
    editor.setClipTimes(0, 2, steps(46), steps(62));
    const auto afterSecond = editor.texts();
    EXPECT_TRUE(editor.undo());
    EXPECT_EQ(editor.texts(), afterFirst);
    EXPECT_TRUE(editor.undo());
    EXPECT_EQ(editor.texts(), original);
    // With no step left, undo returns false and changes nothing; redo does the same at the other
    // end of the history.
    EXPECT_FALSE(editor.undo());
    EXPECT_TRUE(editor.redo());
    EXPECT_TRUE(editor.redo());
    EXPECT_EQ(editor.texts(), afterSecond);
    EXPECT_FALSE(editor.redo());
    // A new edit after an undo drops what could have been redone.
    editor.undo();
    // The undo above left one step to redo. This edit starts from that older state, so the step no
    // longer fits and is dropped.
    editor.setConstant(item("echoFocus"), field("echoFocus", "focusRange"), {steps(4)});
    EXPECT_FALSE(editor.redo());
}

TEST_F(SourceEditorTest, SavingWritesTheChangedFilesOnly)
{
    EXPECT_TRUE(editor.unsaved().empty());
    editor.setConstant(item("echoFocus"), field("echoFocus", "focusRange"), {steps(3)});
    EXPECT_EQ(editor.unsaved(), std::vector<std::string>{echoFile});
    std::map<std::string, std::string> written;
    // The writer passed in stores the text in a map, so the test does not change the shipped files
    // on disk.
    EXPECT_EQ(editor.save([&](const std::string& path, const std::string& text) { written[path] = text; }).written,
              std::vector<std::string>{echoFile});
    EXPECT_EQ(written.at(echoFile), editor.texts().at(echoFile));
    EXPECT_TRUE(editor.unsaved().empty());
    editor.undo();
    // Saving does not clear the undo history. Undoing past the save makes the text differ from
    // what was saved, so the file counts as unsaved again.
    EXPECT_EQ(editor.unsaved(), std::vector<std::string>{echoFile});
}

// Keys added where their time puts them (before the first, between, after the last), one
// taken out, and two keys' shapes written: the bytes and the compiled blob both as expected.
TEST_F(SourceEditorTest, KeysAddedRemovedAndShaped)
{
    const int focus = item("echoFocus");
    const std::size_t distance = field("echoFocus", "focusDistance");
    // A reference into the expected document: the inserts and erases below change the very keys
    // that expectEdit will encode.
    std::vector<doc::Key>& keys = expectedField("echoFocus", "focusDistance").curves[0].keys;
    // The other members keep their defaults, as an added key has no shape; that is why the new
    // lines below carry no options.
    const auto key = [](double time, double value) {
        doc::Key k;
        k.time = steps(time);
        k.value = steps(value);
        return k;
    };
    // The curve as it stands in the original file. Both checks below replace this same stretch,
    // since expectEdit starts from the original each time.
    const std::string written = "  focusDistance = curve\n"
                                "    key 32bar 6\n"
                                "    key 38bar 24 in smooth out smooth\n"
                                "    key 40bar 12 in smooth out smooth\n";

    editor.addKey(focus, distance, 0, steps(65), steps(18)); // 32bar is 59.52 s, 38bar 71.04 s
    keys.insert(keys.begin() + 1, key(65, 18));
    editor.addKey(focus, distance, 0, steps(80.5), steps(2));
    keys.push_back(key(80.5, 2));
    // This key goes before the first one and moves the others up by one, so the keys are now 10,
    // 32bar, 65, 38bar, 40bar and 80.5.
    editor.addKey(focus, distance, 0, steps(10), steps(1));
    keys.insert(keys.begin(), key(10, 1));
    expectEdit(echoFile, written,
               "  focusDistance = curve\n"
               "    key 10 1\n"
               "    key 32bar 6\n"
               "    key 65 18\n"
               "    key 38bar 24 in smooth out smooth\n"
               "    key 40bar 12 in smooth out smooth\n"
               "    key 80.5 2\n");

    // Index 2 is the key at 65 added above; after it is gone, 38bar takes index 2.
    editor.removeKey(focus, distance, 0, 2);
    keys.erase(keys.begin() + 2);
    // Kind 1 is written as "smooth" and kind 2 as "hold". The time and value of this key stay at
    // their defaults and must not reach the curve: setKeyShape takes the shape alone, so 32bar
    // keeps its time and its value 6.
    doc::Key shaped;
    shaped.inKind = 1;
    shaped.outKind = 2;
    shaped.tension = steps(0.5);
    editor.setKeyShape(focus, distance, 0, 1, shaped);
    keys[1].inKind = 1;
    keys[1].outKind = 2;
    keys[1].tension = steps(0.5);
    // A default shape takes the options off the line, so 38bar loses its "in smooth out smooth".
    editor.setKeyShape(focus, distance, 0, 2, doc::Key{});
    keys[2].inKind = keys[2].outKind = 0;
    expectEdit(echoFile, written,
               "  focusDistance = curve\n"
               "    key 10 1\n"
               "    key 32bar 6 in smooth out hold tension 0.5\n"
               "    key 38bar 24\n"
               "    key 40bar 12 in smooth out smooth\n"
               "    key 80.5 2\n");

    // Back to the file as it was, one step at a time.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(editor.undo());
    // Three keys added, one removed and two shaped make the six steps undone above.
    EXPECT_EQ(editor.texts(), original);
}

TEST_F(SourceEditorTest, WhatCannotBeEditedSoIsRefusedAndNothingChanges)
{
    // A curve has no constant to set, and further down a constant has no curve to take a key.
    EXPECT_THROW(editor.setConstant(item("echoFocus"), field("echoFocus", "focusDistance"), {0}), std::invalid_argument);
    EXPECT_THROW(editor.setConstant(0, 0, {0}), std::invalid_argument);
    EXPECT_THROW(editor.setKey(item("echoFocus"), field("echoFocus", "focusDistance"), 0, 99, 0, 0), std::invalid_argument);
    EXPECT_THROW(editor.setClipTimes(0, 999, 0, 1), std::invalid_argument);
    // The curve has three keys, so index 3 is the first one past the end.
    EXPECT_THROW(editor.removeKey(item("echoFocus"), field("echoFocus", "focusDistance"), 0, 3), std::invalid_argument);
    EXPECT_THROW(editor.addKey(item("echoFocus"), field("echoFocus", "focusRange"), 0, 0, 0), std::invalid_argument);
    EXPECT_EQ(editor.texts(), original);
    // An empty history shows that a refused call leaves no step behind.
    EXPECT_FALSE(editor.undo());
}

} // namespace
} // namespace zf

namespace zf {
namespace {

// The file changed on disk while two edits were unsaved. Where every edit still finds its
// lines they are all kept, compiled with the new text; where one does not, nothing is read and
// the file waits for the author's choice, so no edit is given up unasked.
TEST(SourceEditor, ReadingAChangedFileKeepsEveryEditOrReadsNothing)
{
    std::string disk = "graph\n"
                       "  out: FloatOperator\n"
                       "    value = 2\n"
                       "  layer: Layer2D\n"
                       "    angle = 10\n";
    // The lambda holds the string by reference, so assigning to disk later acts as a change made
    // to the file by another program.
    const SourceReader read = [&](const std::string&, std::string&) -> std::optional<std::string> { return disk; };
    SourceEditor editor("mem.zfp", read);
    const int out = doc::findItem(editor.compiled().document.graph, "out");
    const int layer = doc::findItem(editor.compiled().document.graph, "layer");
    const ClassLayout* layout = OperatorCatalog::standard().layout(int(TypeId::Layer2D));
    const auto angle = static_cast<std::size_t>(layout->findField("angle"));
    editor.setConstant(out, 0, {3 * 1024});
    editor.setConstant(layer, angle, {20 * 1024});
    // Both edits are in this text, value = 3 and angle = 20. It is what must survive the failed
    // reread and come back after the undo.
    const std::string ours = editor.texts().at("mem.zfp");

    // On disk: a node added at the top, the layer's angle changed by hand.
    disk = "graph\n"
           "  speed: FloatOperator\n"
           "    value = 1\n"
           "  out: FloatOperator\n"
           "    value = 2\n"
           "  layer: Layer2D\n"
           "    angle = 15\n";
    const SourceEditor::Reread touched = editor.reread();
    // One of the two edits finds its line changed: angle went from 10 to 15 on disk and from 10 to
    // 20 here. The edit of out could still be placed, but the reread takes all or nothing.
    ASSERT_EQ(touched.lost.size(), 1u);
    EXPECT_EQ(touched.lost[0], "mem.zfp line 5: angle = 10 -> angle = 20");
    EXPECT_EQ(touched.conflicts.at("mem.zfp"), disk);
    EXPECT_EQ(editor.texts().at("mem.zfp"), ours) << "nothing read";
    EXPECT_EQ(editor.diskConflicts().size(), 1u);
    // Taking the disk's text gives up both edits as a single undo step, so the one undo below
    // brings both back.
    editor.takeDiskText();
    EXPECT_EQ(editor.texts().at("mem.zfp"), disk);
    EXPECT_TRUE(editor.undo()) << "the edits come back";
    EXPECT_EQ(editor.texts().at("mem.zfp"), ours);

    // Only a node added at the top: both edits are kept, on their lines.
    disk = "graph\n  out: FloatOperator\n    value = 2\n  layer: Layer2D\n    angle = 10\n";
    SourceEditor editing("mem.zfp", read);
    // The indices found with the first editor still fit, because this one was opened on the same
    // starting text.
    editing.setConstant(out, 0, {3 * 1024});
    editing.setConstant(layer, angle, {20 * 1024});
    disk = "graph\n"
           "  speed: FloatOperator\n"
           "    value = 1\n"
           "  out: FloatOperator\n"
           "    value = 2\n"
           "  layer: Layer2D\n"
           "    angle = 10\n";
    const SourceEditor::Reread placed = editing.reread();
    EXPECT_EQ(placed.kept, 2);
    EXPECT_TRUE(placed.lost.empty());
    EXPECT_EQ(editing.texts().at("mem.zfp"), "graph\n"
                                             "  speed: FloatOperator\n"
                                             "    value = 1\n"
                                             "  out: FloatOperator\n"
                                             "    value = 3\n"
                                             "  layer: Layer2D\n"
                                             "    angle = 20\n");
    // Looked up again by label, since a node added at the top can shift the indices found earlier.
    const doc::Node& kept = *doc::itemTable(editing.compiled().document.graph)[static_cast<std::size_t>(
        doc::findItem(editing.compiled().document.graph, "out"))];
    EXPECT_EQ(kept.fields[0].numbers, std::vector<std::int32_t>{3 * 1024}) << "the compile has the kept edit";
    EXPECT_EQ(placed.undoDropped, 0);
}

// A change on disk apart from the edits (a comment, a field elsewhere) keeps the undo history:
// each step still undoes its edit in the file as it is now.
TEST(SourceEditor, UndoHistoryIsCarriedOverAChangeOnDisk)
{
    std::string disk = "graph\n"
                       "  out: FloatOperator\n"
                       "    value = 2\n"
                       "  other: FloatOperator\n"
                       "    value = 5\n";
    const SourceReader read = [&](const std::string&, std::string&) -> std::optional<std::string> { return disk; };
    SourceEditor editor("mem.zfp", read);
    const int out = doc::findItem(editor.compiled().document.graph, "out");
    editor.setConstant(out, 0, {3 * 1024});
    // A second edit of the same number, so the history holds 2 to 3 and then 3 to 4.
    editor.setConstant(out, 0, {4 * 1024});
    // The writer puts the saved text into disk, so the editor and the file agree before the change
    // from outside.
    editor.save([&](const std::string&, const std::string& text) { disk = text; });
    disk = "# tuned by hand\n" + disk;
    // "value = 5" is 9 characters long, and its replacement is just as long. The comment added
    // above moves every line down by one, so undo steps tied to old line numbers would hit the
    // wrong lines.
    disk.replace(disk.find("value = 5"), 9, "value = 6");
    const SourceEditor::Reread reread = editor.reread();
    EXPECT_EQ(reread.undoDropped, 0);
    // Goes from 4 back to 3 in the new text, keeping the comment and the 6 that came from the
    // disk.
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.texts().at("mem.zfp"), "# tuned by hand\n"
                                            "graph\n"
                                            "  out: FloatOperator\n"
                                            "    value = 3\n"
                                            "  other: FloatOperator\n"
                                            "    value = 6\n");
    ASSERT_TRUE(editor.undo());
    EXPECT_NE(editor.texts().at("mem.zfp").find("    value = 2\n"), std::string::npos);
    // The two edits were the whole history: the change read from disk is not a step of its own and
    // cannot be undone.
    EXPECT_FALSE(editor.undo());
    EXPECT_TRUE(editor.redo());
    EXPECT_NE(editor.texts().at("mem.zfp").find("    value = 3\n"), std::string::npos);
}

TEST(SourceEditor, AFieldAfterACurveGoesPastItsKeysWithItsOwnIndentation)
{
    // Indents of three, six and nine spaces, so a new line has to copy the depth of its
    // neighbours; a fixed width of two or four would show up in the text.
    const std::string source = "graph\n"
                               "   out: FloatOperator\n"
                               "      value = curve   # a ramp\n"
                               "         key 0 0\n"
                               "         key 1 10\n"
                               "   layer: Layer2D\n"
                               "      angle = link out\n";
    const SourceReader read = [&](const std::string& path, std::string& error) -> std::optional<std::string> {
        if (path == "mem.zfp")
            return source;
        error = "none";
        return std::nullopt;
    };
    SourceEditor editor("mem.zfp", read);
    const int layer = doc::findItem(editor.compiled().document.graph, "layer");
    const ClassLayout* layout = OperatorCatalog::standard().layout(int(TypeId::Layer2D));
    // size comes after position and pivot, before angle: on its own line above angle.
    editor.setConstant(layer, static_cast<std::size_t>(layout->findField("size")), {512, 256});
    // 512 and 256 steps are 0.5 and 0.25. The new line belongs to layer and must not be taken for
    // one of the curve's keys just above.
    EXPECT_EQ(editor.texts().at("mem.zfp"), "graph\n"
                                            "   out: FloatOperator\n"
                                            "      value = curve   # a ramp\n"
                                            "         key 0 0\n"
                                            "         key 1 10\n"
                                            "   layer: Layer2D\n"
                                            "      size = (0.5, 0.25)\n"
                                            "      angle = link out\n");
    // The float's own value after its curve: a curve is not a number to set.
    const int out = doc::findItem(editor.compiled().document.graph, "out");
    EXPECT_THROW(editor.setConstant(out, 0, {0}), std::invalid_argument);
    // The last key of a curve stays: without one it would be no curve.
    editor.removeKey(out, 0, 0, 1);
    EXPECT_THROW(editor.removeKey(out, 0, 0, 0), std::invalid_argument);
    // Undoes the removal of key 1; the refused removal after it added no step that would come
    // first.
    EXPECT_TRUE(editor.undo());
    // tint comes after angle: past the last field, at the end of the file.
    editor.setConstant(layer, static_cast<std::size_t>(layout->findField("tint")), {1, 2, 3, 4});
    // The new field becomes the last line of the file, with channels 1 to 4 padded to two digits
    // each.
    EXPECT_TRUE(editor.texts().at("mem.zfp").ends_with("      angle = link out\n      tint = #01020304\n"))
        << editor.texts().at("mem.zfp");
}

// A save looks at the disk first: a change made there meanwhile (by a text editor) is never
// written over. Where it lies apart from the unsaved edits they are merged into it; where it
// touches them, or the merge would not compile, nothing is written until the author chooses.
class SaveAgainstDiskTest : public ::testing::Test {
protected:
    const std::string original = "graph\n"
                                 "  out: FloatOperator\n"
                                 "    value = 2\n"
                                 "  layer: Layer2D\n"
                                 "    angle = 10\n";
    // Declared before the editor because the editor's reader returns this string while the editor
    // is being built; the other way round it would read a string that does not exist yet.
    std::string disk = original;
    std::map<std::string, std::string> written;
    SourceEditor editor{"mem.zfp", [this](const std::string&, std::string&) -> std::optional<std::string> { return disk; }};
    // Records what was written and also updates the disk, so a later look at the file finds the
    // saved text and no change from outside.
    const SourceEditor::Writer write = [this](const std::string& path, const std::string& text) {
        written[path] = text;
        disk = text;
    };

    void editOut(int value) { editor.setConstant(doc::findItem(editor.compiled().document.graph, "out"), 0, {value * 1024}); }
};

TEST_F(SaveAgainstDiskTest, AChangeOnDiskApartFromTheEditsIsMergedAndWritten)
{
    editOut(3);
    disk = "# tuned by hand\n" + original;
    const std::string typedAngle = "    angle = 15\n";
    // Both lines have the same length, so the size of the new one also measures the old one.
    disk.replace(disk.find("    angle = 10\n"), typedAngle.size(), typedAngle);
    const SourceEditor::Saved saved = editor.save(write);
    EXPECT_EQ(saved.written, std::vector<std::string>{"mem.zfp"});
    EXPECT_EQ(saved.merged, std::vector<std::string>{"mem.zfp"});
    EXPECT_TRUE(saved.conflicts.empty());
    EXPECT_EQ(written.at("mem.zfp"), "# tuned by hand\n"
                                     "graph\n"
                                     "  out: FloatOperator\n"
                                     "    value = 3\n"
                                     "  layer: Layer2D\n"
                                     "    angle = 15\n");
    EXPECT_TRUE(editor.unsaved().empty());
}

TEST_F(SaveAgainstDiskTest, AChangeWhereTheEditsAreIsNotWrittenOverUntilTheAuthorChooses)
{
    editOut(3);
    disk = original;
    disk.replace(disk.find("value = 2"), 9, "value = 9");
    const std::string theirs = disk;
    const SourceEditor::Saved saved = editor.save(write);
    EXPECT_TRUE(saved.written.empty());
    ASSERT_EQ(saved.conflicts.size(), 1u);
    // The conflict names the line and the edit that could not be placed: from 2, the text both
    // sides started from, to 3, the editor's value. The disk's 9 is not in the message.
    EXPECT_EQ(saved.conflicts[0], "mem.zfp line 3: value = 2 -> value = 3");
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(editor.diskConflicts().size(), 1u);

    // Taking the disk's text: the edit is gone, and an undo brings it back.
    editor.takeDiskText();
    EXPECT_EQ(editor.texts().at("mem.zfp"), theirs);
    // The editor's text now equals the disk's, so there is nothing to save and no conflict left.
    EXPECT_TRUE(editor.unsaved().empty());
    EXPECT_TRUE(editor.diskConflicts().empty());
    ASSERT_TRUE(editor.undo());
    EXPECT_NE(editor.texts().at("mem.zfp").find("value = 3"), std::string::npos);
}

TEST_F(SaveAgainstDiskTest, OverwritingTheDiskCanBeUndone)
{
    editOut(3);
    disk = original;
    disk.replace(disk.find("value = 2"), 9, "value = 9");
    const std::string theirs = disk;
    // This save writes nothing; it finds the conflict that overwriteDisk then settles in favour of
    // the editor's text.
    editor.save(write);
    EXPECT_EQ(editor.overwriteDisk(write), std::vector<std::string>{"mem.zfp"});
    EXPECT_NE(written.at("mem.zfp").find("value = 3"), std::string::npos);
    // The disk's text was not in the editor before. Overwriting puts it into the history, so that
    // one undo can bring it back.
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.texts().at("mem.zfp"), theirs) << "the disk's text is back, unsaved";
    EXPECT_EQ(editor.unsaved(), std::vector<std::string>{"mem.zfp"});
}

TEST_F(SaveAgainstDiskTest, ADiskTextThatDoesNotCompileIsNeitherMergedNorWrittenOver)
{
    editOut(3);
    disk = original + "  broken: NoSuchClass\n";
    const SourceEditor::Saved saved = editor.save(write);
    EXPECT_TRUE(written.empty());
    ASSERT_EQ(saved.conflicts.size(), 1u);
    EXPECT_NE(saved.conflicts[0].find("does not compile"), std::string::npos) << saved.conflicts[0];
    EXPECT_THROW(editor.takeDiskText(), CompileError);
    EXPECT_NE(editor.texts().at("mem.zfp").find("value = 3"), std::string::npos) << "nothing changed";
    // The failed attempt to take the disk's text leaves the conflict standing, so the choice is
    // still open.
    EXPECT_EQ(editor.diskConflicts().size(), 1u);
}

} // namespace
} // namespace zf
