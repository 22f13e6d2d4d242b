/*
 * Turns a script of typed commands into a flat list of input steps. Each line is stripped of its
 * comment, split into words and handed to parseLine, which appends one step or, for a compound
 * verb such as click or drag, the whole run of moves, presses and releases. A bad line throws
 * InputScriptError from Line::fail, so the caller gets all the steps or none. Places are stored as
 * text, unchecked; windowPoint separately reads the "@x,y" form of one.
 */
#include "studio/input_script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace zf {

namespace {

// One script line, split up. The code that reads it takes words[0] without a check, so a Line must
// hold at least one word; parseInputScript skips blank lines for this reason.
struct Line {
    std::string fileName;
    int number = 0;
    std::vector<std::string> words;
    std::string rest; // everything after the first word, as written

    // Callers count on this not returning: after a failed check they index words without testing
    // again.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw InputScriptError(fileName + ":" + std::to_string(number) + ": " + what);
    }
    // Also reports a missing word, so callers can ask for an index without counting the words
    // first.
    float number_(std::size_t i, const char* what) const
    {
        if (i >= words.size())
            fail(std::string("missing ") + what);
        std::string_view word = words[i];
        // std::from_chars takes a leading minus but not a plus, so "+5" has to be cut to "5" here.
        if (!word.empty() && word.front() == '+')
            word.remove_prefix(1);
        float value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars stops at the first character it can't use; without the test of the end,
        // "12px" would pass as 12.
        if (error != std::errc() || end != word.data() + word.size())
            fail(std::string(what) + " '" + words[i] + "' is not a number");
        return value;
    }
    // The count includes the verb: atMost(2) allows one argument.
    void atMost(std::size_t count) const
    {
        if (words.size() > count)
            fail("'" + words[count] + "' is one word too many for " + words[0]);
    }
};

InputStep makeStep(InputStep::Kind kind, int line)
{
    InputStep step;
    step.kind = kind;
    step.line = line;
    return step;
}

// Looks at the first character only, to tell a distance from a place; number_ does the full check
// later. A distance must therefore start with a digit or a sign: ".5" is taken for a place.
bool looksLikeNumber(const std::string& word)
{
    return !word.empty() && (word[0] == '+' || word[0] == '-' || (word[0] >= '0' && word[0] <= '9'));
}

InputStep keyStep(const Line& line)
{
    line.atMost(2);
    if (line.words.size() < 2)
        line.fail(line.words[0] + " needs a key's name, for example key ctrl+s");
    InputStep step = makeStep(InputStep::Key, line.number);
    std::string_view chord = line.words[1];
    // Splits at a plus only while something follows it, so a final plus is the key itself:
    // "ctrl++" gives ctrl and the key "+", "ctrl+s" gives ctrl and "s".
    for (std::size_t plus = chord.find('+'); plus != std::string_view::npos && plus + 1 < chord.size();
         plus = chord.find('+')) {
        const std::string_view modifier = chord.substr(0, plus);
        if (modifier == "ctrl")
            step.ctrl = true;
        else if (modifier == "shift")
            step.shift = true;
        else if (modifier == "alt")
            step.alt = true;
        else
            line.fail("'" + std::string(modifier) + "' is not a modifier (ctrl, shift, alt)");
        chord.remove_prefix(plus + 1);
    }
    step.text = chord;
    return step;
}

// move/click/drag PLACE [DX DY]: the pointer to a place.
InputStep moveToPlace(const Line& line, std::size_t offsetAt)
{
    InputStep step = makeStep(InputStep::MoveTo, line.number);
    step.text = line.words[1];
    // offsetAt is the index where an offset would begin; a caller that passes an index past the
    // last word gets no offset. Once one offset is there, both are needed.
    if (line.words.size() > offsetAt) {
        step.dx = line.number_(offsetAt, "the x offset");
        step.dy = line.number_(offsetAt + 1, "the y offset");
    }
    return step;
}

