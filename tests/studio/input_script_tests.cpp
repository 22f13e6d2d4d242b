// The studio's input scripts: every step, clicks and drags spelled out, and every line that is
// not a step named with its line.

#include <gtest/gtest.h>

#include "studio/input_script.h"

namespace zf {
namespace {

// Checks parseInputScript, which turns script text into a flat list of InputStep values, and
// windowPoint, which reads a point written as text. Compound lines are spelled out into simple
// steps, so one line may give several entries that differ in kind and payload. Accepted scripts
// are checked by position in that list. Refused ones must throw InputScriptError with the script's
// name, the line and the reason.
TEST(InputScript, ReadsEveryStepAndSpellsOutClicksAndDrags)
{
    const std::vector<InputStep> steps = parseInputScript("# a session\n"
                                                          "wait 3\n"
                                                          "key ctrl+shift+z   # redo\n"
                                                          "text two words \n"
                                                          "\n"
                                                          "move node:path\n"
                                                          "move -5 +2.5\n"
                                                          "click field:size 3 -1\n"
                                                          "drag key:eye:0:1 40 0 4\n"
                                                          "grab out.png\n"
                                                          "quit\n",
                                                          "s.txt");
    using K = InputStep;
    // Nine script lines give 17 steps. The click becomes MoveTo, Press, Release at indices 5 to 7;
    // the drag becomes MoveTo, Press, four MoveBy and Release at 8 to 14.
    const std::vector<K::Kind> kinds{K::Wait,  K::Key,    K::Text,   K::MoveTo, K::MoveBy, K::MoveTo, K::Press,
                                     K::Release, K::MoveTo, K::Press, K::MoveBy, K::MoveBy, K::MoveBy, K::MoveBy,
                                     K::Release, K::Grab,  K::Quit};
    // Has to stop on a wrong count, since the checks below index up to 16.
    ASSERT_EQ(steps.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(steps[i].kind, kinds[i]) << "step " << i;
    EXPECT_EQ(steps[0].frames, 3);
    // The modifiers become flags and are cut from the text, which leaves "z" alone; the comment
    // after the key is dropped too.
    EXPECT_TRUE(steps[1].ctrl && steps[1].shift && !steps[1].alt);
    EXPECT_EQ(steps[1].text, "z");
    EXPECT_EQ(steps[1].line, 3);
    // The blank at the end of the line is trimmed, while the one between the words is kept.
    EXPECT_EQ(steps[2].text, "two words");
    EXPECT_EQ(steps[3].text, "node:path");
    // A first word that reads as a number makes the move relative, where "node:path" made it a
    // move to a place. A leading plus is accepted.
    EXPECT_EQ(steps[4].dx, -5.0f);
    EXPECT_EQ(steps[4].dy, 2.5f);
    EXPECT_EQ(steps[5].text, "field:size");
    // For a click, dx and dy are an offset from the named place and travel with the MoveTo step.
    EXPECT_EQ(steps[5].dx, 3.0f);
    EXPECT_EQ(steps[5].dy, -1.0f);
    EXPECT_EQ(steps[8].text, "key:eye:0:1");
    float x = 0;
    // The four moves of the drag. 40 over 4 steps is 10 each, which floats hold exactly, so the
    // sum can be compared without a tolerance.
    for (std::size_t i = 10; i < 14; ++i)
        x += steps[i].dx;
    EXPECT_EQ(x, 40.0f) << "the drag's moves add up to its distance";
    EXPECT_EQ(steps[15].text, "out.png");
    // Comment and blank lines give no step but are counted, so line numbers match what an editor
    // shows.
    EXPECT_EQ(steps[16].line, 11);
}

TEST(InputScript, ADragFromPlaceToPlacePressesAtOneAndLetsGoAtTheOther)
{
    const std::vector<InputStep> steps = parseInputScript("drag out:view to slot:picture:0\n", "s");
    // With "to", the drag has a single MoveTo in place of the row of MoveBy steps, as its end is a
    // place and not a distance.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].kind, InputStep::MoveTo);
    EXPECT_EQ(steps[0].text, "out:view");
    EXPECT_EQ(steps[1].kind, InputStep::Press);
    EXPECT_EQ(steps[2].kind, InputStep::MoveTo);
    EXPECT_EQ(steps[2].text, "slot:picture:0");
    EXPECT_EQ(steps[3].kind, InputStep::Release);
}

TEST(InputScript, AWaitInSecondsIsWallClockTime)
{
    const std::vector<InputStep> steps = parseInputScript("wait 3.84s\nwait 5\n", "s");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].seconds, 3.84);
    // A step carries either seconds or frames; zero seconds marks a wait counted in frames.
    EXPECT_EQ(steps[1].seconds, 0);
    EXPECT_EQ(steps[1].frames, 5);
}

TEST(InputScript, AKeyAloneAndAPlusKeyAreKeys)
{
    // In "shift++" the first plus joins and the second is the key itself, so splitting at each
    // plus would leave no key.
    const std::vector<InputStep> steps = parseInputScript("key space\nkey shift++\ndown lctrl\nup lctrl\n", "s");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[2].kind, InputStep::KeyDown);
    EXPECT_EQ(steps[3].kind, InputStep::KeyUp);
    // For down and up, a modifier key is named like any other key and held until its own up step.
    EXPECT_EQ(steps[3].text, "lctrl");
    EXPECT_EQ(steps[0].text, "space");
    EXPECT_FALSE(steps[0].ctrl || steps[0].shift || steps[0].alt);
    EXPECT_EQ(steps[1].text, "+");
    EXPECT_TRUE(steps[1].shift);
}

