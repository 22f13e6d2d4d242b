// Warnings about what a project will never show, each on a small source, and none on the
// projects we ship.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "project/text_format/project_compiler.h"
#include "project/text_format/project_warnings.h"

namespace zf {
namespace {

// Compiles the source and puts each warning on a line of its own as line:column: message. The
// tests count these newlines to count warnings, so a message must not contain one.
std::string warningsOf(const std::string& source, const std::string& fileName = "w.zfp")
{
    std::string all;
    // The warnings are worked out from the document the compiler returns beside the blob, which is
    // where the source positions come from.
    for (const Diagnostic& d : projectWarnings(compileProject(source, fileName).document))
        all += std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column) + ": " + d.message + "\n";
    return all;
}

struct WarningCase {
    const char* what;
    std::string source;
    // Starts with the position, so a case also fails if the right warning appears in the wrong
    // place.
    const char* expected; // the start of the only warning, or "" for none
};

// A layer that shows and a clip that plays it, for sources that need one.
const char* const layer = "  screen: Layer2D\n"
                          "    size = (1, 1)\n"
                          "    position = (0, 0)\n"
                          "    BitmapToRender\n"
                          "      Canvas\n"
                          "        width = 4\n"
                          "        height = 4\n";

// Without a settings section: the compiler adds it (and its nodes are all used).
std::string withClips(const std::string& graph, const std::string& clips)
{
    return "graph\n" + graph + "timeline\n  track\n" + clips;
}

// Each source is built to give one warning or none, so a new rule that also fires on one of them
// shows up here.
TEST(ProjectWarnings, EachOnASmallSource)
{
    // Nodes added beside the layer mostly get a clip of their own from 10 to 20 s. That makes them
    // reached, and starting where the first clip ends avoids an overlap, so only the fault under
    // test is reported. The layer that is off the screen has its x keys at 1 and -1, on opposite
    // sides: the rule looks at the keys and not at the path between them.
    const WarningCase cases[] = {
        {"a clean project", withClips(layer, "    clip screen from 0 to 10\n"), ""},
        {"a clip that ends before it starts", withClips(layer, "    clip screen from 10 to 5\n"),
         "11:5: this clip never plays: it ends (5 s) before it starts (10 s)"},
        {"a late clip: the project ends with it", withClips(layer, "    clip screen from 170 to 180\n"), ""},
        {"an empty clip", withClips(layer, "    clip screen from 5 to 5\n"),
         "11:5: this clip never plays: it is empty (from 5 to 5 s)"},
        {"an inverted clip under a longer one: never plays, so nothing hides it",
         withClips(layer, "    clip screen from 0 to 20\n    clip screen from 10 to 1\n"),
         "12:5: this clip never plays: it ends (1 s) before it starts (10 s)"},
        {"overlapping clips of one track",
         withClips(layer, "    clip screen from 0 to 10\n    clip screen from 5 to 20\n"),
         "12:5: this clip overlaps the one on line 11 of its track, which hides it from 5 to 10 s"},
        {"a node nothing reaches", withClips(std::string(layer) + "  lonely: FloatOperator\n", "    clip screen from 0 to 10\n"),
         "9:3: 'lonely' (FloatOperator) is reached by nothing"},
        {"an array of size -5",
         withClips(std::string(layer) + "  a: ArrayConstant\n    size = -5\n", "    clip screen from 0 to 10\n    clip a from 10 to 20\n"),
         "10:5: 'a' (ArrayConstant): 'size' makes an empty result (it needs at least 1)"},
        {"a canvas of width 0",
         withClips("  screen: Layer2D\n    size = (1, 1)\n    BitmapToRender\n      Canvas\n        width = 0\n        height = 4\n",
                   "    clip screen from 0 to 10\n"),
         "6:9: Canvas: 'width' makes an empty result (it needs at least 1)"},
        {"a canvas larger than any picture",
         withClips("  screen: Layer2D\n    size = (1, 1)\n    BitmapToRender\n      Canvas\n        width = 16384\n        height = 4\n",
                   "    clip screen from 0 to 10\n"),
         "6:9: Canvas: 'width' 16384 is more than a picture can be drawn at (8192 a side)"},
        {"a mesh as a bitmap filter's input",
         withClips("  screen: Layer2D\n    size = (1, 1)\n    BitmapToRender\n      Merge\n        Gradient\n        Torus\n",
                   "    clip screen from 0 to 10\n"),
         "7:9: input 1 of Merge is a mesh (Torus), but it takes two bitmaps: the base, then the overlay: it is ignored"},
        {"a link into a node that takes no inputs",
         "graph\n" + std::string(layer) + "  ramp: FloatOperator\n    value = 2\n  level: FloatOperator\n    value = 1\n" +
             "links\n  ramp -> level at 0\ntimeline\n  track\n    clip screen from 0 to 10\n    clip level from 10 to 20\n",
         "14:3: this link gives 'level' (FloatOperator) an input, but it takes none"},
        {"children under a node that takes no inputs",
         withClips(std::string(layer) + "  level: FloatOperator\n    value = 1\n    FloatOperator\n",
                   "    clip screen from 0 to 10\n    clip level from 10 to 20\n"),
         "11:5: 'level' (FloatOperator) takes no inputs: the nodes under it change nothing"},
        {"a bitmap as a clip root", withClips("  pic: Canvas\n", "    clip pic from 0 to 10\n"),
         "5:5: this clip plays 'pic' (Canvas), which draws nothing on the screen (only render nodes do): play a "
         "render node that shows it"},
        {"a scene as a clip root", withClips("  world: SceneAdd\n", "    clip world from 0 to 10\n"),
         "5:5: this clip plays 'world' (SceneAdd), which draws nothing on the screen (only render nodes do): put it "
         "under a SceneToRender"},
        {"a spectrum of the project's own that no setting binds",
         withClips(std::string(layer) + "  fft: ArrayFFT\n    spectrum: ArrayConstant\n      size = 2048\n",
                   "    clip screen from 0 to 10\n    clip fft from 10 to 20\n"),
         "10:5: 'spectrum' (ArrayConstant) is read by 'fft' (ArrayFFT), but the music's samples go only to the array "
         "the settings bind as the spectrum: bind it (settings: spectrum = spectrum) or it stays silent"},
        {"a layer off the screen at every key",
         withClips("  screen: Layer2D\n    size = (0.5, 0.5)\n    position = curves\n      x = curve\n        key 0 1\n"
                   "        key 2 -1\n      y = curve\n        key 0 0\n    BitmapToRender\n      Canvas\n        width = 4\n"
                   "        height = 4\n",
                   "    clip screen from 0 to 10\n"),
         "4:5: 'screen' (Layer2D) is off the screen at every key of its position (x beyond +-0.75)"},
    };
    // The cases do not stop one another, so one run lists each that fails.
    for (const WarningCase& c : cases) {
        const std::string found = warningsOf(c.source);
        // Needs its own comparison: an empty text is a prefix of whatever was found, so the check
        // below would pass with warnings present.
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(found, "") << c.what;
            continue;
        }
        // rfind with position 0 can only match at the very start, which makes this a prefix test.
        // Expected texts may therefore leave out the end of a long message.
        EXPECT_EQ(found.rfind(c.expected, 0), 0u) << c.what << ":\n" << found;
        // The prefix says nothing about what follows it, so the newlines are counted to rule out a
        // second warning.
        EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 1) << c.what << ": exactly one warning\n" << found;
    }
}

