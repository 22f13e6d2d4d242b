// Structural edits on the production's own files: each changes exactly the lines it is about,
// in the file the node is written in, and the edited files compile to the blob of the graph
// with that change made to the document directly.

#include <gtest/gtest.h>

#include <algorithm>

#include "project/text_format/blob_encoder.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/graph_edits.h"
#include "project/text_format/node_labels.h"
#include "project/text_format/project_warnings.h"
#include "project/text_format/source_editor.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/tempo_map.h"
#include "project/text_format/time_notation.h"

namespace zf {
namespace {

// This path is both the file that is opened and the key of the main file in the editor's texts, so
// lookups with `texts().at(production)` need exactly this spelling.
const std::string production = std::string(ZF_PROJECTS_DIR) + "/zentrofalk.zfp";
std::string part(const std::string& name) { return std::string(ZF_PROJECTS_DIR) + "/zentrofalk/" + name; }

// The production, read and compiled once; the tests only read it.
const SourceEditor& productionEditor()
{
    // Built on the first call and shared by the tests that follow in the same process. It is
    // const, so a test cannot apply an edit to it and spoil the next one.
    static const SourceEditor editor(production);
    return editor;
}

// The lines an edit took out of a file ("-old") and put in ("+new"), in file order: a diff by
// the longest common subsequence of lines.
std::vector<std::string> changedLines(const std::string& before, const std::string& after)
{
    const std::vector<std::string> a = splitLines(before), b = splitLines(after);
    // common[i][j] is the length of the longest common subsequence of a from line i on and b from
    // line j on. The extra row and column stay 0 and stand for an exhausted side.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    // Filled from the end, since a cell needs the ones below and to the right of it. Decrementing
    // inside the condition keeps the unsigned index from wrapping below 0.
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::string> out;
    std::size_t i = 0, j = 0;
    // Walks forward through the table: equal lines are skipped, otherwise the step that keeps the
    // longer common rest is taken. A tie goes to the removal, so {x, y} against {x, z} gives "-y",
    // then "+z". The end-of-list tests come first in the condition because they guard the table
    // reads after them.
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (j == b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
            out.push_back("-" + a[i++]);
        } else {
            out.push_back("+" + b[j++]);
        }
    }
    return out;
}

// Builds the node that a source line with only a class name should compile to: its fields hold the
// fallbacks of the class layout. `className` must be a class that findType knows.
doc::Node defaultNode(const char* className)
{
    const TypeInfo* type = findType(className);
    const ClassLayout& layout = *OperatorCatalog::standard().layout(type->id);
    doc::Node n;
    n.typeId = type->id;
    for (const LayoutField& entry : layout.fields) {
        doc::Field f;
        // String and pixel fields get no numbers, but they are still pushed below, so a field's
        // index in the node stays its index in the layout.
        if (entry.kind != BlobField::String && entry.kind != BlobField::Pixels)
            f.numbers = entry.fallback;
        n.fields.push_back(f);
    }
    return n;
}

// Turns a duration such as "2bar" into time steps. parseTime returns an empty text on success and
// a message otherwise, which the expectation then shows.
std::int32_t beats(const std::string& text)
{
    std::int32_t steps = 0;
    EXPECT_EQ(parseTime(text, TimeKind::Duration, steps), "") << text;
    return steps;
}

// As beats, but for a point on the timeline as clips write it, such as "@2". Points count from 1:
// in the small project below a clip that starts at step 0 is written "@1".
std::int32_t point(const std::string& text)
{
    std::int32_t steps = 0;
    EXPECT_EQ(parseClipTime(text, steps), "") << text;
    return steps;
}

// Tests follow one pattern: ask `edits` for a change, make the same change by hand in `document`,
// and compare the two as blobs. `edits` returns new texts and leaves the editor as it was, so
// several changes in one test start from the same production.
class GraphEditsOnProduction : public ::testing::Test {
protected:
    const SourceEditor& editor = productionEditor();
    // Declared after `editor`, since members are initialised in order of declaration and both this
    // and `document` read from it.
    GraphEdits edits{editor.compiled(), editor.texts(), editor.files().front(), builtinTempoMap()};
    // A copy of its own for the test to change; gtest builds a new fixture for each test, so
    // changes here do not reach the next one.
    doc::Document document = editor.compiled().document;