TEST(InputScript, ALineThatIsNotAStepIsNamed)
{
    // Each message is the beginning of what must be reported. The blank first line in "\nwait"
    // shows that the number is that of the faulty line, 2.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"jump 3", "s.txt:1: 'jump' is not a step"},
        {"\nwait", "s.txt:2: missing the number of frames"},
        {"wait 0", "s.txt:1: wait takes a whole number of frames"},
        {"wait 2.5", "s.txt:1: wait takes a whole number of frames"},
        {"wait 0s", "s.txt:1: wait takes seconds from 0 to 600"},
        {"wait 2xs", "s.txt:1: wait takes seconds from 0 to 600"},
        {"wait 700s", "s.txt:1: wait takes seconds from 0 to 600"},
        {"key", "s.txt:1: key needs a key's name"},
        {"down", "s.txt:1: down needs a key's name"},
        {"key meta+s", "s.txt:1: 'meta' is not a modifier"},
        {"move", "s.txt:1: move needs a place"},
        {"move 3", "s.txt:1: missing the y move"},
        {"move x 1 2 3", "s.txt:1: '3' is one word too many for move"},
        {"click p 1 q", "s.txt:1: the y offset 'q' is not a number"},
        {"drag p 10", "s.txt:1: missing the y distance"},
        {"drag p 10 0 0", "s.txt:1: a drag takes 1 to 1000 steps"},
        {"text", "s.txt:1: text needs the words to type"},
        {"grab", "s.txt:1: grab needs a file to write"},
        {"quit now", "s.txt:1: 'now' is one word too many for quit"},
    };
    for (const auto& c : cases) {
        try {
            parseInputScript(c.text, "s.txt");
            // Reached only if the parser threw nothing. It reports and lets the loop go on, so one
            // run shows all the lines wrongly taken.
            ADD_FAILURE() << c.text << " was taken";
        } catch (const InputScriptError& e) {
            // Compares the start alone, so a message may go on after the given words. An exception
            // of another type is not caught here and fails the test.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.text << ": " << e.what();
        }
    }
}

TEST(InputScript, WindowPointsAreAtXCommaY)
{
    // Shared with the refused forms below, where the return value alone is checked, so nothing is
    // said of x and y after a refusal.
    float x = 0, y = 0;
    EXPECT_TRUE(windowPoint("@12,34.5", x, y));
    EXPECT_EQ(x, 12.0f);
    EXPECT_EQ(y, 34.5f);
    // In turn: a named place, no comma, no y, words for numbers, and no @ in front.
    for (const char* notOne : {"node:a", "@12", "@1,", "@a,b", "12,3"})
        EXPECT_FALSE(windowPoint(notOne, x, y)) << notOne;
}

} // namespace
} // namespace zf