// An expression's numbers are kept in steps of 1/1024: a number that becomes 0, or one more
// than 1 % off, is named at its column; one nearer than that is not.
TEST(ProjectWarnings, AnExpressionsNumbersTheStepsChange)
{
    // Unlike the cases above, these texts are compared whole, with their newline, so each also
    // demands that there is no other warning.
    struct Case {
        const char* expression;
        const char* expected; // "" for none
    };
    // Dividing is kept as multiplying by the nearest step. 1024 / 80 is 12.8, kept as 13, which
    // really divides by 1024 / 13 = 78.7692 and is about 1.6 % off, so it is named. 1024 / 60 is
    // 17.07, kept as 17, and stays below the limit. 1024 / 3000 is 0.34 and becomes 0. For a plain
    // factor, 0.003 * 1024 is 3.07, kept as 3.
    const Case cases[] = {
        {"clamp(bass / 3000, 0, 1)",
         "11:26: dividing by 3000 multiplies by 0 in the blob's steps of 1/1024: the result is always 0\n"},
        {"bass / 700", "11:20: dividing by 700 multiplies by 1/1024 in the blob's steps of 1/1024: it divides by 1024\n"},
        {"bass / 80", "11:20: dividing by 80 multiplies by 13/1024 in the blob's steps of 1/1024: it divides by 78.7692\n"},
        {"bass / 60", ""}, // 17/1024, 0.4 % off
        {"bass / 4 + 0.2 * bass", ""},
        {"0.0001 * bass", "11:13: 0.0001 is 0 in the blob's steps of 1/1024\n"},
        {"0.003 * bass", "11:13: 0.003 is kept as 0.00292969 (3/1024) in the blob's steps of 1/1024, 2.3 % off\n"},
        {"bass + 1 / 3000", "11:22: 0.000333333 is 0 in the blob's steps of 1/1024\n"},
        {"max(bass, 0.0002)", "11:23: 0.0002 is 0 in the blob's steps of 1/1024\n"},
        {"clamp(bass, 1 / 3000, 1)", "11:27: 0.000333333 is 0 in the blob's steps of 1/1024\n"},
    };
    for (const Case& c : cases) {
        const std::string graph = std::string(layer) + "  bass: FloatOperator\n  level: FloatOperator\n    value = " +
                                  c.expression + "\n";
        // The clip on level makes it reached, and bass is reached through the expression, so
        // neither adds a warning about an unused node.
        EXPECT_EQ(warningsOf(withClips(graph, "    clip screen from 0 to 10\n    clip level from 10 to 20\n")),
                  c.expected)
            << c.expression;
    }
}

TEST(ProjectWarnings, NoneOnTheProjectsWeShip)
{
    // Looks at the files directly in the folder and not in folders below it.
    for (const auto& entry : std::filesystem::directory_iterator(ZF_PROJECTS_DIR)) {
        if (entry.path().extension() != ".zfp")
            continue;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), {});
        // Compared with the empty text, so a failure prints the warnings themselves with their
        // lines and columns.
        EXPECT_EQ(warningsOf(source, entry.path().string()), "") << entry.path();
    }
}

} // namespace
} // namespace zf