    int item(const std::string& label) const
    {
        // Looks in the compiled graph and not in `document`, so the number stays the one
        // GraphEdits works with even after the test has changed its copy. 0 means there is no such
        // label.
        const int found = doc::findItem(editor.compiled().document.graph, label);
        EXPECT_NE(found, 0) << label;
        return found;
    }
    // The number comes from the unedited graph but indexes the table of the changed `document`.
    // Fetch a node before inserting or erasing anything ahead of it, or the number points at a
    // different node.
    doc::Node& node(const std::string& label) { return *doc::itemTable(document.graph)[static_cast<std::size_t>(item(label))]; }

    // Only `file` changed, by exactly `lines`.
    void expectChange(const StructureChange& change, const std::string& file, const std::vector<std::string>& lines)
    {
        // A failed ASSERT leaves only this helper and not the test that called it; it keeps the
        // lines below from reading the first entry of an empty map.
        ASSERT_EQ(change.texts.size(), 1u) << (change.texts.empty() ? "nothing changed" : change.texts.begin()->first);
        ASSERT_EQ(change.texts.begin()->first, file);
        EXPECT_EQ(changedLines(editor.texts().at(file), change.texts.begin()->second), lines);
    }

    // The edited files compile to the blob of `document` as the test changed it.
    void expectBlobOfDocument(const StructureChange& change)
    {
        // Lays the edited texts over the disk: a file in the change is read from there, the others
        // come from the project directory. A change that forgot a file therefore compiles against
        // its old text and shows up as an error or a different blob.
        const SourceReader read = [&](const std::string& path, std::string& error) -> std::optional<std::string> {
            if (const auto it = change.texts.find(path); it != change.texts.end())
                return it->second;
            return fileSystemReader()(path, error);
        };
        // The main text is handed to the compiler directly and does not go through `read`, so an
        // edit of the main file has to be picked out here.
        const std::string& main = change.texts.count(production) ? change.texts.at(production) : editor.texts().at(production);
        std::vector<std::uint8_t> compiled;
        try {
            compiled = compileProject(main, production, read).blob;
        } catch (const CompileError& e) {
            FAIL() << e.what();
        }
        Diagnostics problems;
        // Tests name the ends of new links by label only, so the labels are resolved after their
        // change and before encoding. A label that no longer exists ends up in `problems`.
        resolveLabels(document, problems);
        ASSERT_TRUE(problems.empty()) << problems.front().message;
        EXPECT_TRUE(compiled == encodeDocument(document).bytes);
    }
};

// The new line names only a class, without label or fields, so its blob must equal that of a node
// with default fields at the same place among the children.
TEST_F(GraphEditsOnProduction, AnInputIsWrittenBeforeTheChildWhosePlaceItTakes)
{
    const StructureChange change = edits.addInput(item("intro"), 2, findType("Layer2D")->id);
    expectChange(change, part("intro.zfp"), {"+  Layer2D"});
    // Before introTitle, the third child.
    EXPECT_NE(change.texts.begin()->second.find("  Layer2D\n  introTitle: Layer2D"), std::string::npos);
    // Position 2 counts from 0, so the node goes in front of the third child, both in the call
    // above and here.
    auto& children = node("intro").children;
    children.insert(children.begin() + 2, defaultNode("Layer2D"));
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, ARootIsWrittenAfterTheTreeOfTheNodeNearItWithAFreeLabel)
{
    // The item given is not the root itself but one two numbers further on, inside its tree: the
    // new root has to go behind the whole tree and not split it.
    const StructureChange change = edits.addRoot(findType("Sub")->id, item("introRayGlow") + 2);
    ASSERT_EQ(change.texts.size(), 1u);
    // A blank line and `sub: Sub`; the label is made from the class name.
    EXPECT_EQ(changedLines(editor.texts().at(part("intro.zfp")), change.texts.at(part("intro.zfp"))).size(), 2u);
    EXPECT_NE(change.texts.at(part("intro.zfp")).find("      value = -1.4\n\nsub: Sub\n\nintro: RenderMerge\n"), std::string::npos);
    auto& roots = document.graph.roots;
    const auto after = std::find_if(roots.begin(), roots.end(), [](const doc::Node& n) { return n.label == "introRayGlow"; });
    doc::Node sub = defaultNode("Sub");
    sub.label = "sub";
    roots.insert(after + 1, sub);
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, ARenameReachesEveryLineThatNamesTheNodeAndChangesNoByteOfTheBlob)
{
    const StructureChange change = edits.rename(item("introRayGlow"), "introGlow");
    expectChange(change, part("intro.zfp"),
                 {"-introRayGlow: Sub", "+introGlow: Sub", "-      glowFactor = link introRayGlow",
                  "+      glowFactor = link introGlow"});
    // `document` is left untouched here: the edited files have to compile to the original bytes,
    // which holds because labels are not part of the blob.
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, ARenameFollowsLinksClipsAndBindingsInOtherFiles)
{
    const StructureChange change = edits.rename(item("introName"), "introWord");
    // Two files: the one that declares introName and the one that lists the links.
    ASSERT_EQ(change.texts.size(), 2u);
    EXPECT_EQ(changedLines(editor.texts().at(part("links.zfp")), change.texts.at(part("links.zfp"))),
              (std::vector<std::string>{"-introName -> introRays at 0", "+introWord -> introRays at 0"}));
    // Starts again from the unedited production, so the first rename is not in these texts.
    const StructureChange clip = edits.rename(item("intro"), "opening");
    EXPECT_EQ(changedLines(editor.texts().at(production), clip.texts.at(production)),
              (std::vector<std::string>{"-    clip intro from @intro to @foundry", "+    clip opening from @intro to @foundry"}));
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, ChildrenChangePlacesWithTheLinesUnderThem)
{
    // Takes the child at index 1 to index 0. The node has two children, so this equals the swap
    // done on the document below.
    const StructureChange change = edits.moveChild(item("introName"), 1, 0);
    const std::vector<std::string> lines = changedLines(editor.texts().at(part("intro.zfp")), change.texts.at(part("intro.zfp")));
    // The RenderTarget's seven lines move below the layer's block: a diff shows them leaving
    // and coming back.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == '-'; }), 7);
    EXPECT_EQ(lines.front(), "-  RenderTarget");
    EXPECT_EQ(lines.back(), "+    clearColor = #00000000");
    auto& children = node("introName").children;
    std::swap(children[0], children[1]);
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, AWireBetweenNamedNodesIsALinkLineAfterTheLastLink)
{
    const StructureChange change = edits.connect(item("introName"), item("intro"), 3);
    // The old text of the links file; its length marks where the appended line has to begin.
    const std::string links = editor.texts().at(part("links.zfp"));
    expectChange(change, part("links.zfp"), {"+introName -> intro at 3"});
    EXPECT_EQ(change.texts.begin()->second.substr(links.size() - 0), "introName -> intro at 3\n");
    // Only labels and position are filled in; expectBlobOfDocument resolves them to nodes.
    doc::Link link;
    link.source.label = "introName";
    link.target.label = "intro";
    link.position = 3;
    document.graph.links.push_back(link);
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, AChildUnwiredBecomesARootAfterItsTree)
{
    const int layer = item("introNameLayer");
    // The index of a slot is what disconnect expects, so the test first makes sure that slot 1
    // really holds the layer.
    const std::vector<InputSlot> inputs = edits.inputsOf(item("introName"));
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1].item, layer);
    const StructureChange change = edits.disconnect(item("introName"), 1);
    const std::vector<std::string> lines = changedLines(editor.texts().at(part("intro.zfp")), change.texts.at(part("intro.zfp")));
    // The label line leaves with an indent of two and comes back without one. The lines below it
    // shift by the same two columns, as `red = curve` shows.
    EXPECT_EQ(lines.front(), "-  introNameLayer: Layer2D");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "+introNameLayer: Layer2D"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "+    red = curve"), lines.end());
    // Copied before the erase, which would destroy the child, and while the item number still fits
    // the document.
    doc::Node moved = node("introNameLayer");
    auto& children = node("introName").children;
    children.erase(children.begin() + 1);
    auto& roots = document.graph.roots;
    const auto after = std::find_if(roots.begin(), roots.end(), [](const doc::Node& n) { return n.label == "introName"; });
    roots.insert(after + 1, moved);
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, AConstantGivenAKeyBecomesACurveInBars)
{
    // Items are numbered with a parent before its children, so the number after introDust is its
    // first child, the same node as children[0] below.
    const int camera = item("introDust") + 1;
    const auto fieldOfView = static_cast<std::size_t>(
        OperatorCatalog::standard().layout(node("introDust").children[0].typeId)->findField("fieldOfView"));
    const std::int32_t time = beats("2bar");
    // Values are given in fixed point: 50 * 1024 is 50. The constant gives way to a curve whose
    // single key holds this value at the given time.
    const StructureChange change = edits.keyAt(camera, fieldOfView, time, {50 * 1024});
    expectChange(change, part("intro.zfp"), {"-    fieldOfView = 50", "+    fieldOfView = curve", "+      key 2bar 50"});
    doc::Field& f = node("introDust").children[0].fields[fieldOfView];
    f.mode = ModeAnimated;
    doc::Curve curve;
    curve.keys.push_back({time, 50 * 1024, 0, 0, 0, 0, 0, {}});
    f.curves = {curve};
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, AKeyJoinsACurveInItsNeighboursNotation)
{
    const int rays = item("introRays");
    const int scale = OperatorCatalog::standard().layout(node("introRays").typeId)->findField("scale");
    // 512 steps of 1/1024 are 0.5. The field already has a curve, so only a key line is added,
    // with its time written in bars.
    const StructureChange change = edits.keyAt(rays, static_cast<std::size_t>(scale), beats("4bar"), {512});
    expectChange(change, part("intro.zfp"), {"+        key 4bar 0.5"});
    auto& keys = node("introRays").fields[static_cast<std::size_t>(scale)].curves[0].keys;
    // Keys are kept in order of time: 4bar falls between the first key and the one that was
    // second, hence index 1.
    keys.insert(keys.begin() + 1, doc::Key{beats("4bar"), 512, 0, 0, 0, 0, 0, {}});
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, AFieldLinkedToANodeOrASyncTrackIsOneLine)
{
    const int rays = item("introRays");
    const auto bias = static_cast<std::size_t>(OperatorCatalog::standard().layout(node("introRays").typeId)->findField("bias"));
    const StructureChange linked = edits.linkField(rays, bias, item("kickFlash"));
    expectChange(linked, part("intro.zfp"), {"-      bias = 0", "+      bias = link kickFlash"});
    // The expected field in the document: the mode says that it is linked, and the label names the
    // node until it is resolved.
    doc::Field& f = node("introRays").fields[bias];
    f.mode = ModeLinked;
    f.link.label = "kickFlash";
    expectBlobOfDocument(linked);

    // Built from the unedited texts too, so the line taken out is still the constant and not the
    // link written above.
    const StructureChange synced = edits.syncField(rays, bias, "rays:bias");
    expectChange(synced, part("intro.zfp"), {"-      bias = 0", "+      bias = sync \"rays:bias\""});
    const StructureChange back = edits.unlinkField(item("introDust") + 1, 2);
    ASSERT_EQ(back.texts.size(), 1u);
}

