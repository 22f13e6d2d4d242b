// The zfproj tool, through its entry point and as the built program.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "bitmap/png_file.h"
#include "compiler_fixture.h"
#include "graph/demo_context.h"
#include "project/sync/track_file.h"
#include "support/test_sync_editor.h"
#include "zfproj.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

// A small project whose numbers are easy to check: a linear ramp from 0 to 10 over a
// second, a float that follows it, and one link of each kind.
const std::string rampSource = test::projectSource("  ramp: FloatOperator\n"
                                                   "    value = curve\n"
                                                   "      key 0 0\n"
                                                   "      key 1 10\n"
                                                   "  follow: FloatOperator\n"
                                                   "    value = link ramp\n"
                                                   "  pick: SwitchFloat\n"
                                                   "    FloatOperator\n"
                                                   "      value = 3\n"
                                                   "  fft: ArrayFFT\n",
                                                   "links\n"
                                                   "  ramp -> pick at 1\n"
                                                   "timeline\n"
                                                   "  track\n"
                                                   "    clip pick from 0 to 5\n"
                                                   "  track\n"
                                                   "    clip ramp from 0 to 5\n"
                                                   "    clip follow from 5 to 9\n");

// What one run of the tool gave back, with the two streams kept apart so a test can require one of
// them to be empty. In the cases below status 0 is success, also with warnings, 1 is a project,
// node or file the verb cannot work with, and 2 is a command line that is itself wrong.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Gives each test a directory of its own holding ramp.zfp, and runs the tool inside the test
// process through zfproj::run. Tests build their paths with path(), so nothing they write under it
// can meet another test's files. The parameterised failure cases derive from this class and get
// the same setup.
class ZfprojTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id keeps apart test programs that run at the same time, and the test name
        // keeps apart the tests within one program.
        dir_ = fs::temp_directory_path() / ("zfproj_tests_" + std::to_string(getpid()) + "_" + test);
        // For a parameterised test the name holds a slash, as in
        // SaysWhatIsWrongOnStderr/NoArguments, so the path can be two levels deep.
        // create_directories makes both, where create_directory would fail on the missing parent.
        fs::create_directories(dir_);
        write("ramp.zfp", rampSource);
    }
    void TearDown() override
    {
        fs::remove_all(dir_);
        // The verbs ran in this process, so the time of the current context is put back to 0;
        // otherwise the next test could start from whatever time an eval or a frame left behind.
        DemoContext::current().setTime(0);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before write() returns and the tool opens it. Binary mode
        // keeps the bytes as given, which the cut and altered blobs need.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    std::string read(const std::string& name) const
    {
        // A file that does not exist reads as an empty string, not as an error. A test that
        // compares two files therefore also needs a check that shows they hold something.
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Takes the arguments as they follow the program's name, the verb first. No shell is involved,
    // so spaces and signs such as # need no quoting here.
    Result run(const std::vector<std::string>& args) const
    {
        std::ostringstream out, err;
        const int status = zfproj::run(args, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir_;
};

TEST_F(ZfprojTest, CompileDecompileAndCompileAgainGiveTheSameBlob)
{
    ASSERT_EQ(run({"compile", path("ramp.zfp"), "-o", path("ramp.blob")}).status, 0);
    const Result decompiled = run({"decompile", path("ramp.blob")});
    ASSERT_EQ(decompiled.status, 0) << decompiled.err;
    EXPECT_EQ(decompiled.err, "");
    // The node was written as ramp. It comes back under its class name with a number, and its
    // curve comes back as a curve.
    EXPECT_NE(decompiled.out.find("floatOperator1: FloatOperator\n    value = curve\n"), std::string::npos);
    ASSERT_EQ(run({"decompile", path("ramp.blob"), "-o", path("again.zfp")}).status, 0);
    // With -o the file holds exactly what the run without -o printed.
    EXPECT_EQ(read("again.zfp"), decompiled.out);
    ASSERT_EQ(run({"compile", path("again.zfp"), "-o", path("again.blob")}).status, 0);
    EXPECT_EQ(read("again.blob"), read("ramp.blob"));
    // Two missing files would compare equal as empty strings. Comparing the size with that of a
    // blob compiled directly by the fixture rules this out.
    EXPECT_EQ(read("ramp.blob").size(), test::compileSource(rampSource).size());
}

TEST_F(ZfprojTest, CheckReportsEveryProblemWithFileAndPlace)
{
    write("bad.zfp", "graph\n  a: Nope\n  b: FloatOperator\n    value = x\n");
    const Result bad = run({"check", path("bad.zfp")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, path("bad.zfp") + ":2:6: no class is called 'Nope'\n" + path("bad.zfp") +
                           ":4:13: no node is labelled 'x' in the graph; did you mean 'b'?\n");

    ASSERT_EQ(run({"compile", path("ramp.zfp"), "-o", path("ramp.blob")}).status, 0);
    std::string blob = read("ramp.blob");
    // Thirty bytes end inside the curve's keys. The key count takes bytes 21 to 24, which leaves
    // bytes 25 to 29: five bytes where two keys of 17 bytes need 34.
    write("cut.blob", blob.substr(0, 30));
    const Result cut = run({"check", path("cut.blob")});
    EXPECT_EQ(cut.status, 1);
    // The ramp's curve starts at byte 13: two mappers, then the key count at byte 21.
    EXPECT_EQ(cut.err, path("cut.blob") + ": byte 21: a curve announces 2 keys of 17 bytes but only 5 bytes follow\n");

    const Result good = run({"check", path("ramp.blob")});
    EXPECT_EQ(good.status, 0) << good.err;
    // The fixture leaves two nodes unused: said, and not next to an "ok".
    EXPECT_EQ(good.out, path("ramp.blob") + ": checked, 2 warnings\n") << good.err;
    write("plain.zfp", "graph\n  ramp: FloatOperator\ntimeline\n  track\n    clip ramp from 0 to 1\n");
    EXPECT_EQ(run({"check", path("plain.zfp")}).out, path("plain.zfp") + ": ok\n");
    // Only the first byte of the length field changes and the rest of the blob stays whole. The
    // third warning expected below is this one, added to the two about unused nodes.
    blob[0] = 1; // a wrong length field loads, with a warning
    write("length.blob", blob);
    const Result warned = run({"check", path("length.blob")});
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(warned.err.find(": warning: the length field at byte 0 says"), std::string::npos) << warned.err;
    EXPECT_EQ(warned.out, path("length.blob") + ": checked, 3 warnings\n");
}

// With the music, the times are still exactly the ones asked for (not whole milliseconds of
// the music's position), also between milliseconds and at a key.
TEST_F(ZfprojTest, EvalAnswersAtExactlyTheTimeGivenWithTheMusic)
{
    // The times are deliberately out of order. The answers come back in the order of the options,
    // and the last one needs the clock to go backwards from 1 s to 0.5 s.
    const Result r = run({"eval", path("ramp.zfp"), "ramp", "--music", ZF_TRACK, "--time", "0.2999", "--time", "1",
                          "--time", "0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    float a = 0, b = 0, c = 0;
    lines >> a >> b >> c;
    // The ramp rises by 10 a second, so 0.2999 s gives 2.999. A time cut to whole milliseconds
    // would give 2.99 and a rounded one 3.0, and both miss by more than the tolerance of 0.0001.
    EXPECT_NEAR(a, 2.999f, 1e-4f) << r.out;
    EXPECT_EQ(b, 10.0f) << "at the key: " << r.out;
    EXPECT_EQ(c, 5.0f) << "going back in time: " << r.out;
}

// With the music, eval gives a spectrum-driven node the values the program computes: the
// bass band of the built-in project is loud on a kick of the beat and silent in the pad-only
// intro; without music there is no spectrum.
TEST_F(ZfprojTest, EvalFeedsTheMusicsSpectrumAtEachTime)
{
    // At 125 beats a minute a bar of four beats lasts 1.92 s, so bar 9 starts at 8 * 1.92 = 15.36
    // s. The first time lies 0.02 s after that kick, and the second falls in the intro.
    const Result withMusic =
        run({"eval", ZF_SAMPLE_PROJECT, "bass", "--music", ZF_TRACK, "--time", "15.38", "--time", "2"});
    ASSERT_EQ(withMusic.status, 0) << withMusic.err;
    const float onKick = std::stof(withMusic.out.substr(0, withMusic.out.find('\n')));
    // The second value starts after the first line break; stof stops reading at the next one.
    const float quiet = std::stof(withMusic.out.substr(withMusic.out.find('\n') + 1));
    // The added 1 matters when the quiet value is close to 0: ten times almost nothing would be
    // passed by any small noise, so the kick must also be loud in absolute terms.
    EXPECT_GT(onKick, 10 * quiet + 1) << withMusic.out;
    const Result missing = run({"eval", ZF_SAMPLE_PROJECT, "bass", "--music", path("none.mp3"), "--time", "1"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.mp3"), std::string::npos) << missing.err;
}

// The spectrum as a project's ArrayFFT sees it: a row per step, the low bins jumping on the
// kick at bar 9 (15.36 s).
TEST_F(ZfprojTest, SpectrumPrintsTheBinsOverTime)
{
    // The range includes its end: 15.30, 15.34, 15.38 and 15.42 make four rows. The kick at 15.36
    // s falls between the second and the third, so rows[0] lies before it and rows[2] just after.
    const Result r = run({"spectrum", "--music", ZF_TRACK, "--from", "15.30", "--to", "15.42", "--step", "0.04",
                          "--bins", "8"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<float>> rows;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "t,bin0,bin1,bin2,bin3,bin4,bin5,bin6,bin7");
    // The header line has been taken already, so the lines left are numbers. Each is split at its
    // commas into the time followed by eight bins.
    while (std::getline(lines, line)) {
        std::vector<float> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            row.push_back(std::stof(cell));
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 4u) << r.out;
    EXPECT_FLOAT_EQ(rows[2][0], 15.38f);
    // row[0] is the time, so indices 1 to 5 are bins 0 to 4.
    const auto lows = [](const std::vector<float>& row) { return row[1] + row[2] + row[3] + row[4] + row[5]; };
    EXPECT_GT(lows(rows[2]), 4 * lows(rows[0])) << "the kick's lows right after 15.36 s";
    EXPECT_EQ(run({"spectrum", "--from", "1"}).status, 2) << "it needs the music";
}

// Warnings are printed with their place; --werror makes check and compile fail on them.
TEST_F(ZfprojTest, WarningsComeWithTheirPlaceAndWerrorMakesThemErrors)
{
    // The clip ends at 5 s, before its start at 10 s. That is allowed and can be compiled, but the
    // clip can never play, which makes it a warning and not an error.
    write("late.zfp", "graph\n  ramp: FloatOperator\ntimeline\n  track\n    clip ramp from 10 to 5\n");
    const Result warned = run({"check", path("late.zfp")});
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(warned.err.find(path("late.zfp") + ":5:5: warning: this clip never plays"), std::string::npos)
        << warned.err;
    EXPECT_EQ(run({"check", path("late.zfp"), "--werror"}).status, 1);
    const Result compiled = run({"compile", path("late.zfp"), "-o", path("late.blob"), "--werror"});
    EXPECT_EQ(compiled.status, 1);
    // The output must not appear when the verb fails, or a build could go on with the blob of a
    // refused project.
    EXPECT_FALSE(std::filesystem::exists(path("late.blob"))) << "nothing written";
    // The same command without --werror succeeds, so the refusal above came from the option and
    // not from the source.
    EXPECT_EQ(run({"compile", path("late.zfp"), "-o", path("late.blob")}).status, 0);
}

// A number an expression cannot hold is a warning of check at its column, and check then
// says what it found rather than "ok".
TEST_F(ZfprojTest, CheckWarnsAboutAnExpressionsNumberTheStepsTurnToZero)
{
    // A division is stored as a multiplication by the inverse, in steps of 1/1024. The inverse of
    // 3000 is about 0.34 of a step and becomes 0, so the clamp would give 0 for any bass. Column
    // 26 is where the 3000 starts.
    write("quiet.zfp", "graph\n  bass: FloatOperator\n  level: FloatOperator\n    value = clamp(bass / 3000, 0, 1)\n"
                       "timeline\n  track\n    clip level from 0 to 5\n");
    const Result quiet = run({"check", path("quiet.zfp")});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, path("quiet.zfp") + ":4:26: warning: dividing by 3000 multiplies by 0 in the blob's steps of "
                                             "1/1024: the result is always 0\n");
    // One warning is written in the singular, unlike the counts of two and three in the test
    // above.
    EXPECT_EQ(quiet.out, path("quiet.zfp") + ": checked, 1 warning\n");
}

// Scene warnings name the node by its label, class and line.
TEST_F(ZfprojTest, CheckWarnsAboutScenesThatWillDrawWrongly)
{
    // The lamp is a child of view on the third line, because the fixture puts the graph heading on
    // the first. Its indentation of four spaces gives column 5 in the message.
    write("lamp.zfp", test::projectSource("  view: SceneToRender\n"
                                          "    lamp: PointLight\n"
                                          "      attenuation = (0, 0, 0)\n"));
    const Result lamp = run({"check", path("lamp.zfp")});
    EXPECT_EQ(lamp.status, 0) << lamp.err;
    EXPECT_NE(lamp.err.find(path("lamp.zfp") + ":3:5: warning: 'lamp' (PointLight) attenuation is (0, 0, 0)"),
              std::string::npos)
        << lamp.err;
}

TEST_F(ZfprojTest, StatsCountsWhatTheProjectHolds)
{
    const Result stats = run({"stats", path("ramp.zfp")});
    ASSERT_EQ(stats.status, 0) << stats.err;
    const std::string size = std::to_string(test::compileSource(rampSource).size());
    // Compares the report exactly up to the on-screen section, which depends on the whole set of
    // classes and has its own test. The graph text gives five operators, four of them roots. The
    // other six, five FloatOperators and the ArrayConstant, are roots that projectSource adds,
    // which makes 11 operators and 10 roots. The end of 9 s is that of the last clip.
    EXPECT_EQ(stats.out.substr(0, stats.out.find("classes on screen\n")), path("ramp.zfp") + "\n"
                         "  size                         " + size + " bytes\n"
                         "  operators                    11\n"
                         "  roots                        10\n"
                         "  links                        1\n"
                         "  parameter links              1\n"
                         "  animated parameters          1\n"
                         "  tracks                       2\n"
                         "  clips                        3\n"
                         "  ends                         9.000 s\n"
                         "  setting bindings             6\n"
                         "  loading screen               none\n"
                         "operators by class\n"
                         "  ArrayConstant                1\n"
                         "  ArrayFFT                     1\n"
                         "  FloatOperator                8\n"
                         "  SwitchFloat                  1\n");
}

// Classes count as on screen when a clip's root reaches them through its inputs or through
// parameter links; a class only under a root that nothing plays does not.
TEST_F(ZfprojTest, StatsNamesTheClassesNoClipReaches)
{
    // Two ways to be reached are mixed here: Noise is an input of the clip's root, while Multiply
    // is reached only through the link on the max parameter. Threshold stands in the graph, but no
    // clip leads to it.
    write("reach.zfp", test::projectSource("  shown: Clamp\n"
                                           "    max = link level\n"
                                           "    Noise\n"
                                           "  level: Multiply\n"
                                           "  unseen: Threshold\n",
                                           "timeline\n  track\n    clip shown from 0 to 1\n"));
    const Result stats = run({"stats", path("reach.zfp")});
    ASSERT_EQ(stats.status, 0) << stats.err;
    // Only the count of reached classes is fixed. The total after it is left open, so that adding
    // a class to the program does not break this test.
    const std::size_t at = stats.out.find("  reached from clips           3 of ");
    ASSERT_NE(at, std::string::npos) << stats.out; // Clamp, Noise, and Multiply through the link
    const std::size_t line = stats.out.find("  never on screen");
    ASSERT_NE(line, std::string::npos) << stats.out;
    // The values of the report start in column 31, after the padded title, so 31 is both skipped
    // at the front and taken off the length. The spaces put around the list let each name be
    // searched with a space on both sides, so that a name cannot match inside a longer one.
    const std::string never = " " + stats.out.substr(line + 31, stats.out.find('\n', line) - line - 31) + " ";
    // FloatOperator and ArrayConstant are in the project through the fixture's own roots, which no
    // clip plays. SwitchFloat is not in this project at all, so the list also covers classes that
    // the project does not use.
    for (const char* name : {" Threshold ", " FloatOperator ", " ArrayConstant ", " SwitchFloat "})
        EXPECT_NE(never.find(name), std::string::npos) << name << " is not on screen: " << never;
    for (const char* name : {" Clamp ", " Noise ", " Multiply "})
        EXPECT_EQ(never.find(name), std::string::npos) << name << " is on screen: " << never;
}

// Nodes are numbered from 1 in the order of the source, a parent before its children: ramp,
// follow, pick, then the float inside pick. The arrows run from the node that gives a value to the
// one that takes it, and the line style tells the three kinds of connection apart.
TEST_F(ZfprojTest, DotDrawsTreeEdgesLinksAndParameterLinksApart)
{
    const Result dot = run({"dot", path("ramp.zfp")});
    ASSERT_EQ(dot.status, 0) << dot.err;
    // rfind with position 0 can match only at the very start, so this and the similar checks in
    // this file test how a text begins.
    EXPECT_EQ(dot.out.rfind("digraph project {\n", 0), 0u);
    EXPECT_NE(dot.out.find("  n3 [label=\"pick\\nSwitchFloat\", peripheries=2];\n"), std::string::npos) << dot.out;
    // The float inside pick has no label, so it is shown by its item number, in the same #N form
    // that eval accepts. Its edge to the parent is a plain one.
    EXPECT_NE(dot.out.find("  n4 [label=\"#4\\nFloatOperator\"];\n  n4 -> n3;\n"), std::string::npos) << dot.out;
    EXPECT_NE(dot.out.find("  n1 -> n3 [style=dashed, label=\"at 1\"];\n"), std::string::npos) << dot.out;
    EXPECT_NE(dot.out.find("  n1 -> n2 [style=dotted, label=\"value\"];\n"), std::string::npos) << dot.out;
    EXPECT_EQ(dot.out.substr(dot.out.size() - 2), "}\n");
}

TEST_F(ZfprojTest, TheLoadingScreenIsCountedAndDrawnApart)
{
    // The loading screen is a graph with labels and links of its own, written before the main one.
    // It holds bar, the float inside bar, and level: three operators, of which two are roots.
    write("loading.zfp", "loadingScreen\n"
                         "  graph\n"
                         "    bar: SwitchFloat\n"
                         "      FloatOperator\n"
                         "    level: FloatOperator\n"
                         "  links\n"
                         "    level -> bar at 0\n" +
                             rampSource);
    const Result stats = run({"stats", path("loading.zfp")});
    ASSERT_EQ(stats.status, 0) << stats.err;
    EXPECT_NE(stats.out.find("  loading screen               3 operators, 2 roots, 1 links\n"), std::string::npos)
        << stats.out;
    EXPECT_NE(stats.out.find("  operators                    11\n"), std::string::npos) << stats.out;

    const Result dot = run({"dot", path("loading.zfp")});
    ASSERT_EQ(dot.status, 0) << dot.err;
    const std::size_t cluster = dot.out.find("  subgraph cluster_loading {\n");
    const std::size_t end = dot.out.find("  }\n", cluster);
    // Must come before the substr below, which throws when its start is npos and would end the
    // test without showing the output.
    ASSERT_NE(cluster, std::string::npos) << dot.out;
    const std::string inside = dot.out.substr(cluster, end - cluster);
    // The loading screen's nodes are counted on their own with the letter l: bar is l1, the
    // unlabelled float l2 and level l3. The main graph keeps its n numbers, so the two sets cannot
    // collide.
    EXPECT_NE(inside.find("  l1 [label=\"bar\\nSwitchFloat\"];"), std::string::npos) << inside;
    EXPECT_NE(inside.find("  l3 -> l1 [style=dashed, label=\"at 0\"];"), std::string::npos) << inside;
    EXPECT_EQ(inside.find(" n1"), std::string::npos) << "the main graph stays outside";
}

TEST_F(ZfprojTest, EvalPrintsTheNodeAtEachTimeInOrder)
{
    // Label or item index, source or blob, negative times in either option form.
    const Result byLabel = run({"eval", path("ramp.zfp"), "ramp", "--time", "-0.25", "--time", "0.25", "--time=0.5",
                                "--time", "3"});
    ASSERT_EQ(byLabel.status, 0) << byLabel.err;
    // The ramp has keys at 0 s and 1 s. Before the first key it holds 0, and after the last it
    // holds 10, as the times -0.25 and 3 show.
    EXPECT_EQ(byLabel.out, "0\n2.5\n5\n10\n");

    ASSERT_EQ(run({"compile", path("ramp.zfp"), "-o", path("ramp.blob")}).status, 0);
    // Item numbers start at 1, so #2 is follow. It has no curve of its own and takes the ramp's
    // value through its parameter link, so 0.1 s and 0.7 s give 1 and 7.
    const Result byIndex = run({"eval", path("ramp.blob"), "#2", "--time", "0.1", "--time", "0.7"});
    ASSERT_EQ(byIndex.status, 0) << byIndex.err;
    EXPECT_EQ(byIndex.out, "1\n7\n");
    EXPECT_EQ(run({"eval", path("ramp.blob"), "floatOperator2", "--time", "0.2"}).out, "2\n")
        << "a blob's nodes go by the labels the decompiler gives them";
    // The ramp is linked to pick's input 1 and is 0 at this time. The answer 3 can therefore only
    // come from the float in input 0.
    EXPECT_EQ(run({"eval", path("ramp.zfp"), "pick", "--time", "0"}).out, "3\n");
}

TEST_F(ZfprojTest, MeshAndSplineVerbsWriteTheNodesResults)
{
    write("shapes.zfp", test::projectSource("  floor: Plane\n"
                                            "    segments = (3, 2)\n"
                                            "    size = (2, 1)\n"
                                            "  path: SplineLine\n"
                                            "    origin = (1, 2, 3)\n"
                                            "    direction = (0.5, 0, -1)\n"));

    ASSERT_EQ(run({"mesh", path("shapes.zfp"), "floor", "--time", "0", "-o", path("floor.obj")}).status, 0);
    const std::string obj = read("floor.obj");
    std::size_t vertices = 0, faces = 0;
    std::istringstream lines(obj);
    for (std::string line; std::getline(lines, line);) {
        // The space after the letter matters: lines for normals and texture coordinates begin with
        // vn and vt in this format and must not be counted as vertices.
        vertices += line.rfind("v ", 0) == 0;
        faces += line.rfind("f ", 0) == 0;
    }
    EXPECT_EQ(faces, 2u) << "segments (3, 2) count points along the edges: two quads";
    EXPECT_EQ(vertices, 8u) << "four vertices a quad, in mesh order";
    // The plane is centred on the origin, so a size of (2, 1) puts its corners at x = -1 or 1 and
    // y = -0.5 or 0.5, with z = 0.
    EXPECT_NE(obj.find("v -1 0.5 0\n"), std::string::npos) << obj;

    ASSERT_EQ(run({"mesh", path("shapes.zfp"), "floor", "-o", path("floor.csv")}).status, 0);
    EXPECT_EQ(read("floor.csv").rfind("points=0,lines=0,triangles=0,quads=2\n", 0), 0u) << read("floor.csv");

    const Result spline = run({"spline", path("shapes.zfp"), "path", "--from", "-1", "--to", "1", "--samples", "3"});
    ASSERT_EQ(spline.status, 0) << spline.err;
    // Each point is the origin plus t times the direction. At t = -1 that is (1 - 0.5, 2, 3 + 1) =
    // (0.5, 2, 4). Three samples from -1 to 1 include both ends.
    EXPECT_EQ(spline.out, "t,x,y,z\n-1,0.5,2,4\n0,1,2,3\n1,1.5,2,2\n");

    EXPECT_EQ(run({"mesh", path("shapes.zfp"), "path", "-o", path("x.obj")}).status, 1) << "a spline is no mesh";
    EXPECT_EQ(run({"spline", path("shapes.zfp"), "floor", "--from", "0", "--to", "1", "--samples", "2"}).status, 1);
    // An output name with an unsupported ending is a mistake in the command line and gives 2,
    // while the wrong kind of node above gives 1.
    EXPECT_EQ(run({"mesh", path("shapes.zfp"), "floor", "-o", path("floor.png")}).status, 2);
}

TEST_F(ZfprojTest, BitmapVerbWritesPngAndRawBytesRowZeroFirst)
{
    // A 3 x 2 canvas with the top-left pixel's rectangle over it in another colour: the
    // first row differs from the second, and the first pixel from the second.
    write("texture.zfp", test::projectSource("  spot: Rect\n"
                                             "    position = (0, 0)\n"
                                             "    size = (128, 128)\n"
                                             "    color = #ff000080\n"
                                             "    Canvas\n"
                                             "      width = 3\n"
                                             "      height = 2\n"
                                             "      color = #102030ff\n"
                                             "  level: FloatOperator\n"));

    const Result raw = run({"bitmap", path("texture.zfp"), "spot", "--time", "0", "-o", path("spot.rgba")});
    ASSERT_EQ(raw.status, 0) << raw.err;
    // Raw pixels carry no header, so the width and height are printed for the caller to read.
    EXPECT_EQ(raw.out, "3 2\n");
    const std::string bytes = read("spot.rgba");
    ASSERT_EQ(bytes.size(), 3u * 2u * 4u);

    ASSERT_EQ(run({"bitmap", path("texture.zfp"), "spot", "-o", path("spot.png")}).status, 0);
    const PixelImage png = readPng(path("spot.png"));
    ASSERT_EQ(png.size(), (Vector2i{3, 2}));
    // Comparing with the raw file fixes the order of rows and of colour channels in both formats
    // at once: a picture turned upside down or with red and blue exchanged would differ.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png.pixels()), bytes.size()), bytes)
        << "the PNG holds the same bytes in the same order";
    EXPECT_NE(png.at(0, 0), png.at(1, 0));
    // Both pixels lie outside the rectangle, one beside its pixel and one below, so the rectangle
    // covers nothing but (0, 0).
    EXPECT_EQ(png.at(1, 0), png.at(0, 1));
    EXPECT_EQ(png.at(2, 1), (Rgba8{0x10, 0x20, 0x30, 0xff})) << "opaque pixels outside the rectangle keep their colour";

    EXPECT_EQ(run({"bitmap", path("texture.zfp"), "level", "-o", path("x.png")}).status, 1) << "a float is no bitmap";
    EXPECT_EQ(run({"bitmap", path("texture.zfp"), "spot", "-o", path("spot.jpg")}).status, 2);
    // The ending is fine here and the failure comes from the missing folder, so the status is 1
    // and not 2.
    EXPECT_EQ(run({"bitmap", path("texture.zfp"), "spot", "-o", path("no/such/dir/spot.png")}).status, 1);
}

// A screen cleared to orange from `from` to `to` s on the music's clock, black at other times.
std::string orangeScreen(int from, int to)
{
    // The order of the nodes matters to a test below: the Canvas comes fifth, after the screen,
    // the RenderTarget, the Layer2D and the BitmapToRender, and is asked for there as #5.
    return test::projectSource("  screen: RenderMerge\n"
                               "    RenderTarget\n"
                               "      clearMask = 3\n"
                               "      clearColor = #ff8000ff\n"
                               "    Layer2D\n"
                               "      size = (0, 0)\n"
                               "      BitmapToRender\n"
                               "        Canvas\n"
                               "          width = 4\n"
                               "          height = 4\n",
                               "timeline\n  track\n    clip screen from " + std::to_string(from) + " to " +
                                   std::to_string(to) + "\n");
}

// Four frames in a grid of two columns: black before the clip, orange within it, each with
// its caption and the music's spectrum under it.
TEST_F(ZfprojTest, ContactSheetLaysOutLabelledFramesWithTheSpectrum)
{
    write("sheet.zfp", orangeScreen(16, 17));
    // The times are START:END:COUNT with the end left out: four steps of 0.5 s give 15, 15.5, 16
    // and 16.5 s. Two frames fall before the clip's start at 16 s and two within it.
    const Result r = run({"contact-sheet", path("sheet.zfp"), "--times", "15:17:4", "--size", "40x30", "--columns",
                          "2", "--music", ZF_TRACK, "-o", path("sheet.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const PixelImage sheet = readPng(path("sheet.png"));
    // Cells of 40 x (30 + 18 caption + 28 spectrum), 6 pixels apart and around.
    ASSERT_EQ(sheet.size(), (Vector2i{6 + 2 * 46, 6 + 2 * (76 + 6)}));
    // The top-left corner of cell i, filled row by row. One cell and its gap take 40 + 6 = 46
    // pixels across and 30 + 18 + 28 + 6 = 82 down, so cell 3 starts at (52, 88).
    const auto cell = [](int i) { return Vector2i{6 + (i % 2) * 46, 6 + (i / 2) * 82}; };
    EXPECT_EQ(sheet.at(cell(0).x + 20, cell(0).y + 15), (Rgba8{0, 0, 0, 255})) << "15 s: before the clip";
    EXPECT_EQ(sheet.at(cell(1).x + 20, cell(1).y + 15), (Rgba8{0, 0, 0, 255})) << "15.5 s";
    EXPECT_EQ(sheet.at(cell(2).x + 20, cell(2).y + 15), (Rgba8{255, 128, 0, 255})) << "16 s";
    EXPECT_EQ(sheet.at(cell(3).x + 20, cell(3).y + 15), (Rgba8{255, 128, 0, 255})) << "16.5 s";
    // Below the picture, rows 30 to 47 of a cell are the caption and rows 48 to 75 the spectrum.
    // Caption pixels are told by their brightness in red and bars by their exact colour. Asking
    // for more than ten of each proves that something was drawn without fixing the shapes of
    // letters or the heights of bars.
    for (int i = 0; i < 4; ++i) {
        int caption = 0, bars = 0;
        for (int y = 30; y < 76; ++y)
            for (int x = 0; x < 40; ++x) {
                const Rgba8 p = sheet.at(cell(i).x + x, cell(i).y + y);
                (y < 48 ? caption : bars) += y < 48 ? p.r > 120 : p == Rgba8{120, 200, 255, 255};
            }
        EXPECT_GT(caption, 10) << "cell " << i << " has its caption";
        EXPECT_GT(bars, 10) << "cell " << i << " has the spectrum of the beat";
    }

    // A range that runs backwards and one without a count cannot be understood as times, so both
    // are command line errors.
    EXPECT_EQ(run({"contact-sheet", path("sheet.zfp"), "--times", "2:1:4", "-o", path("x.png")}).status, 2);
    EXPECT_EQ(run({"contact-sheet", path("sheet.zfp"), "--times", "0:1", "-o", path("x.png")}).status, 2);
    // The range is well formed, but two steps over 400 s put the second frame at 200 s. The
    // project and its music must be known to refuse that, so the status is 1.
    const Result late = run({"contact-sheet", path("sheet.zfp"), "--times", "0:400:2", "--music", ZF_TRACK, "-o",
                             path("x.png")});
    EXPECT_EQ(late.status, 1) << "200 s is past the end";
}

TEST_F(ZfprojTest, FrameVerbDrawsTheFrameAtATimeOffScreen)
{
    // Orange on the screen from 1 s on; before that nothing plays and the frame is black.
    write("screen.zfp", orangeScreen(1, 2));
    const Result lit = run({"frame", path("screen.zfp"), "--time", "1.5", "--size", "40x30", "-o", path("lit.png")});
    ASSERT_EQ(lit.status, 0) << lit.err;
    const PixelImage image = readPng(path("lit.png"));
    ASSERT_EQ(image.size(), (Vector2i{40, 30}));
    EXPECT_EQ(image.at(20, 15), (Rgba8{255, 128, 0, 255}));

    // Neither a time nor a size is given, so this also fixes the defaults: time 0, which lies
    // before the clip, and 640 by 480 pixels.
    ASSERT_EQ(run({"frame", path("screen.zfp"), "-o", path("dark.png")}).status, 0);
    const PixelImage dark = readPng(path("dark.png"));
    EXPECT_EQ(dark.size(), (Vector2i{640, 480})) << "the default size";
    EXPECT_EQ(dark.at(320, 240), (Rgba8{0, 0, 0, 255})) << "time 0: no clip; the screen shows no alpha";

    // A size needs both numbers, and neither may be 0.
    EXPECT_EQ(run({"frame", path("screen.zfp"), "--size", "40", "-o", path("x.png")}).status, 2);
    EXPECT_EQ(run({"frame", path("screen.zfp"), "--size", "0x10", "-o", path("x.png")}).status, 2);

    // The bitmap verb on a project with GPU operators opens a context for the precalculation.
    const Result canvas = run({"bitmap", path("screen.zfp"), "#5", "-o", path("canvas.rgba")});
    EXPECT_EQ(canvas.out, "4 4\n") << canvas.err;
}

// A white bar whose width is a quarter of the aspect setting (in screen widths): the picture
// shows which aspect the project was given.
TEST_F(ZfprojTest, FramesTakeTheAspectOfTheirSizeUnlessTold)
{
    write("aspect.zfp", test::projectSource("  screen: RenderMerge\n"
                                            "    RenderTarget\n"
                                            "    Layer2D\n"
                                            "      size = link bar\n"
                                            "      BitmapToRender\n"
                                            "        Canvas\n"
                                            "          width = 4\n"
                                            "          height = 4\n"
                                            "  bar: Float2Adapter\n"
                                            "    Multiply\n"
                                            "      FloatOperator\n"
                                            "        value = link b1\n"
                                            "      FloatOperator\n"
                                            "        value = 0.25\n"
                                            "    FloatOperator\n"
                                            "      value = 1\n",
                                            "timeline\n  track\n    clip screen from 0 to 10\n"));
    // Renders one frame with the extra options added and counts the white pixels in row 90, the
    // middle of the 180 rows. The bar is as high as the screen, so a single row is enough to
    // measure its width.
    const auto barWidth = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"frame", path("aspect.zfp"), "--time", "1", "--size", "320x180", "-o",
                                         path("bar.png")};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const PixelImage image = readPng(path("bar.png"));
        int white = 0;
        for (int x = 0; x < image.width(); ++x)
            white += image.at(x, 90).r == 255 ? 1 : 0;
        return white;
    };
    // The bar is 320 * 0.25 * 16 / 9 = 142.2 pixels wide here and 106.7 with 4:3. The factor 0.25
    // makes the whole product floating point, so the divisions lose nothing, and the tolerance of
    // 2 allows for rounding at the edges.
    EXPECT_NEAR(barWidth({}), 320 * 0.25 * 16 / 9, 2) << "16:9 from the size";
    EXPECT_NEAR(barWidth({"--aspect", "4:3"}), 320 * 0.25 * 4 / 3, 2);
    // An aspect with 0 as its second number has no value as a ratio and is refused with the
    // command line.
    EXPECT_EQ(run({"frame", path("aspect.zfp"), "--aspect", "4:0", "-o", path("x.png")}).status, 2);
}

// One command line that must fail. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct FailureCase {
    const char* name;
    std::vector<std::string> args; // "@" stands for the ramp source
    int status;
    const char* err; // a part of the message
};

class ZfprojFailureTest : public ZfprojTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZfprojFailureTest, SaysWhatIsWrongOnStderr)
{
    // The cases are listed when the tests are registered, before any directory exists. The path of
    // the ramp source is therefore put in here, in a copy, after SetUp has written the file.
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        if (a == "@")
            a = path("ramp.zfp");
    const Result result = run(args);
    EXPECT_EQ(result.status, GetParam().status);
    // A failing command must leave standard output empty, so that a caller who redirects it does
    // not take a message for a result.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().err), std::string::npos) << result.err;
}

// The ramp project sets the numbers in these messages. Its last clip ends at 9 s, so 200 s is past
// the end, and it holds 11 nodes, so #12 is the first number out of range.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ZfprojFailureTest,
    ::testing::Values(FailureCase{"NoArguments", {}, 2, "usage: zfproj VERB ARGUMENTS"},
                      FailureCase{"UnknownVerb", {"frobnicate"}, 2, "unknown verb 'frobnicate'"},
                      FailureCase{"UnknownOption", {"stats", "@", "--fast"}, 2, "unknown option --fast for stats"},
                      FailureCase{"MissingValue", {"eval", "@", "ramp", "--time"}, 2, "--time needs a value"},
                      FailureCase{"TooManyFiles", {"check", "@", "@"}, 2, "check takes PROJECT"},
                      FailureCase{"CompileWithoutOutput", {"compile", "@"}, 2, "give the output file with -o"},
                      FailureCase{"EvalWithoutTimes", {"eval", "@", "ramp"}, 2, "give at least one --time"},
                      FailureCase{"DescribeATypo", {"describe", "Layer2d"}, 1,
                                  "no class is called 'Layer2d'; did you mean 'Layer2D'?"},
                      FailureCase{"FramePastTheEnd",
                                  {"frame", "@", "--time", "200", "-o", "/tmp/zf_never.png"}, 1,
                                  "time 200 s is past the end of the demo (9 s)"},
                      FailureCase{"EvalBadTime", {"eval", "@", "ramp", "--time", "soon"}, 2,
                                  "--time takes a number, not 'soon'"},
                      FailureCase{"EvalUnknownNode", {"eval", "@", "nothing", "--time", "0"}, 1,
                                  "no node is called 'nothing' (give a label or #N with N from 1 to 11)"},
                      FailureCase{"EvalIndexOutOfRange", {"eval", "@", "#12", "--time", "0"}, 1,
                                  "no node is called '#12'"},
                      FailureCase{"EvalNonFloat", {"eval", "@", "fft", "--time", "0"}, 1,
                                  "'fft' names a node of class ArrayFFT, which gives no float value"},
                      FailureCase{"MissingFile", {"stats", "/nonexistent/x.zfp"}, 1, "/nonexistent/x.zfp: cannot read the project"},
                      FailureCase{"ADirectory", {"stats", "/tmp"}, 1, "/tmp: not a file"},
                      FailureCase{"DecompileASource", {"decompile", "@"}, 1,
                                  "holds no zero byte, so it is a project source, not a blob"},
                      FailureCase{"ReleaseWithoutOutput", {"release", "@"}, 2, "give the archive with -o NAME.tar.gz"},
                      FailureCase{"ReleaseNotATarGz", {"release", "@", "-o", "/tmp/demo.zip"}, 2,
                                  "the release is a .tar.gz file: -o NAME.tar.gz, not '/tmp/demo.zip'"},
                      FailureCase{"ReleaseNameWithAPath", {"release", "@", "--name", "../up", "-o", "/tmp/zf_never.tar.gz"},
                                  2, "a release's name is letters, digits and . _ + -"},
                      FailureCase{"ReleaseIntoNoFolder", {"release", "@", "-o", "/nonexistent/demo.tar.gz"}, 1,
                                  "/nonexistent/demo.tar.gz: cannot write: there is no folder /nonexistent"},
                      FailureCase{"ReleaseWithoutItsMusic",
                                  {"release", "@", "--music", "/nonexistent/m.mp3", "-o", "/tmp/zf_never.tar.gz"}, 1,
                                  "/nonexistent/m.mp3: no such music file"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

TEST_F(ZfprojTest, HelpListsEveryVerb)
{
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // The line break and indentation before the verb and the space after it make sure that it is
    // found as an entry of the list and not as a word inside some description.
    for (const char* verb : {"compile", "decompile", "check", "stats", "dot", "eval", "embed", "format", "lsp"})
        EXPECT_NE(help.out.find(std::string("\n  ") + verb + " "), std::string::npos) << verb;
    const Result one = run({"eval", "--help"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out.rfind("usage: zfproj eval PROJECT NODE --time T", 0), 0u) << one.out;
}

TEST_F(ZfprojTest, FormatLaysASourceOutChecksItAndRefusesWhatItCannotRead)
{
    // The layout is wrong in several ways: uneven indentation, the colon after a space, and the
    // spacing in the expression. The tidy text has the same content.
    write("messy.zfp", "graph\n   ramp :FloatOperator\n      value=max( 1 ,2)\ntimeline\n track\n   clip ramp from 0 to 1\n");
    const std::string tidy = "graph\n  ramp: FloatOperator\n    value = max(1, 2)\ntimeline\n  track\n    clip ramp from 0 to 1\n";
    const Result printed = run({"format", path("messy.zfp")});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, tidy);
    // With --check the source is judged but not printed, and a source that needs formatting gives
    // 1, which lets a script stop on it.
    const Result check = run({"format", path("messy.zfp"), "--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, path("messy.zfp") + ": not formatted (zfproj format " + path("messy.zfp") + " -o " +
                             path("messy.zfp") + " formats it)\n");
    // The output is the input file itself, so the source has to be read completely before the file
    // is opened for writing.
    ASSERT_EQ(run({"format", path("messy.zfp"), "-o", path("messy.zfp")}).status, 0);
    EXPECT_EQ(read("messy.zfp"), tidy);
    EXPECT_EQ(run({"format", path("messy.zfp"), "--check"}).status, 0);

    // Without readable lines there is nothing to lay out. The run reports the place of the
    // problem, adds that nothing was formatted, and prints no partial source.
    write("tabs.zfp", "graph\n\tramp: FloatOperator\n");
    const Result tabs = run({"format", path("tabs.zfp")});
    EXPECT_EQ(tabs.status, 1);
    EXPECT_EQ(tabs.out, "");
    EXPECT_EQ(tabs.err, path("tabs.zfp") + ":2:1: indent with spaces, not tabs\n" + path("tabs.zfp") +
                            ": not formatted: its lines cannot be read\n");
}

TEST_F(ZfprojTest, EmbedWritesTheBytesAsAnArray)
{
    // The length is given because the second byte is zero: built from the literal alone, the
    // string would end after its first byte. The three bytes also cover the largest value, 255.
    write("three.bin", std::string("\x01\x00\xff", 3));
    ASSERT_EQ(run({"embed", path("three.bin"), "-o", path("three.cpp")}).status, 0);
    const std::string code = read("three.cpp");
    EXPECT_NE(code.find("const std::uint8_t blob[3] = {\n    1, 0, 255,\n};"), std::string::npos) << code;
    EXPECT_NE(code.find("std::span<const std::uint8_t> builtinProjectBlob() { return blob; }"), std::string::npos);
}

// The program itself: its exit status and its output streams.
TEST_F(ZfprojTest, TheBuiltProgramRunsTheSameWay)
{
    // popen hands over standard output only, so the shell sends the error stream to a file that
    // the failure message below can show.
    const std::string command =
        std::string(ZF_ZFPROJ) + " eval " + path("ramp.zfp") + " ramp --time -1 --time 0.75 2>" + path("err.txt");
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    // pclose gives a wait status and not the bare exit code. It is 0 exactly when the shell, and
    // with it the program, ended normally with 0.
    EXPECT_EQ(pclose(pipe), 0) << read("err.txt");
    EXPECT_EQ(out, "0\n7.5\n");

    const std::string failing = std::string(ZF_ZFPROJ) + " check " + path("missing.zfp") + " 2>" + path("err.txt");
    // system returns a wait status as well, so the exit code must be taken out with WEXITSTATUS,
    // and only after WIFEXITED has shown that the process was not ended by a signal.
    const int status = std::system(failing.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(read("err.txt").rfind("zfproj: cannot read " + path("missing.zfp"), 0), 0u) << read("err.txt");
}

} // namespace
} // namespace zf

namespace zf {
namespace {

TEST_F(ZfprojTest, SyncExportWritesTheEditorsProjectAndTrackFilesAndMovesCurvesIntoTracks)
{
    // One parameter of each kind: cam already follows a sync track, while ramp has a curve that
    // --curves turns into a track named after its node and parameter. Its second key at 0.96 s
    // lies on row 16, as a row lasts 0.06 s.
    write("synced.zfp", test::projectSource("  cam: FloatOperator\n"
                                            "    value = sync \"camera:z\"\n"
                                            "  ramp: FloatOperator\n"
                                            "    value = curve\n"
                                            "      key 0 0\n"
                                            "      key 0.96 8\n",
                                            "timeline\n  track\n    clip cam from 0 to 5\n"));
    // The tool finds this track in the sync folder beside the project. A colon in the track's name
    // is written as -3A in the file's name, 3A being its character code in hexadecimal.
    sync::saveTrackFile(path(""), "sync/sync_camera-3Az.track", sync::Track({{0, 1.5f, sync::Interpolation::Smooth},
                                                                        {16, -4.0f, sync::Interpolation::Step}}));
    const Result result = run({"sync-export", path("synced.zfp"), "-o", path("editor.xml"), "--tracks",
                               path("out"), "--curves"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("ramp:value: to follow the track, write value = sync \"ramp:value\""), std::string::npos)
        << result.err;
    // 84 bars of 4 beats, 8 rows each.
    const std::string xml = read("editor.xml");
    EXPECT_NE(xml.find("<sync rows=\"2688\">"), std::string::npos) << xml;
    // The XML writes the interpolation as a number: 0 for Step, 1 for Linear and 2 for Smooth.
    EXPECT_NE(xml.find("<track name=\"camera:z\">\n      <key row=\"0\" value=\"1.5\" interpolation=\"2\"/>\n"
                       "      <key row=\"16\" value=\"-4\" interpolation=\"0\"/>\n    </track>"),
              std::string::npos)
        << xml;
    // The curve, a straight line over 16 rows: its two ends are enough.
    EXPECT_NE(xml.find("<track name=\"ramp:value\">\n      <key row=\"0\" value=\"0\" interpolation=\"1\"/>\n"
                       "      <key row=\"16\" value=\"8\" interpolation=\"1\"/>\n    </track>"),
              std::string::npos)
        << xml;
    // A track that exists already is passed on byte for byte, while the one made from the curve is
    // read back below and must hold its two keys.
    EXPECT_EQ(read("out/sync_camera-3Az.track"), read("sync/sync_camera-3Az.track"));
    EXPECT_EQ(sync::readTrackFile([&] { const std::string b = read("out/sync_ramp-3Avalue.track"); return std::vector<std::uint8_t>(b.begin(), b.end()); }(), "t").keys().size(), 2u);
    // Without an output there is nothing for the verb to do, so this is a command line error.
    EXPECT_EQ(run({"sync-export", path("synced.zfp")}).status, 2);
}

} // namespace
} // namespace zf

namespace zf {
namespace {

TEST_F(ZfprojTest, EvalWithSyncTakesTheEditorsKeys)
{
    write("synced.zfp", test::projectSource("  cam: FloatOperator\n"
                                            "    value = sync \"camera:z\"\n",
                                            "timeline\n  track\n    clip cam from 0 to 5\n"));
    // Stands in for a running editor on a local port, with a straight line from 1 at row 0 to 9 at
    // row 16. The Step on the last key has no effect on the time asked for, since it lies before
    // that key.
    test::TestSyncEditor editor({{"camera:z", {{0, 1.0f, sync::Interpolation::Linear}, {16, 9.0f, sync::Interpolation::Step}}}});
    const Result without = run({"eval", path("synced.zfp"), "cam", "--time", "0.48"});
    // Without --sync, and with no track file in this test's directory, the parameter is 0. The 5
    // below can therefore only come from the editor.
    EXPECT_EQ(without.out, "0\n");
    // Row 8 of 16 (8 rows a beat at 125 beats a minute: 0.06 s a row), half way.
    const Result with = run({"eval", path("synced.zfp"), "cam", "--time", "0.48", "--sync", std::to_string(editor.port())});
    ASSERT_EQ(with.status, 0) << with.err;
    // The key on row 16 sits on the blob's time step before 0.96 s, a hair early.
    EXPECT_NEAR(std::stod(with.out), 5.0, 1e-3) << with.out;
    // The program asks the editor for the tracks it uses by name, and this project uses one.
    EXPECT_EQ(editor.waitForTracks(1), std::vector<std::string>{"camera:z"});
    // The option also takes a host with a port. With nobody listening the run must fail, because
    // falling back to the 0 seen above would look like a valid answer.
    const Result nobody = run({"eval", path("synced.zfp"), "cam", "--time", "0.48", "--sync", "127.0.0.1:1"});
    EXPECT_EQ(nobody.status, 1);
    EXPECT_NE(nobody.err.find("no sync editor at 127.0.0.1:1"), std::string::npos) << nobody.err;
}

} // namespace
} // namespace zf
