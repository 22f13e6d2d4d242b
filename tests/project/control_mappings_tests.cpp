// The `controls` section and `control "NAME"` fields: each line read with every check at its
// column, and the blob holding each control's default as the field's constant.

#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "project/text_format/project_compiler.h"

namespace zf {
namespace {

// Wraps one controls line in a small project (a graph with one node, a timeline with one clip),
// compiles it and hands back the mapping that the document holds for it, so a test can check the
// parsed members without spelling out a whole source.
doc::ControlMapping onlyControl(const std::string& line)
{
    const std::string source = "graph\n  level: FloatOperator\ntimeline\n  track\n    clip level from 0 to 1\ncontrols\n  " +
                               line + "\n";
    const CompiledProject compiled = compileProject(source, "c.zfp");
    EXPECT_EQ(compiled.document.controls.size(), 1u);
    // EXPECT_EQ records a failure and carries on, so an empty list can get this far; front() on it
    // would be undefined behaviour, hence the default mapping.
    return compiled.document.controls.empty() ? doc::ControlMapping{} : compiled.document.controls.front();
}

TEST(ControlMappings, EachKindOfSourceIsRead)
{
    // Each option gets a value that differs from what a bare line would yield: the default 5, for
    // one, is not the low end 0, so a dropped option shows up.
    const doc::ControlMapping cc = onlyControl("volume = cc 7 channel 2 range 0 10 smooth 80 default 5");
    EXPECT_EQ(cc.name, "volume");
    EXPECT_EQ(cc.source, doc::ControlMapping::ControlChange);
    EXPECT_EQ(cc.number, 7);
    EXPECT_EQ(cc.channel, 2);
    EXPECT_EQ(cc.low, 0);
    EXPECT_EQ(cc.high, 10);
    EXPECT_EQ(cc.smoothMs, 80);
    EXPECT_EQ(cc.fallback, 5);

    const doc::ControlMapping note = onlyControl("kick = note 36");
    EXPECT_EQ(note.source, doc::ControlMapping::Note);
    EXPECT_EQ(note.number, 36);
    // Channel numbers in a source run from 1 to 16, which leaves 0 free to mean that none was
    // given.
    EXPECT_EQ(note.channel, 0) << "any channel";
    EXPECT_EQ(note.fallback, 0) << "the range's low end";

    // The name stands in quotes and holds a colon; the quotes are not part of the stored name.
    const doc::ControlMapping bend = onlyControl("\"bend:x\" = pitchbend range 1 -1 linear");
    EXPECT_EQ(bend.name, "bend:x");
    EXPECT_EQ(bend.source, doc::ControlMapping::PitchBend);
    EXPECT_EQ(bend.fallback, 1) << "an inverted range starts at its first end";

    // Without its explicit default this control would fall back to the low end, -4, so reading 0
    // proves that the option was used.
    const doc::ControlMapping osc = onlyControl("fader = osc \"/1/fader1\" argument 2 range -4 4 default 0");
    EXPECT_EQ(osc.source, doc::ControlMapping::Osc);
    EXPECT_EQ(osc.address, "/1/fader1");
    EXPECT_EQ(osc.argument, 2);
}

TEST(ControlMappings, EveryProblemIsNamedAtItsPlace)
{
    // The text may span several lines, as the duplicate case does; a further line has to bring its
    // own two-space indent.
    struct Case {
        std::string lines;
        const char* expected;
    };
    const Case cases[] = {
        {"a = cc 128", "7:10: a controller number is a whole number from 0 to 127"},
        {"a = cc 7 channel 0", "7:20: a MIDI channel is a whole number from 1 to 16"},
        {"a = note -1", "7:12: a note number is a whole number from 0 to 127"},
        {"a = osc \"fader\"", "7:11: an OSC address starts with '/'"},
        {"a = osc \"/f\" argument 256", "7:25: an argument's index is a whole number from 0 to 255"},
        {"a = cc 7 range 1 1", "7:12: a range needs two different ends"},
        {"a = cc 7 range 0 9000", "7:20: the range's high end is out of the range a project holds"},
        {"a = cc 7 smooth 20000", "7:19: a smoothing time in milliseconds is a whole number from 1 to 10000"},
        {"a = cc 7 linear smooth 5", "7:19: 'smooth' is given twice"},
        {"a = cc 7 default 2", "7:3: the default of 'a' lies outside its range"},
        {"a = key 7", "7:7: expected where the control comes from"},
        {"a = cc 7 loud", "7:12: expected range, linear, smooth or default, found 'loud'"},
        {"a = cc 7\n  a = cc 8", "8:3: the control 'a' is given twice"},
    };
    for (const Case& c : cases) {
        const std::string source = "graph\n  level: FloatOperator\ntimeline\n  track\n    clip level from 0 to 1\ncontrols\n  " +
                                   c.lines + "\n";
        const std::string problems = test::compileProblems(source);
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // expected problem must come first, and whatever follows it is ignored.
        EXPECT_EQ(problems.rfind(c.expected, 0), 0u) << c.lines << "\n" << problems;
    }
}

TEST(ControlMappings, TheBlobHoldsEachControlsDefaultAsTheFieldsConstant)
{
    // The scalar field names its control directly, while the vector and the colour name a stem
    // whose components are mapped one by one as size.x or tint.red. tint.blue has no default and
    // so takes its range's low end, 0.
    const std::string withControls = "graph\n"
                                     "  level: FloatOperator\n"
                                     "    value = control \"volume\"\n"
                                     "  screen: Layer2D\n"
                                     "    size = control \"size\"\n"
                                     "    tint = control \"tint\"\n"
                                     "    BitmapToRender\n"
                                     "      Gradient\n"
                                     "timeline\n"
                                     "  track\n"
                                     "    clip screen from 0 to 4\n"
                                     "    clip level from 4 to 5\n"
                                     "controls\n"
                                     "  volume = cc 7 range 0 10 default 2.5\n"
                                     "  size.x = osc \"/xy\" range 0 2 default 0.5\n"
                                     "  size.y = osc \"/xy\" argument 1 range 0 2 default 1.5\n"
                                     "  tint.red = cc 1 range 0 255 default 255\n"
                                     "  tint.green = cc 2 range 0 255 default 127.6\n"
                                     "  tint.blue = cc 3 range 0 255\n"
                                     "  tint.alpha = cc 4 range 0 255 default 255\n";
    // The same project with each control replaced by its default. For the tint, 255 gives ff,
    // 127.6 rounds to 128 and gives 80, and blue's 0 gives 00, hence #ff8000ff.
    const std::string asConstants = "graph\n"
                                    "  level: FloatOperator\n"
                                    "    value = 2.5\n"
                                    "  screen: Layer2D\n"
                                    "    size = (0.5, 1.5)\n"
                                    "    tint = #ff8000ff\n"
                                    "    BitmapToRender\n"
                                    "      Gradient\n"
                                    "timeline\n"
                                    "  track\n"
                                    "    clip screen from 0 to 4\n"
                                    "    clip level from 4 to 5\n";
    const CompiledProject compiled = compileProject(withControls, "c.zfp");
    // Equal blobs also show that the mappings leave no trace in the bytes; they are kept in the
    // document only.
    EXPECT_EQ(compiled.blob, compileProject(asConstants, "c.zfp").blob);
    // Roots keep the order of the source, so index 1 is the screen, after level.
    const doc::Node& screen = compiled.document.graph.roots[1];
    EXPECT_EQ(screen.fields[0].controls, (std::vector<std::string>{}));
    bool named = false;
    // The field is searched for by its list of controls, so the test does not depend on where size
    // stands in the layout. The list must hold the components in order, x before y.
    for (const doc::Field& f : screen.fields)
        named |= f.controls == std::vector<std::string>{"size.x", "size.y"};
    EXPECT_TRUE(named);
}

TEST(ControlMappings, AFieldNamingAControlNoLineMapsIsAnError)
{
    const std::string source = "graph\n  level: FloatOperator\n    value = control \"nope\"\ntimeline\n  track\n"
                               "    clip level from 0 to 1\n";
    EXPECT_EQ(test::compileProblems(source).rfind("3:5: no line of the controls section maps 'nope'", 0), 0u);
}

} // namespace
} // namespace zf