TEST_F(GraphEditsOnProduction, ClipsAndTracksAreAddedCopiedAndTakenOut)
{
    // Tracks and clips count from 0, so this is the second track. The clip starts at @2, before
    // the first one there at @8.4, and therefore has to be written ahead of it.
    const StructureChange added = edits.addClip(1, item("introName"), point("@2"), point("@3"));
    expectChange(added, production, {"+    clip introName from @2 to @3"});
    EXPECT_NE(added.texts.begin()->second.find("    clip introName from @2 to @3\n    clip transitions from @8.4"),
              std::string::npos);

    const StructureChange copied = edits.duplicateClip(1, 0);
    expectChange(copied, production, {"+    clip transitions from @9.3 to @10.2"});

    // Clip 7 of track 0 is the eighth on the first track; its line goes and the others stay as
    // they are.
    const StructureChange removed = edits.removeClip(0, 7);
    expectChange(removed, production, {"-    clip outro from @outro to 161.4"});

    const StructureChange track = edits.addTrack();
    expectChange(track, production, {"+  track"});

    const StructureChange noTrack = edits.removeTrack(1);
    const std::vector<std::string> gone = changedLines(editor.texts().at(production), noTrack.texts.at(production));
    EXPECT_EQ(gone.size(), 8u); // the track's line and its seven clips
    EXPECT_EQ(gone.front(), "-  track");

    // Only the added clip is compared as a blob. It goes to the front of the track's clips,
    // matching its place in the text.
    doc::Clip clip;
    clip.root.label = "introName";
    clip.start = point("@2");
    clip.end = point("@3");
    document.timeline[1].clips.insert(document.timeline[1].clips.begin(), clip);
    expectBlobOfDocument(added);
}

