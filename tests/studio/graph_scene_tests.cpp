// The graph view's model: its boxes, wires and keys; the layout worked out again only for a
// change of structure; the places the author moved boxes to kept beside the source; and what
// fits an input slot.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "project/text_format/project_compiler.h"
#include "project/text_format/source_editor.h"
#include "studio/graph_scene.h"
#include "project/input_fit.h"

namespace zf {
namespace {

// Drives GraphScene with documents compiled from this small project and checks what the view would
// draw. A test compiles text, passes the document to update, then looks up boxes with nodeOf by
// item number or walks the wires. Variants of the text are made by editing a copy of this string,
// so the searched fragments must stay in it. Two further tests lay out a full project and read
// input families from the classes' descriptions.
const std::string source = "graph\n"
                           "  level: FloatOperator\n"
                           "    value = 0.5\n"
                           "  screen: Layer2D\n"
                           "    BitmapToRender\n"
                           "      blur: Blur\n"
                           "        Gradient\n"
                           "  extra: Gradient\n"
                           "  twice: FloatOperator\n"
                           "    value = level * 2\n"
                           "links\n"
                           "  extra -> blur at 0\n"
                           "timeline\n"
                           "  track\n"
                           "    clip screen from 0 to 4\n";

// Keeps just the document of the compile result, which is all the scene takes.
doc::Document compiled(const std::string& text) { return compileProject(text, "t.zfp").document; }

// Item numbers shift when the text gains a node, so tests look them up by label in the document at
// hand.
int itemOf(const doc::Document& d, const char* label) { return doc::findItem(d.graph, label); }

TEST(GraphScene, BoxesWiresAndKeysFollowTheDocument)
{
    const doc::Document d = compiled(source);
    GraphScene scene;
    scene.update(d);
    // Items are numbered in the order of the text, parent before child, so the Gradient inside
    // blur is blur + 1.
    const int blur = itemOf(d, "blur");
    // Keys: labels, or the path from the nearest labelled node.
    EXPECT_EQ(scene.nodeOf(blur)->key, "blur");
    // The key counts the children written under the node, not the input slots: it stays "blur/0"
    // although the link pushes this child to slot 1 further down.
    EXPECT_EQ(scene.nodeOf(blur + 1)->key, "blur/0");
    EXPECT_EQ(scene.nodeOf(blur + 1)->title, "#" + std::to_string(blur + 1) + " Gradient");
    EXPECT_EQ(scene.nodeOf(itemOf(d, "screen"))->clips.size(), 1u);
    EXPECT_EQ(scene.nodeOf(blur)->family, Family::Bitmap);
    // The link goes in before the child, as the loader puts it: slot 0; the child moves to 1.
    std::map<std::pair<int, GraphWire::Kind>, std::size_t> slots;
    // Sorted by source and kind, because a link and a nested input both end at blur and differ in
    // just these two.
    for (const GraphWire& w : scene.wires())
        if (w.to == blur)
            slots[{w.from, w.kind}] = w.slot;
    EXPECT_EQ((slots[{itemOf(d, "extra"), GraphWire::Link}]), 0u);
    EXPECT_EQ((slots[{blur + 1, GraphWire::Input}]), 1u);
    // The expression's node reads `level`: a field wire into a generated node.
    bool readsLevel = false;
    // Looks for a wire from level whose target was generated by the compiler for the expression
    // "level * 2" and has no line of its own in the text.
    for (const GraphWire& w : scene.wires())
        readsLevel |= w.kind == GraphWire::Field && w.from == itemOf(d, "level") && scene.nodeOf(w.to)->generated;
    EXPECT_TRUE(readsLevel);
}

TEST(GraphScene, OnlyAChangeOfStructureLaysTheGraphOutAgain)
{
    GraphScene scene;
    scene.update(compiled(source));
    // layouts() counts the layouts done so far, so an unchanged count after update proves that the
    // old places were kept.
    EXPECT_EQ(scene.layouts(), 1);
    std::string valueChanged = source;
    // Swaps the three characters of 0.5 for 0.75: one value differs, while nodes and wires stay as
    // they were.
    valueChanged.replace(valueChanged.find("0.5"), 3, "0.75");
    scene.update(compiled(valueChanged));
    EXPECT_EQ(scene.layouts(), 1);
    std::string nodeAdded = source;
    // A replaced length of 0 makes this an insertion. The eight leading blanks match the Gradient
    // under blur and not "extra: Gradient", so blur gains a second child.
    nodeAdded.replace(nodeAdded.find("        Gradient\n"), 0, "        Gradient\n");
    scene.update(compiled(nodeAdded));
    EXPECT_EQ(scene.layouts(), 2);
}

TEST(GraphScene, AMovedBoxKeepsItsPlaceThroughEditsAndSessions)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zf_graph_scene_test";
    std::filesystem::create_directories(dir);
    const std::string places = GraphScene::placesPathFor((dir / "t.zfp").string());
    // Clears places left by an earlier run that broke off, which would otherwise be loaded by the
    // first scene.
    std::filesystem::remove(places);
    const doc::Document d = compiled(source);
    {
        // The inner scope ends this scene before the next one is made, so the place can reach the
        // second scene only through the file.
        GraphScene scene(places);
        scene.update(d);
        scene.pin(itemOf(d, "blur"), {500, 700});
        EXPECT_EQ(scene.nodeOf(itemOf(d, "blur"))->at, (GraphPoint{500, 700}));
    }
    // A node put in before it moves its item number; the key still finds it.
    std::string edited = source;
    // Inserted ahead of screen, the new node raises the number of blur by one; a place stored by
    // number would now land on another box.
    edited.replace(edited.find("  screen: Layer2D"), 0, "  first: FloatOperator\n");
    const doc::Document e = compiled(edited);
    GraphScene again(places);
    again.update(e);
    EXPECT_TRUE(again.problems().empty());
    // The place is compared exactly, and the pinned flag after it shows that the box sits there
    // because it was moved and not by chance of the layout.
    EXPECT_EQ(again.nodeOf(itemOf(e, "blur"))->at, (GraphPoint{500, 700}));
    EXPECT_TRUE(again.nodeOf(itemOf(e, "blur"))->pinned);
    std::filesystem::remove_all(dir);
}

TEST(GraphScene, TheProductionIsLaidOutWithoutOverlaps)
{
    // ZF_PROJECTS_DIR comes from the build, so the test finds the project whatever directory it is
    // run from.
    SourceEditor editor(std::string(ZF_PROJECTS_DIR) + "/zentrofalk.zfp");
    GraphScene scene;
    scene.update(editor.compiled().document);
    const std::vector<GraphSceneNode>& n = scene.nodes();
    // Guards the loop below, which would pass without checking anything if the scene came out
    // empty.
    EXPECT_GT(n.size(), 500u);
    // Starting j at i + 1 visits each pair once and keeps a box from being compared with itself.
    for (std::size_t i = 0; i < n.size(); ++i)
        for (std::size_t j = i + 1; j < n.size(); ++j) {
            // Two boxes are apart if one ends before the other begins on either axis. Touching
            // edges count as apart: a box at x 0 of width 100 and one at x 100 pass.
            const bool apart = n[i].at.x + n[i].width <= n[j].at.x || n[j].at.x + n[j].width <= n[i].at.x ||
                               n[i].at.y + n[i].height <= n[j].at.y || n[j].at.y + n[j].height <= n[i].at.y;
            // Stops at the first overlap; 500 boxes already make 124,750 pairs, and one bad layout
            // could flood the log.
            ASSERT_TRUE(apart) << n[i].title << " and " << n[j].title;
        }
}

TEST(InputFit, TheClassesOwnWordsNameTheFamilyOfEachSlot)
{
    struct Case {
        const char* words;
        std::size_t slot;
        std::optional<Family> family;
    };
    // Slots count from 0, so slot 2 of "two or three" is the optional third input. A list that
    // ends in an open phrase covers the slots after it: slot 4 of the RenderTarget words still
    // takes a render operator.
    const Case cases[] = {
        {"one bitmap", 0, Family::Bitmap},
        {"two bitmaps: the base, then the overlay", 1, Family::Bitmap},
        {"three: the scene child, the base texture, the normal map (render operators)", 0, Family::Scene},
        {"three: the scene child, the base texture, the normal map (render operators)", 2, Family::Render},
        {"two or three: the scene child, the path spline, optionally the profile spline", 2, Family::Spline},
        {"two float nodes: x, y", 1, Family::Value},
        {"a RenderTarget first, then what it draws, in order", 4, Family::Render},
        {"one ArrayInterpolationTrigger or array of ten floats", 0, Family::Value},
        {"none", 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(familyNamed(c.words, c.slot), c.family) << c.words << " slot " << c.slot;
    // Every class's words are read: a class taking inputs names a family for its first.
    EXPECT_EQ(inputFamily(findType("Blur")->id, 0), Family::Bitmap);
    // The family is that of what goes in, not of what the class gives out: BitmapToRender takes a
    // bitmap.
    EXPECT_EQ(inputFamily(findType("BitmapToRender")->id, 0), Family::Bitmap);
    EXPECT_EQ(inputFamily(findType("SceneToRender")->id, 0), Family::Scene);
}

} // namespace
} // namespace zf
