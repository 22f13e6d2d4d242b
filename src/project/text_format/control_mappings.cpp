/*
 * Reads the lines that tie a named control to a MIDI or OSC source, and puts each control's
 * default into the fields that follow it. parseControlLine takes one line through a token cursor,
 * stops at the first problem and returns a mapping whose default lies within its range. Once the
 * mappings are in document.controls, applyControlDefaults looks them up by name and overwrites the
 * fields' numbers, converted by storedControlValue to the form the class layout asks for. Problems
 * at that stage are collected as diagnostics, and the walk goes on.
 */
#include "project/text_format/control_mappings.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "project/text_format/source_numbers.h"

namespace zf {

namespace {

// Both bounds are included. The value is used straight after the check, so this relies on failAt
// not returning, as do the other readers here.
int wholeNumber(TokenCursor& cursor, const std::string& what, int low, int high)
{
    const Token& token = cursor.take(Token::Word, what);
    std::int32_t n = 0;
    if (!parseInt32(token.text, n).empty() || n < low || n > high)
        failAt(cursor.posOf(token), what + " is a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return n;
}

double realNumber(TokenCursor& cursor, const std::string& what)
{
    const Token& token = cursor.take(Token::Word, what);
    double value = 0;
    if (const std::string problem = parseDecimal(token.text, value); !problem.empty())
        failAt(cursor.posOf(token), what + ": " + problem);
    // A value the blob's steps hold.
    if (std::abs(value) * 1024 > fixed24Max)
        failAt(cursor.posOf(token), what + " is out of the range a project holds (-8192 to 8191.999)");
    return value;
}

// Without the word the channel keeps its initial value; controlSourceText takes 0 to mean that
// none was named.
void readChannel(TokenCursor& cursor, doc::ControlMapping& m)
{
    if (cursor.accept("channel"))
        m.channel = wholeNumber(cursor, "a MIDI channel", 1, 16);
}

void readSource(TokenCursor& cursor, doc::ControlMapping& m)
{
    if (cursor.accept("cc")) {
        m.source = doc::ControlMapping::ControlChange;
        m.number = wholeNumber(cursor, "a controller number", 0, 127);
        readChannel(cursor, m);
    } else if (cursor.accept("note")) {
        m.source = doc::ControlMapping::Note;
        m.number = wholeNumber(cursor, "a note number", 0, 127);
        readChannel(cursor, m);
    } else if (cursor.accept("pitchbend")) {
        m.source = doc::ControlMapping::PitchBend;
        readChannel(cursor, m);
    } else if (cursor.accept("osc")) {
        m.source = doc::ControlMapping::Osc;
        const Token& address = cursor.take(Token::String, "an OSC address in double quotes, as in osc \"/1/fader1\"");
        // Space, control characters and 127 fail. Bytes from 128 up fail too, whether char is
        // signed (they are negative) or unsigned (they exceed 127).
        const bool printable = std::all_of(address.text.begin(), address.text.end(),
                                           [](char c) { return c > ' ' && c < 127; });
        if (!address.text.starts_with('/') || !printable)
            failAt(cursor.posOf(address), "an OSC address starts with '/' and holds printable characters without spaces");
        m.address = address.text;
        if (cursor.accept("argument"))
            m.argument = wholeNumber(cursor, "an argument's index", 0, maxOscArgument);
    } else {
        failAt(cursor.here(), "expected where the control comes from: cc N, note N, pitchbend or osc \"ADDRESS\"");
    }
}

} // namespace

doc::ControlMapping parseControlLine(TokenCursor& cursor)
{
    doc::ControlMapping m;
    m.pos = cursor.here();
    // Quotes allow a name that is not a single plain word. They also make an empty name possible,
    // hence the check that follows.
    const Token& name = cursor.nextIs(Token::String) ? cursor.take("a name") : cursor.take(Token::Word, "a control's name");
    if (name.text.empty())
        failAt(cursor.posOf(name), "a control needs a name");
    m.name = name.text;
    cursor.take(Token::Equals, "'='");
    readSource(cursor, m);
    // The options may come in any order, each at most once. linear and smooth share responseGiven
    // because they exclude each other, so "linear smooth 50" is refused.
    bool fallbackGiven = false, responseGiven = false, rangeGiven = false;
    while (!cursor.atEnd()) {
        // Looked at before accept moves the cursor on, so that messages about the option can still
        // point at its word.
        const Token& word = cursor.peek();
        const auto once = [&](bool& given) {
            if (given)
                failAt(cursor.posOf(word), "'" + word.text + "' is given twice");
            given = true;
        };
        if (cursor.accept("range")) {
            once(rangeGiven);
            m.low = realNumber(cursor, "the range's low end");
            m.high = realNumber(cursor, "the range's high end");
            // Equal ends are refused, but the low end may be the larger: "range 1 0" turns a
            // control around.
            if (m.low == m.high)
                failAt(cursor.posOf(word), "a range needs two different ends");
        } else if (cursor.accept("linear")) {
            once(responseGiven);
            // A time of 0 means no smoothing; smooth itself starts at 1, so the two cannot be
            // confused.
            m.smoothMs = 0;
        } else if (cursor.accept("smooth")) {
            once(responseGiven);
            m.smoothMs = wholeNumber(cursor, "a smoothing time in milliseconds", 1, maxSmoothMs);
        } else if (cursor.accept("default")) {
            once(fallbackGiven);
            m.fallback = realNumber(cursor, "the default");
        } else {
            failAt(cursor.posOf(word), "expected range, linear, smooth or default, found " + describe(word));
        }
    }
    // Settled after the loop because a range may follow the default on the line. "range 10 0"
    // without a default gives 10.
    if (!fallbackGiven)
        m.fallback = m.low;
    // min and max let the check work for a reversed range as well: with "range 10 0" a default of
    // 4 passes and 12 fails.
    if (m.fallback < std::min(m.low, m.high) || m.fallback > std::max(m.low, m.high))
        failAt(m.pos, "the default of '" + m.name + "' lies outside its range");
    return m;
}

// Leaves out a channel or argument of 0, so "osc "/xy" argument 0" comes back without its
// argument.
std::string controlSourceText(const doc::ControlMapping& m)
{
    const std::string channel = m.channel != 0 ? " channel " + std::to_string(m.channel) : "";
    switch (m.source) {
    case doc::ControlMapping::ControlChange: return "cc " + std::to_string(m.number) + channel;
    case doc::ControlMapping::Note: return "note " + std::to_string(m.number) + channel;
    case doc::ControlMapping::PitchBend: return "pitchbend" + channel;
    case doc::ControlMapping::Osc:
        return "osc \"" + m.address + "\"" + (m.argument != 0 ? " argument " + std::to_string(m.argument) : "");
    }
    return "";
}

// Clamps before rounding so that the result fits the stored type. A value of 0.5 becomes 512
// fixed24 steps, 2.5 becomes the integer 3, and 300 becomes the colour byte 255.
std::int32_t storedControlValue(const ValueShape& shape, double value)
{
    switch (shape.number) {
    case NumberKind::Fixed:
        return static_cast<std::int32_t>(std::lround(std::clamp(value * 1024, -double(fixed24Max) - 1, double(fixed24Max))));
    case NumberKind::Int:
        return static_cast<std::int32_t>(std::lround(std::clamp(value, -2147483648.0, 2147483647.0)));
    case NumberKind::Byte:
        return static_cast<std::int32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    }
    return 0;
}

// Has to run before the document is encoded, since the encoder writes field.numbers as they stand
// for a constant parameter.
void applyControlDefaults(doc::Document& document, const OperatorCatalog& catalog, Diagnostics& diagnostics)
{
    // Points into document.controls, which must not change during the walk. For a name given
    // twice, emplace keeps the first mapping and the second is reported.
    std::map<std::string, const doc::ControlMapping*> byName;
    for (const doc::ControlMapping& m : document.controls)
        if (!byName.emplace(m.name, &m).second)
            diagnostics.push_back({m.pos, "the control '" + m.name + "' is given twice"});
    doc::forEachNode(document.graph, [&](doc::Node& node, int) {
        const ClassLayout* layout = catalog.layout(node.typeId);
        // Nodes of a class without a layout are skipped. The others must have their fields in
        // layout order, as f indexes both lists.
        for (std::size_t f = 0; f < node.fields.size() && layout; ++f) {
            doc::Field& field = node.fields[f];
            // Controls and numbers pair up by component, and the shorter list sets the limit. A
            // component whose control is not mapped keeps the number it had.
            for (std::size_t c = 0; c < field.controls.size() && c < field.numbers.size(); ++c) {
                const auto it = byName.find(field.controls[c]);
                if (it == byName.end()) {
                    diagnostics.push_back({field.pos, "no line of the controls section maps '" + field.controls[c] + "'"});
                    continue;
                }
                field.numbers[c] = storedControlValue(layout->fields[f].shape, it->second->fallback);
            }
        }
    });
}

} // namespace zf