TEST_F(GraphEditsOnProduction, ABypassedNodeLeavesItsInputInItsPlaceUnderItsLabel)
{
    // slabHeight (a Blur) has one bitmap input, the Merge: the Merge takes its label and place.
    EXPECT_TRUE(edits.deletion(item("slabHeight")).empty());
    // An empty deletion list means that nothing else is lost, so the node is bypassed. Its input
    // moves up one level, and because it takes over the label, whatever names slabHeight still
    // finds a node.
    const StructureChange change = edits.remove(item("slabHeight"));
    ASSERT_EQ(change.texts.size(), 1u);
    EXPECT_NE(change.texts.at(part("textures.zfp"))
                  .find("# Stone: slabs of 128 x 64 laid in a tiled bond, weathered by the clouds, coloured warm.\n"
                        "slabHeight: Merge\n"
                        "  blendMode = multiply\n"
                        "  clamp = 1\n"
                        "  CanvasSize\n"
                        "    width = 512\n"),
              std::string::npos);
    // A copy is needed: assigning to the parent replaces its children, and with them the node that
    // is being assigned.
    doc::Node merge = node("slabHeight").children[0];
    merge.label = "slabHeight";
    node("slabHeight") = merge;
    expectBlobOfDocument(change);
}

TEST_F(GraphEditsOnProduction, ADeletedSubtreeTakesWhatNamesItAndSaysSo)
{
    // Lists what a removal would take along before anything is changed: the node comes first, then
    // what refers to it, such as fields that lose their link.
    const std::vector<std::string> goes = edits.deletion(item("introRayGlow"));
    EXPECT_EQ(goes.front(), "introRayGlow");
    EXPECT_NE(std::find(goes.begin(), goes.end(), "the link of introRays's glowFactor (back to its default)"), goes.end());
    const StructureChange change = edits.remove(item("introRayGlow"));
    const std::vector<std::string> lines = changedLines(editor.texts().at(part("intro.zfp")), change.texts.at(part("intro.zfp")));
    // The node's 10 lines, the comment above it, a blank line, the linked field.
    EXPECT_EQ(lines.size(), 13u);
    // The linked field loses its whole line and so falls back to its default. A link left standing
    // would name a node that is gone.
    EXPECT_EQ(lines.back(), "-      glowFactor = link introRayGlow");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == '+'; }), 0);
    EXPECT_NE(change.texts.at(part("intro.zfp")).find("    dstAlphaFactor = one\n\nintro: RenderMerge\n"), std::string::npos);
}

