/*
 * Turns the value part of one field line into a doc::Field, choosing the grammar by the field's
 * BlobField kind and its ValueShape. parseFieldValue builds a ValueParser for a single call; parse
 * reads the field line through the cursor and goes down to the child lines for curves, keys and
 * pixel rows. Failures travel as LineFailure exceptions: one on the field line leaves parse, while
 * one on a child line is caught by guarded and added to the diagnostics, so its siblings are still
 * read. A returned field can therefore be incomplete, and the diagnostics tell whether it is.
 */
#include "project/text_format/value_parser.h"

#include <memory>

#include "project/sync/sync_track.h"
#include "project/text_format/did_you_mean.h"
#include "project/text_format/field_expression.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/vocabulary.h"
#include "project/text_format/tempo_map.h"

namespace zf {

namespace {

int hexDigit(char c)
{
    // Setting bit 0x20 folds upper case onto lower case, so 'B' (0x42) becomes 'b' (0x62) and
    // gives 11. Callers must test for -1 unless the digits were checked before.
    if (c >= '0' && c <= '9')
        return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

std::string describeShape(const ValueShape& shape)
{
    // The byte case comes first because a colour is written as one token, although it has
    // components like a vector.
    if (shape.number == NumberKind::Byte)
        return "a colour #rrggbbaa";
    const char* each = shape.number == NumberKind::Fixed ? "number" : "integer";
    if (shape.isScalar())
        return std::string(shape.number == NumberKind::Fixed ? "a " : "an ") + each;
    // Builds the list for vectors: components x and y of a Fixed shape give "(x, y), each a
    // number".
    std::string names;
    for (const std::string& n : shape.componentNames)
        names += (names.empty() ? "" : ", ") + n;
    return "(" + names + "), each " + (shape.number == NumberKind::Fixed ? "a number" : "an integer");
}

std::int32_t parseNumber(TokenCursor& cursor, NumberKind kind, const std::string& expected)
{
    const Token& token = cursor.take(Token::Word, expected);
    std::int32_t value = 0;
    // Both readers report through the returned string, where empty means success, and the number
    // comes back in value. They know nothing of the source position, so it is added here from the
    // token.
    const std::string error =
        kind == NumberKind::Fixed ? parseFixed24(token.text, value) : parseInt32(token.text, value);
    if (!error.empty())
        failAt(cursor.posOf(token), error);
    return value;
}

// A key's time counts from the clip's start: seconds, or beats and bars ("3b", "2bar").
std::int32_t parseTimeToken(TokenCursor& cursor, const std::string& expected)
{
    const Token& token = cursor.take(Token::Word, expected);
    std::int32_t steps = 0;
    const std::string error = parseTime(token.text, TimeKind::Duration, steps);
    if (!error.empty())
        failAt(cursor.posOf(token), error);
    return steps;
}

// Works on one field and keeps references to what it was given, so it must not outlive the
// arguments of parseFieldValue.
class ValueParser {
public:
    ValueParser(const SourceText& source, const LayoutField& entry, const ClassLayout& layout, Diagnostics& diagnostics)
        : source_(source), spec_(entry), layout_(layout), diagnostics_(diagnostics)
    {
    }

    // Expects the cursor just after the '=' of the field line. The branches consume what they
    // understand and leave the check for leftover words to the shared expectEnd below.
    doc::Field parse(TokenCursor& cursor)
    {
        doc::Field field;
        field.pos = cursor.line().pos();
        switch (spec_.kind) {
        case BlobField::Parameter:
        case BlobField::OwnValue:
            parseParameter(cursor, field);
            break;
        case BlobField::Int32:
            field.numbers.push_back(parseNumber(cursor, NumberKind::Int, "an integer"));
            break;
        case BlobField::String:
            field.text = cursor.take(Token::String, "a string in double quotes").text;
            break;
        case BlobField::Pixels:
            // Pixels return early: the lines under this field are its data, and the
            // expectNothingUnder check below would refuse them.
            cursor.expectWord("hex");
            cursor.expectEnd();
            field.pixels = parseHexLines(cursor.line());
            return field;
        }
        cursor.expectEnd();
        // The lines under a curve are its keys or its component curves, which parseAnimation has
        // read by now, so they must not be refused here.
        if (field.mode != ModeAnimated)
            expectNothingUnder(cursor.line());
        return field;
    }

private:
    std::string takes() const { return "'" + spec_.name + "' of " + layout_.name + " takes " + describeField(spec_); }

    // The order of the tests decides what a word means: link, curve, curves, sync and control are
    // tried before the shape is looked at, so they work for colours and vectors too and win over a
    // named value spelled the same. Plain values end up in field.numbers, one per component.
    void parseParameter(TokenCursor& cursor, doc::Field& field)
    {
        const ValueShape& shape = spec_.shape;
        if (cursor.accept("link")) {
            field.mode = ModeLinked;
            const Token& label = cursor.takeName("the label of the linked node");
            field.link.label = label.text;
            field.link.pos = cursor.posOf(label);
        } else if (cursor.nextIsWord("curve") || cursor.nextIsWord("curves")) {
            field.mode = ModeAnimated;
            parseAnimation(cursor, field);
        } else if (cursor.accept("sync")) {
            field.mode = ModeAnimated;
            parseSyncTracks(cursor, field);
        } else if (cursor.accept("control")) {
            parseControlNames(cursor, field);
        } else if (shape.number == NumberKind::Byte) {
            if (!cursor.nextIs(Token::Colour))
                failAt(cursor.here(), takes());
            const Token& colour = cursor.take("a colour");
            // The indexing expects eight hex digits with no '#' in front. In "ff8000ff" the pair
            // at 0 gives 15 * 16 + 15 = 255 and the pair at 2 gives 8 * 16 + 0 = 128.
            for (int i = 0; i < 4; ++i)
                field.numbers.push_back(hexDigit(colour.text[2 * i]) * 16 + hexDigit(colour.text[2 * i + 1]));
        } else if (isFieldExpression(spec_, cursor.rest())) {
            // An expression shares ModeLinked with a plain link; here field.expression is set and
            // field.link is left alone. This test must precede the scalar and vector branches,
            // which would take the first token as a literal.
            field.mode = ModeLinked;
            field.expression = std::make_shared<const FieldExpression>(parseFieldExpression(cursor));
        } else if (shape.isScalar()) {
            if (!cursor.nextIs(Token::Word))
                failAt(cursor.here(), takes());
            // Only a name goes to the lookup; a field with named values still accepts a number,
            // which falls through to parseNumber.
            if (!spec_.values.empty() && isName(cursor.peek().text)) {
                field.numbers.push_back(namedValue(cursor));
                return;
            }
            // A bare name here is not a value, so the message adds how to link to a node instead
            // of merely reporting a bad number.
            if (isName(cursor.peek().text))
                failAt(cursor.here(), takes() + " (to take the value of a node, write 'link LABEL')");
            field.numbers.push_back(parseNumber(cursor, shape.number, describeShape(shape)));
        } else {
            parseVector(cursor, field);
        }
    }

    // One of the field's words (a number is read as usual).
    std::int32_t namedValue(TokenCursor& cursor)
    {
        const Token& word = cursor.take(Token::Word, "a name");
        std::vector<std::string_view> names;
        // The names passed over are collected on the way, so that after a failed search the full
        // list is at hand for the suggestion and the message.
        for (const NamedValue& v : spec_.values) {
            if (word.text == v.name)
                return v.value;
            names.push_back(v.name);
        }
        std::string list;
        for (std::string_view n : names)
            list += (list.empty() ? "" : ", ") + std::string(n);
        // The full list of words is given only when didYouMean has no suggestion. The function
        // ends without a return because failAt throws.
        const std::string hint = didYouMean(word.text, names);
        failAt(cursor.posOf(word), "'" + spec_.name + "' of " + layout_.name + " has no value called '" + word.text + "'" +
                                       (hint.empty() ? " (it takes a number or one of: " + list + ")" : hint));
    }

    // Reads exactly componentCount values between parentheses, such as (1, 2, 3) for three
    // components, and appends them in the order of componentNames. Too few or too many values fail
    // at the token where a comma or the closing parenthesis was due.
    void parseVector(TokenCursor& cursor, doc::Field& field)
    {
        const ValueShape& shape = spec_.shape;
        // Tested before the take so that a missing parenthesis is answered with everything the
        // field accepts, not just with "(".
        if (!cursor.nextIs(Token::Open))
            failAt(cursor.here(), takes());
        cursor.take("(");
        for (std::size_t i = 0; i < shape.componentCount(); ++i) {
            if (i > 0)
                cursor.take(Token::Comma, "',' and the next of " + std::to_string(shape.componentCount()) + " values");
            field.numbers.push_back(parseNumber(cursor, shape.number, "'" + shape.componentNames[i] + "'"));
        }
        cursor.take(Token::Close, "')' after " + std::to_string(shape.componentCount()) + " values");
    }

    // `sync "NAME"`: a single value takes the track NAME, a vector or colour NAME.x, NAME.y ...
    // (its component names); the compiler reads the tracks into the curves.
    void parseSyncTracks(TokenCursor& cursor, doc::Field& field)
    {
        const Token& name = cursor.take(Token::String, "a track name in double quotes, as in sync \"camera:z\"");
        const ValueShape& shape = spec_.shape;
        for (std::size_t i = 0; i < shape.componentCount(); ++i) {
            std::string track = name.text;
            if (!shape.isScalar())
                track += "." + shape.componentNames[i];
            // The complete name is checked, suffix included, because that is the name that gets
            // stored.
            const std::string problem = sync::trackNameProblem(track);
            if (!problem.empty())
                failAt(cursor.posOf(name), problem);
            field.syncTracks.push_back(std::move(track));
            // Each track gets a curve without keys, so curves[i] belongs to syncTracks[i]. The two
            // lists must keep the same length and order.
            doc::Curve curve;
            curve.pos = cursor.posOf(name);
            field.curves.push_back(std::move(curve));
        }
    }

    // `control "NAME"`: a single value follows the control NAME, a vector or colour NAME.x,
    // NAME.y ... (its component names). Until the compiler gives them the controls' defaults
    // the components hold 0.
    void parseControlNames(TokenCursor& cursor, doc::Field& field)
    {
        const Token& name = cursor.take(Token::String, "a control's name in double quotes, as in control \"volume\"");
        // Checked before the suffixes are added: for a vector an empty name would become ".x" and
        // no longer look empty.
        if (name.text.empty())
            failAt(cursor.posOf(name), "a control needs a name");
        const ValueShape& shape = spec_.shape;
        // Grows both lists together, so controls[i] names the control behind numbers[i]. The
        // field's mode is not changed here.
        for (std::size_t i = 0; i < shape.componentCount(); ++i) {
            field.controls.push_back(shape.isScalar() ? name.text : name.text + "." + shape.componentNames[i]);
            field.numbers.push_back(0);
        }
    }

    // `curve` for a single value, `curves` with one `component = curve` line per component.
    void parseAnimation(TokenCursor& cursor, doc::Field& field)
    {
        const ValueShape& shape = spec_.shape;
        // The caller has already seen that the next word is curve or curves, so this take only
        // fetches it; the checks below match singular and plural to the shape.
        const Token& word = cursor.take("curve");
        const std::string& name = spec_.name;
        if (shape.isScalar() && word.text != "curve")
            failAt(cursor.posOf(word), "'" + name + "' is a single value: write '" + name + " = curve'");
        if (!shape.isScalar() && word.text != "curves")
            failAt(cursor.posOf(word), "'" + name + "' has components " + describeShape(shape) + ": write '" + name +
                                           " = curves' with one curve for each");
        if (shape.isScalar()) {
            field.curves.push_back(parseCurve(cursor));
            return;
        }
        // Mappers belong to the component lines, so nothing may follow "curves" on the field line
        // itself.
        cursor.expectEnd();
        field.curves = parseComponentCurves(cursor.line());
    }

    // Component lines may come in any order, since each curve is stored at the index of its name.
    // The result has one curve per component, in the order of componentNames. A bad line costs
    // only its own curve, but a component without a line fails the whole field.
    std::vector<doc::Curve> parseComponentCurves(const SourceLine& line)
    {
        const std::vector<std::string>& names = spec_.shape.componentNames;
        std::vector<doc::Curve> curves(names.size());
        std::vector<bool> seen(names.size(), false);
        for (std::size_t child : line.children) {
            guarded([&] {
                TokenCursor cursor(source_.lines[child]);
                const Token& name = cursor.takeName("a component name");
                std::size_t i = 0;
                while (i < names.size() && names[i] != name.text)
                    ++i;
                if (i == names.size())
                    failAt(cursor.posOf(name), "'" + spec_.name + "' has no component '" + name.text +
                                                   "' (components: " + describeShape(spec_.shape) + ")");
                if (seen[i])
                    failAt(cursor.posOf(name), "the component '" + name.text + "' has a curve already");
                // Marked before the curve is read: if the rest of the line fails, the component
                // has its own diagnostic and is not reported as missing as well.
                seen[i] = true;
                cursor.take(Token::Equals, "'='");
                cursor.expectWord("curve");
                curves[i] = parseCurve(cursor);
            });
        }
        std::string missing;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!seen[i])
                missing += (missing.empty() ? "" : ", ") + names[i];
        // This is thrown outside guarded, so it leaves parse as a failure of the field line. With
        // x, y and z expected and only y given, the message lists "x, z".
        if (!missing.empty())
            failAt(line.pos(), "'" + spec_.name + " = curves' needs a curve for each component; missing: " + missing);
        return curves;
    }

    // The rest of a curve line (its mappers), then one key per line under it.
    doc::Curve parseCurve(TokenCursor& cursor)
    {
        doc::Curve curve;
        curve.pos = cursor.line().pos();
        bool before = false, after = false;
        while (!cursor.atEnd()) {
            const Token& side = cursor.take(Token::Word, "'before' or 'after'");
            bool& seen = side.text == "before" ? before : after;
            if ((side.text != "before" && side.text != "after") || seen)
                failAt(cursor.posOf(side), seen ? "the mapper " + side.text + " the keys is given twice"
                                                : "expected 'before' or 'after' and a mapper, found " + describe(side));
            // A mapper is stored as its index in mapperWords.
            seen = true;
            (side.text == "before" ? curve.before : curve.after) = parseWord(cursor, mapperWords, "a mapper");
        }
        // Each key is guarded by itself, so a bad one is left out and the others are kept in the
        // order of their lines. Within a component curve this inner guard also keeps a bad key
        // from discarding the whole curve.
        for (std::size_t child : cursor.line().children)
            guarded([&] { curve.keys.push_back(parseKey(source_.lines[child])); });
        return curve;
    }

    // key TIME VALUE [in KIND] [out KIND] [tension X] [bias X] [continuity X]
    doc::Key parseKey(const SourceLine& line)
    {
        TokenCursor cursor(line);
        doc::Key key;
        key.pos = line.pos();
        cursor.expectWord("key");
        key.time = parseTimeToken(cursor, "the key's time");
        key.value = parseNumber(cursor, NumberKind::Fixed, "the key's value");
        // The options may come in any order after the time and the value; those not given keep the
        // defaults of doc::Key.
        while (!cursor.atEnd()) {
            const Token& option = cursor.take(Token::Word, "a key option");
            if (option.text == "in")
                key.inKind = static_cast<std::uint8_t>(parseWord(cursor, interpolationWords, "an interpolation kind"));
            else if (option.text == "out")
                key.outKind = static_cast<std::uint8_t>(parseWord(cursor, interpolationWords, "an interpolation kind"));
            else if (option.text == "tension")
                key.tension = parseNumber(cursor, NumberKind::Fixed, "the tension");
            else if (option.text == "bias")
                key.bias = parseNumber(cursor, NumberKind::Fixed, "the bias");
            else if (option.text == "continuity")
                key.continuity = parseNumber(cursor, NumberKind::Fixed, "the continuity");
            else
                failAt(cursor.posOf(option),
                       "expected in, out, tension, bias or continuity, found " + describe(option));
        }
        // The key lines are the deepest level of a curve.
        expectNothingUnder(line);
        return key;
    }

    // Reads one word and returns its index in the list, which is also the number the blob uses for
    // it. The size N comes from the array, so the same code serves the mapper and the
    // interpolation words.
    template <std::size_t N>
    static int parseWord(TokenCursor& cursor, const std::array<std::string_view, N>& words, const char* what)
    {
        const Token& token = cursor.take(Token::Word, what);
        const int index = findWord(words, token.text);
        if (index < 0)
            failAt(cursor.posOf(token), "expected " + std::string(what) + " (" + listWords(words) + "), found " +
                                            describe(token));
        return index;
    }

    // Rows of hex digits; spaces between them are for the eye only.
    std::vector<std::uint8_t> parseHexLines(const SourceLine& line)
    {
        std::vector<std::uint8_t> bytes;
        for (std::size_t child : line.children) {
            // A failure skips the rest of that row only. Bytes appended before the bad digits stay
            // in the result, so with a diagnostic present the pixels are not a complete image.
            guarded([&] {
                const SourceLine& row = source_.lines[child];
                for (const Token& token : row.tokens)
                    appendHex(bytes, token, row.number);
                expectNothingUnder(row);
            });
        }
        return bytes;
    }

    // Appends one byte per pair of digits: "1a" gives 1 * 16 + 10 = 26. A space may not split a
    // pair, because each token must have an even length on its own; "1a2 b" fails at its first
    // token.
    static void appendHex(std::vector<std::uint8_t>& bytes, const Token& token, int line)
    {
        if (token.kind != Token::Word || token.text.size() % 2 != 0)
            failAt({line, token.column}, "expected pairs of hex digits, found " + describe(token));
        for (std::size_t i = 0; i < token.text.size(); i += 2) {
            const int high = hexDigit(token.text[i]);
            const int low = hexDigit(token.text[i + 1]);
            // The column moves along with the pair: in a token at column 5, a bad pair at i = 2 is
            // reported at column 7.
            if (high < 0 || low < 0)
                failAt({line, token.column + static_cast<int>(i)},
                       "expected hex digits, found '" + token.text.substr(i, 2) + "'");
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
    }

    // The failure points at the first indented line, which is the one to remove, while the text
    // names the line above it.
    void expectNothingUnder(const SourceLine& line) const
    {
        if (!line.children.empty())
            failAt(source_.lines[line.children.front()].pos(),
                   "nothing can be indented under line " + std::to_string(line.number));
    }

    // Runs f and turns a LineFailure into a diagnostic; other exceptions pass through. What f
    // changed before it threw is not undone, so callers must be content with partly filled
    // results.
    template <class F>
    void guarded(F&& f)
    {
        try {
            f();
        } catch (const LineFailure& failure) {
            diagnostics_.push_back(failure.diagnostic);
        }
    }

    const SourceText& source_;
    const LayoutField& spec_;
    const ClassLayout& layout_;
    // Receives only failures caught by guarded; those of the field line are thrown to the caller.
    Diagnostics& diagnostics_;
};

} // namespace

// The parser's own messages use this text through takes, so it should change along with the forms
// parseParameter accepts. A scalar of kind Fixed gives "a number, 'curve' or 'link LABEL'".
std::string describeField(const LayoutField& entry)
{
    switch (entry.kind) {
    case BlobField::Parameter:
    case BlobField::OwnValue:
        return describeShape(entry.shape) + ", 'curve" + (entry.shape.isScalar() ? "" : "s") + "' or 'link LABEL'";
    case BlobField::Int32:
        return "an integer";
    case BlobField::String:
        return "a string in double quotes";
    case BlobField::Pixels:
        return "'hex' with rows of hex digits under it";
    }
    return "";
}

// On a LineFailure no field is returned, but diagnostics already added for child lines remain in
// the list.
doc::Field parseFieldValue(TokenCursor& cursor, const SourceText& source, const LayoutField& entry,
                           const ClassLayout& layout, Diagnostics& diagnostics)
{
    return ValueParser(source, entry, layout, diagnostics).parse(cursor);
}

} // namespace zf