void parseLine(const Line& line, std::vector<InputStep>& steps)
{
    const std::string& verb = line.words[0];
    const auto needPlace = [&] {
        if (line.words.size() < 2)
            line.fail(verb + " needs a place");
    };
    if (verb == "wait" && line.words.size() == 2 && line.words[1].ends_with("s")) {
        // Wall-clock time, for what plays in time (a take): the frames go on meanwhile.
        const std::string text = line.words[1].substr(0, line.words[1].size() - 1);
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        // The empty text of "wait s" needs its own test, since strtod would end at the terminator
        // as if all were read. Writing !(seconds > 0) turns away NaN as well as zero.
        if (text.empty() || *end != '\0' || !(seconds > 0) || seconds > 600)
            line.fail("wait takes seconds from 0 to 600, as in wait 4s");
        InputStep step = makeStep(InputStep::Wait, line.number);
        step.seconds = seconds;
        steps.push_back(step);
    } else if (verb == "wait") {
        line.atMost(2);
        const float frames = line.number_(1, "the number of frames");
        // The trip through int rejects fractions: 2.5 becomes 2 and no longer matches. The range
        // is tested first, so that a huge number is never cast.
        if (frames < 1 || frames > 100000 || frames != static_cast<float>(static_cast<int>(frames)))
            line.fail("wait takes a whole number of frames from 1 to 100000");
        InputStep step = makeStep(InputStep::Wait, line.number);
        step.frames = static_cast<int>(frames);
        steps.push_back(step);
    } else if (verb == "key" || verb == "down" || verb == "up") {
        InputStep step = keyStep(line);
        // keyStep marks its step as Key; down and up differ only in the kind set here.
        step.kind = verb == "key" ? InputStep::Key : verb == "down" ? InputStep::KeyDown : InputStep::KeyUp;
        steps.push_back(step);
    } else if (verb == "text") {
        if (line.rest.empty())
            line.fail("text needs the words to type");
        InputStep step = makeStep(InputStep::Text, line.number);
        // Taken from rest and not from words, so that runs of spaces inside the text survive.
        step.text = line.rest;
        steps.push_back(step);
    } else if (verb == "move") {
        needPlace();
        line.atMost(4);
        if (looksLikeNumber(line.words[1])) {
            line.atMost(3);
            InputStep step = makeStep(InputStep::MoveBy, line.number);
            step.dx = line.number_(1, "the x move");
            step.dy = line.number_(2, "the y move");
            steps.push_back(step);
        } else {
            steps.push_back(moveToPlace(line, 2));
        }
    } else if (verb == "press" || verb == "release") {
        line.atMost(1);
        steps.push_back(makeStep(verb == "press" ? InputStep::Press : InputStep::Release, line.number));
    } else if (verb == "click" || verb == "rclick") {
        needPlace();
        line.atMost(4);
        steps.push_back(moveToPlace(line, 2));
        InputStep press = makeStep(InputStep::Press, line.number);
        press.right = verb == "rclick";
        steps.push_back(press);
        InputStep release = makeStep(InputStep::Release, line.number);
        // Must match the press, or a right click would let go of a different button than it
        // pressed.
        release.right = press.right;
        steps.push_back(release);
    } else if (verb == "wheel") {
        line.atMost(2);
        InputStep step = makeStep(InputStep::Wheel, line.number);
        step.dy = line.number_(1, "the notches");
        if (step.dy != static_cast<float>(static_cast<int>(step.dy)) || std::abs(step.dy) > 100)
            line.fail("wheel takes a whole number of notches from -100 to 100");
        // Tested before the general drag, which would try to read "to" as the x distance and fail.
        steps.push_back(step);
    } else if (verb == "drag" && line.words.size() == 4 && line.words[2] == "to") {
        // From one place to another: pressed at the first, moved there, let go.
        steps.push_back(moveToPlace(line, 4));
        steps.push_back(makeStep(InputStep::Press, line.number));
        InputStep there = makeStep(InputStep::MoveTo, line.number);
        there.text = line.words[3];
        steps.push_back(there);
        steps.push_back(makeStep(InputStep::Release, line.number));
    } else if (verb == "drag") {
        needPlace();
        line.atMost(5);
        const float dx = line.number_(2, "the x distance"), dy = line.number_(3, "the y distance");
        const float count = line.words.size() > 4 ? line.number_(4, "the number of steps") : 8;
        if (count < 1 || count > 1000 || count != static_cast<float>(static_cast<int>(count)))
            line.fail("a drag takes 1 to 1000 steps");
        // Index 5 is past the last word atMost(5) lets through, so the drag's distances aren't
        // mistaken for an offset to the place.
        steps.push_back(moveToPlace(line, 5));
        steps.push_back(makeStep(InputStep::Press, line.number));
        // The distance is shared out evenly: 40 0 with the default 8 steps gives eight moves of 5,
        // 0.
        for (int i = 0; i < static_cast<int>(count); ++i) {
            InputStep step = makeStep(InputStep::MoveBy, line.number);
            step.dx = dx / count;
            step.dy = dy / count;
            steps.push_back(step);
        }
        steps.push_back(makeStep(InputStep::Release, line.number));
    } else if (verb == "grab") {
        line.atMost(2);
        if (line.words.size() < 2)
            line.fail("grab needs a file to write");
        InputStep step = makeStep(InputStep::Grab, line.number);
        step.text = line.words[1];
        steps.push_back(step);
    } else if (verb == "quit") {
        line.atMost(1);
        steps.push_back(makeStep(InputStep::Quit, line.number));
    } else {
        line.fail("'" + verb + "' is not a step (wait, key, down, up, text, move, press, release, click, rclick, drag, wheel, grab, quit)");
    }
}

} // namespace

std::vector<InputStep> parseInputScript(std::string_view text, const std::string& fileName)
{
    std::vector<InputStep> steps;
    std::istringstream in{std::string(text)};
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        // Cut before the line is split, so a '#' starts a comment even inside a word or in the
        // words of a text step.
        if (const std::size_t hash = raw.find('#'); hash != std::string::npos)
            raw.erase(hash);
        Line line;
        line.fileName = fileName;
        line.number = number;
        std::istringstream words(raw);
        for (std::string word; words >> word;)
            line.words.push_back(word);
        if (line.words.empty())
            continue;
        // The first word starts at the first non-blank character, so this search finds the verb
        // itself and not a later repeat.
        const std::size_t verbEnd = raw.find(line.words[0]) + line.words[0].size();
        const std::size_t restStart = raw.find_first_not_of(" \t", verbEnd);
        if (restStart != std::string::npos)
            line.rest = raw.substr(restStart, raw.find_last_not_of(" \t\r") + 1 - restStart);
        parseLine(line, steps);
    }
    return steps;
}

// Returns false unless the whole of `place` reads as "@x,y", for example "@10,20". x may already
// be overwritten when y fails.
bool windowPoint(std::string_view place, float& x, float& y)
{
    if (place.size() < 4 || place[0] != '@')
        return false;
    const std::size_t comma = place.find(',');
    if (comma == std::string_view::npos)
        return false;
    const auto read = [](std::string_view s, float& v) {
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Nothing may follow a number, so "@1,2,3" is refused: its y part would be "2,3".
        return error == std::errc() && end == s.data() + s.size();
    };
    return read(place.substr(1, comma - 1), x) && read(place.substr(comma + 1), y);
}

} // namespace zf