TEST_F(GraphEditsOnProduction, ACopyPastedBackGetsFreeLabelsAndKeepsItsLinks)
{
    // The copied text opens with the nodes it refers to but does not contain, so a paste can tell
    // links that leave the copy from links inside it.
    const std::string text = edits.copyText(item("introRayGlow"));
    EXPECT_EQ(text.substr(0, text.find('\n')), "# outside kickFlash");
    const StructureChange change = edits.paste(text, item("introRayGlow"));
    const std::string& text2 = change.texts.at(part("intro.zfp"));
    const std::size_t at = text2.find("\nintroRayGlow2: Sub\n  FloatOperator\n");
    ASSERT_NE(at, std::string::npos);
    // Searched from `at` on, so the match has to lie in the copy and cannot be the same line in
    // the original above it.
    EXPECT_NE(text2.find("      value = link kickFlash\n", at), std::string::npos);
    EXPECT_EQ(changedLines(editor.texts().at(part("intro.zfp")), text2).size(), 11u); // a blank line and the copy
    // A changed label is reported to the caller, as the pasted text no longer reads like the
    // copied one.
    EXPECT_EQ(change.notes, (std::vector<std::string>{"introRayGlow is taken: pasted as introRayGlow2"}));
}

// A small project of its own, for what the production has no case of.
const std::string small = "graph\n"
                          "  level: FloatOperator\n"
                          "    value = 0.25\n"
                          "\n"
                          "  spare: Transform2D\n"
                          "    Gradient\n"
                          "  twice: FloatOperator\n"
                          "    value = level * 2\n"
                          "  screen: Layer2D\n"
                          "    BitmapToRender\n"
                          "      blur: Blur\n"
                          "timeline\n"
                          "  track\n";

// Unlike the production fixture, this one owns its editor, so tests may apply changes to it. The
// reader answers any path with `small`, and no file is touched.
class GraphEditsOnASmallProject : public ::testing::Test {
protected:
    SourceEditor editor{"small.zfp", [](const std::string&, std::string&) -> std::optional<std::string> { return small; }};
    // Made anew on each call, because replaceTexts gives the editor new texts and a new graph;
    // item numbers must likewise be looked up again after an edit.
    GraphEdits edits() const { return {editor.compiled(), editor.texts(), "small.zfp", builtinTempoMap()}; }
    int item(const std::string& label) const { return doc::findItem(editor.compiled().document.graph, label); }
};

TEST_F(GraphEditsOnASmallProject, AFreeRootWiredMovesUnderItsParent)
{
    // `spare` is a root that nothing names, so it is moved into the tree instead of being linked.
    // Its indent grows from 2 to 8 columns, its child follows, and the blank line above it goes.
    const StructureChange change = edits().connect(item("spare"), item("blur"), 0);
    EXPECT_EQ(change.texts.at("small.zfp"), "graph\n"
                                            "  level: FloatOperator\n"
                                            "    value = 0.25\n"
                                            "  twice: FloatOperator\n"
                                            "    value = level * 2\n"
                                            "  screen: Layer2D\n"
                                            "    BitmapToRender\n"
                                            "      blur: Blur\n"
                                            "        spare: Transform2D\n"
                                            "          Gradient\n"
                                            "timeline\n"
                                            "  track\n");
    // Undo and redo are checked on whole texts, so a move that takes lines out in one place and
    // puts them in at another must count as one step.
    editor.replaceTexts(change.texts);
    // An undo takes the whole move back.
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.texts().at("small.zfp"), small);
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(editor.texts().at("small.zfp"), change.texts.at("small.zfp"));
}

TEST_F(GraphEditsOnASmallProject, ANodeCannotBecomeAnInputOfItsOwnTree)
{
    // `blur` lies inside the tree of `screen`, so the wire would close a loop. It is refused with
    // an exception before any text is produced.
    EXPECT_THROW(edits().connect(item("screen"), item("blur"), 0), std::invalid_argument);
}

TEST_F(GraphEditsOnASmallProject, AnEmptyTrackTakesAClipAndAnExpressionFollowsARename)
{
    // The start at step 0 is written as @1 and the end, 10 * 1024 steps, as 10.
    const StructureChange clip = edits().addClip(0, item("screen"), 0, 10 * 1024);
    EXPECT_NE(clip.texts.at("small.zfp").find("  track\n    clip screen from @1 to 10\n"), std::string::npos)
        << clip.texts.at("small.zfp");
    editor.replaceTexts(clip.texts);
    // Needs the fresh edits() after the replacement above; otherwise the rename would work on
    // texts without the clip.
    const StructureChange renamed = edits().rename(item("level"), "amount");
    EXPECT_NE(renamed.texts.at("small.zfp").find("  amount: FloatOperator\n"), std::string::npos);
    EXPECT_NE(renamed.texts.at("small.zfp").find("value = amount * 2"), std::string::npos);
    editor.replaceTexts(renamed.texts);
}

TEST_F(GraphEditsOnASmallProject, APasteWithoutTheLinkedNodesTakesTheCopiedValues)
{
    // `gain` comes with the value it had when copied, `missing` without one. Neither exists in
    // this project, so references to them turn into numbers: 3 for the first and 0 for the second.
    const std::string text = "# outside gain = 3\n"
                             "# outside missing\n"
                             "    soft: FloatOperator\n"
                             "      value = gain + missing\n"
                             "    level: SwitchFloat\n"
                             "      selector = link gain\n"
                             "      FloatOperator\n"
                             "        value = link soft\n";
    // Item 0 names no node, so the paste goes to the end of the graph, and its indent drops from
    // four columns to two. `soft` is part of the copy and keeps its link; `level` is taken here
    // and becomes level2.
    const StructureChange change = edits().paste(text, 0);
    EXPECT_NE(change.texts.at("small.zfp").find("      blur: Blur\n"
                                                "\n"
                                                "  soft: FloatOperator\n"
                                                "    value = 3 + 0\n"
                                                "  level2: SwitchFloat\n"
                                                "    selector = 3\n"
                                                "    FloatOperator\n"
                                                "      value = link soft\n"
                                                "timeline\n"),
              std::string::npos)
        << change.texts.at("small.zfp");
    EXPECT_EQ(change.notes.size(), 4u); // level renamed, gain and missing in the sum, gain linked
    // Applying the result makes the compiler accept it, which it would not do if a reference to an
    // absent node were left.
    editor.replaceTexts(change.texts);
}

TEST_F(GraphEditsOnASmallProject, AnEditTheCompilerRefusesChangesNothing)
{
    // A setting binding must name a float: a text field is refused by the compiler.
    const StructureChange change = edits().keyAt(item("level"), 0, 0, {1024});
    // An accepted edit first, so the text to be kept differs from the initial one and a fall back
    // to the start would be noticed.
    editor.replaceTexts(change.texts);
    StructureChange broken;
    // The stray line follows the last track and is no valid source there, so the compiler throws
    // before the editor takes the text over.
    broken.texts["small.zfp"] = editor.texts().at("small.zfp") + "  nonsense\n";
    const std::string before = editor.texts().at("small.zfp");
    EXPECT_THROW(editor.replaceTexts(broken.texts), CompileError);
    EXPECT_EQ(editor.texts().at("small.zfp"), before);
}

TEST_F(GraphEditsOnASmallProject, AnEditItsAcceptanceRefusesChangesNothing)
{
    // A Torus under a Blur compiles, but its family does not fit the input, so only the acceptance
    // function below can turn it down.
    const StructureChange change = edits().addInput(item("blur"), 0, findType("Torus")->id);
    EXPECT_THROW(editor.replaceTexts(change.texts,
                                     [](const CompiledProject& compiled) {
                                         // Called with the compiled result before it is adopted;
                                         // an exception thrown from here passes through
                                         // replaceTexts to the caller.
                                         if (!inputFamilyProblems(compiled.document).empty())
                                             throw std::invalid_argument(inputFamilyProblems(compiled.document).front().message);
                                     }),
                 std::invalid_argument);
    EXPECT_EQ(editor.texts().at("small.zfp"), small);
    // A refused edit must leave no entry in the history either, or an undo would step back to a
    // state that never differed.
    EXPECT_FALSE(editor.undo()) << "nothing to undo";
}

// A link's position counts among all inputs of its target, children and links together, so a child
// that comes or goes ahead of it has to shift the written number.
TEST(GraphEditsLinks, LinksKeepTheirPlaceAmongTheChildrenWhenAChildComesOrGoes)
{
    const std::string text = "graph\n"
                             "  a: FloatOperator\n"
                             "  pick: SwitchFloat\n"
                             "    first: FloatOperator\n"
                             "    second: FloatOperator\n"
                             "links\n"
                             "  a -> pick at 1\n"
                             "timeline\n"
                             "  track\n"
                             "    clip pick from 0 to 1\n";
    SourceEditor editor("l.zfp", [&](const std::string&, std::string&) -> std::optional<std::string> { return text; });
    // A lambda rather than one object, so that each use sees the editor's current texts and graph.
    const auto edits = [&] { return GraphEdits(editor.compiled(), editor.texts(), "l.zfp", builtinTempoMap()); };
    const int pick = doc::findItem(editor.compiled().document.graph, "pick");
    // Inputs as the loader puts them: first, a, second.
    const std::vector<InputSlot> before = edits().inputsOf(pick);
    ASSERT_EQ(before.size(), 3u);
    // `link` is the index in the list of links, here the only one; slots filled by a child give
    // their node in `item` instead.
    EXPECT_EQ(before[1].link, 0);
    // A child inserted at 0 pushes the inputs along: first from 0 to 1, `a` from 1 to 2, second
    // from 2 to 3. The link line has to say 2 now, or `a` would land before `first`.
    const StructureChange added = edits().addInput(pick, 0, findType("FloatOperator")->id);
    EXPECT_NE(added.texts.at("l.zfp").find("  a -> pick at 2\n"), std::string::npos);
    editor.replaceTexts(added.texts);
    // New, first, a, second: `a` still stands before `second`.
    const std::vector<InputSlot> after = edits().inputsOf(pick);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2].link, 0);
    EXPECT_EQ(after[3].item, doc::findItem(editor.compiled().document.graph, "second"));
    // Taking the new child out again brings the position back.
    const StructureChange taken = edits().disconnect(pick, 0);
    EXPECT_NE(taken.texts.at("l.zfp").find("  a -> pick at 1\n"), std::string::npos);
}

// Both halves matter: the document has to keep the empty track so that an editor can still show
// and fill it, while the blob must equal that of a source without it.
TEST(CompilerTracks, AnEmptyTrackIsKeptInTheSourceAndLeftOutOfTheBlob)
{
    const std::string withEmpty = "graph\n  a: FloatOperator\ntimeline\n  track\n  track\n    clip a from 0 to 1\n";
    const std::string without = "graph\n  a: FloatOperator\ntimeline\n  track\n    clip a from 0 to 1\n";
    const CompiledProject compiled = compileProject(withEmpty, "t.zfp");
    // Counts both tracks, the empty first one included.
    EXPECT_EQ(compiled.document.timeline.size(), 2u);
    EXPECT_EQ(compiled.blob, compileProject(without, "t.zfp").blob);
}

} // namespace
} // namespace zf
