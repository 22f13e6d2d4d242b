/*
 * Turns arithmetic written in a field into a constant, a link to a label, or extra nodes that
 * compute it. Parsing cuts the line's tokens into smaller pieces and a recursive descent reader
 * makes a tree of them. Lowering runs over a whole document: it folds subtrees made of numbers and
 * builds nodes for the rest, which join the same section as labelled roots. The labels of both
 * sections are gathered before either is lowered, and the set is shared, so generated names stay
 * unique. An error caught in one field is recorded and the next field goes on.
 */
#include "project/text_format/field_expression.h"

#include <cmath>
#include <optional>
#include <set>

#include "project/text_format/source_numbers.h"

namespace zf {

namespace {

// The expression's own tokens: words split at the operators, which the line's lexer keeps
// inside words (`0.5+x` is one word there).
struct Piece {
    enum Kind : std::uint8_t { Word, Operator, Open, Close, Comma, End };
    Kind kind = End;
    std::string text;
    SourcePos pos;
};

bool isOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

std::vector<Piece> splitPieces(TokenCursor& cursor)
{
    std::vector<Piece> pieces;
    while (!cursor.atEnd()) {
        const Token& token = cursor.take("an expression");
        const SourcePos pos = cursor.posOf(token);
        switch (token.kind) {
        // In these cases continue goes to the next token, while the break for a word leaves just
        // the switch and falls into the splitting below.
        case Token::Open: pieces.push_back({Piece::Open, "(", pos}); continue;
        case Token::Close: pieces.push_back({Piece::Close, ")", pos}); continue;
        case Token::Comma: pieces.push_back({Piece::Comma, ",", pos}); continue;
        case Token::Word: break;
        default: failAt(pos, "expected a number, a label or an operator, found " + describe(token));
        }
        std::size_t start = 0;
        // The loop runs one step past the last character so that a word at the end is flushed by
        // the same code. `0.5+x` at column 10 gives a word at 10, an operator at 13 and a word at
        // 14.
        for (std::size_t i = 0; i <= token.text.size(); ++i) {
            if (i < token.text.size() && !isOperator(token.text[i]))
                continue;
            // Two operators in a row, or one at the start, leave no text between them and so no
            // empty word.
            if (i > start)
                pieces.push_back({Piece::Word, token.text.substr(start, i - start),
                                  {pos.line, pos.column + static_cast<int>(start)}});
            if (i < token.text.size())
                pieces.push_back({Piece::Operator, std::string(1, token.text[i]), {pos.line, pos.column + static_cast<int>(i)}});
            start = i + 1;
        }
    }
    // The End piece is what lets the reader look at the current piece without a bounds check.
    pieces.push_back({Piece::End, "", cursor.here()});
    return pieces;
}

// Parentheses, function calls and unary signs nest this deep at most: each level is a few
// calls of the reader and of every pass over the expression after it.
inline constexpr int maxExpressionDepth = 100;
// Sums and products of up to this many terms are built as written, each operator joining
// what is before it to the next term; longer ones as a balanced tree, so that a line of ten
// thousand terms costs no more stack than one of a hundred.
inline constexpr std::size_t longestChainAsWritten = 64;

// The terms of a sum (+ and -) or a product (* and /), as they were read.
class Chain {
public:
    // The position is the operator's, except for the first term, which brings its own start.
    void add(FieldExpression term, bool inverse, SourcePos pos)
    {
        terms_.push_back({std::move(term), inverse, pos});
    }

    // `join` and `inverse` are the operators (Add and Subtract, or Multiply and Divide).
    FieldExpression build(FieldExpression::Op join, FieldExpression::Op inverse)
    {
        if (terms_.size() <= longestChainAsWritten) {
            // The first term's inverse flag is not looked at, which holds because the reader adds
            // that term with false. There must be at least one term, and build may run once, since
            // it moves the terms out.
            FieldExpression e = std::move(terms_[0].e);
            // Joining from the left keeps the usual grouping: 8 / 2 / 2 becomes (8 / 2) / 2 = 2. A
            // single term is returned unchanged.
            for (std::size_t i = 1; i < terms_.size(); ++i)
                e = joined(terms_[i].inverse ? inverse : join, std::move(e), std::move(terms_[i].e), terms_[i].pos);
            return e;
        }
        return balanced(join, inverse, 0, terms_.size());
    }

private:
    struct Term {
        FieldExpression e;
        bool inverse; // subtracted, or divided by
        SourcePos pos;
    };

    static FieldExpression joined(FieldExpression::Op op, FieldExpression a, FieldExpression b, SourcePos pos)
    {
        FieldExpression e;
        e.op = op;
        e.pos = pos;
        e.args.push_back(std::move(a));
        e.args.push_back(std::move(b));
        return e;
    }

    // The terms [from, to) joined in two halves, each built the same way; an inverted term
    // alone is 0 - x or 1 / x, so that only a divisor that was one stays one.
    FieldExpression balanced(FieldExpression::Op join, FieldExpression::Op inverse, std::size_t from, std::size_t to)
    {
        // Inversion is settled at the single terms, so the levels above use join alone and no sign
        // has to be carried across a half. The sum a - b + c - d becomes (a + (0 - b)) + (c + (0 -
        // d)).
        if (to - from == 1) {
            Term& t = terms_[from];
            if (!t.inverse)
                return std::move(t.e);
            FieldExpression identity;
            identity.op = FieldExpression::Number;
            identity.number = join == FieldExpression::Add ? 0.0 : 1.0;
            identity.pos = t.pos;
            return joined(inverse, std::move(identity), std::move(t.e), t.pos);
        }
        // Halving keeps the recursion shallow: ten thousand terms need about 14 levels.
        const std::size_t middle = from + (to - from) / 2;
        FieldExpression left = balanced(join, inverse, from, middle);
        return joined(join, std::move(left), balanced(join, inverse, middle, to), terms_[middle].pos);
    }

    std::vector<Term> terms_;
};

// expression := term (+|- term)*; term := unary (*|/ unary)*; unary := - unary | primary;
// primary := number | label | name(args) | (expression).
class ExpressionReader {
public:
    explicit ExpressionReader(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {}

    FieldExpression read()
    {
        FieldExpression e = expression();
        // Reading stops at the first piece that cannot continue the expression, as at b in `a b`.
        // Without this check the rest of the line would be dropped silently.
        if (peek().kind != Piece::End)
            failAt(peek().pos, "expected an operator or the end of the line, found '" + peek().text + "'");
        return e;
    }

private:
    // One level deeper while it lives; past maxExpressionDepth an error at the piece reached.
    class Nesting {
    public:
        explicit Nesting(ExpressionReader& reader) : reader_(reader)
        {
            // The outermost expression is level 1, so 99 parentheses around a number reach level
            // 100 and still pass.
            if (++reader_.depth_ > maxExpressionDepth)
                failAt(reader_.peek().pos, "the expression nests more than " + std::to_string(maxExpressionDepth) +
                                               " deep (parentheses, calls and signs)");
        }
        ~Nesting() { --reader_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        ExpressionReader& reader_;
    };

    const Piece& peek() const { return pieces_[next_]; }
    // The last piece is End and is not passed, so peek() stays in range however often this is
    // called. The reference stays good because pieces_ does not change while reading; call()
    // relies on that for the function's name.
    const Piece& take() { return pieces_[next_ == pieces_.size() - 1 ? next_ : next_++]; }
    bool acceptOperator(char c)
    {
        if (peek().kind != Piece::Operator || peek().text[0] != c)
            return false;
        ++next_;
        return true;
    }

    FieldExpression expression()
    {
        // Parentheses and function arguments both come through here, so this one guard counts them
        // both. Signs are counted in unary().
        const Nesting nested(*this);
        const SourcePos first = peek().pos;
        Chain chain;
        chain.add(term(), false, first);
        for (;;) {
            // The position has to be read before acceptOperator moves on, or the joined node would
            // point at the operand instead of the operator.
            const SourcePos pos = peek().pos;
            if (acceptOperator('+'))
                chain.add(term(), false, pos);
            else if (acceptOperator('-'))
                chain.add(term(), true, pos);
            else
                return chain.build(FieldExpression::Add, FieldExpression::Subtract);
        }
    }

    FieldExpression term()
    {
        // Each operand of a sum is read here as a whole product, which is why 2 + 3 * 4 groups as
        // 2 + (3 * 4).
        const SourcePos first = peek().pos;
        Chain chain;
        chain.add(unary(), false, first);
        for (;;) {
            const SourcePos pos = peek().pos;
            if (acceptOperator('*'))
                chain.add(unary(), false, pos);
            else if (acceptOperator('/'))
                chain.add(unary(), true, pos);
            else
                return chain.build(FieldExpression::Multiply, FieldExpression::Divide);
        }
    }

    FieldExpression unary()
    {
        const SourcePos pos = peek().pos;
        if (!acceptOperator('-'))
            return primary();
        // The level is taken after a minus was accepted, so an operand without a sign costs none,
        // while in `--x` each sign costs one.
        const Nesting nested(*this);
        FieldExpression e;
        e.op = FieldExpression::Negate;
        e.pos = pos;
        e.args.push_back(unary());
        return e;
    }

    FieldExpression primary()
    {
        const Piece& piece = take();
        FieldExpression e;
        e.pos = piece.pos;
        if (piece.kind == Piece::Open) {
            // Parentheses leave no node of their own. The inner tree replaces e, position
            // included, and its chain is already built, so operators outside cannot regroup it.
            e = expression();
            expect(Piece::Close, "')'");
            return e;
        }
        if (piece.kind != Piece::Word)
            failAt(piece.pos, "expected a number, a label or '(', found " +
                                  (piece.kind == Piece::End ? std::string("the end of the line") : "'" + piece.text + "'"));
        // This test comes before the one for names: any word followed by '(' is a call, while
        // `min` without one can still be a label.
        if (peek().kind == Piece::Open)
            return call(piece);
        if (isName(piece.text)) {
            e.op = FieldExpression::Label;
            e.label = piece.text;
            return e;
        }
        std::int32_t steps = 0;
        if (const std::string error = parseFixed24(piece.text, steps); !error.empty())
            failAt(piece.pos, error + " (an expression holds numbers, labels, + - * /, parentheses, min, max and clamp)");
        e.op = FieldExpression::Number;
        // Steps are 1/1024 each. If 0.3 is kept as 307 steps, number is 0.2998046875 and written
        // stays 0.3, which lets collectWritten report the difference.
        e.number = steps / 1024.0;
        double written = 0;
        parseDecimal(piece.text, written);
        e.written = written;
        return e;
    }

    FieldExpression call(const Piece& name)
    {
        struct Function {
            const char* name;
            FieldExpression::Op op;
            std::size_t arguments;
        };
        static constexpr Function functions[] = {
            {"min", FieldExpression::Min, 2}, {"max", FieldExpression::Max, 2}, {"clamp", FieldExpression::Clamp, 3}};
        const Function* f = nullptr;
        for (const Function& candidate : functions)
            if (name.text == candidate.name)
                f = &candidate;
        if (!f)
            failAt(name.pos, "no function is called '" + name.text + "': there are min(a, b), max(a, b) and clamp(x, lo, hi)");
        // primary() has already seen the parenthesis, so it is taken without a check.
        take(); // (
        FieldExpression e;
        e.op = f->op;
        e.pos = name.pos;
        // The table fixes the number of arguments: min(1) fails at ')' where a comma is due, and
        // min(1, 2, 3) fails at the second comma where ')' is due.
        for (std::size_t i = 0; i < f->arguments; ++i) {
            if (i > 0)
                expect(Piece::Comma, "',' (" + name.text + " takes " + std::to_string(f->arguments) + " values)");
            e.args.push_back(expression());
        }
        expect(Piece::Close, "')' (" + name.text + " takes " + std::to_string(f->arguments) + " values)");
        return e;
    }

    void expect(Piece::Kind kind, const std::string& what)
    {
        if (peek().kind != kind)
            failAt(peek().pos, "expected " + what + ", found " +
                                   (peek().kind == Piece::End ? std::string("the end of the line") : "'" + peek().text + "'"));
        take();
    }

    std::vector<Piece> pieces_;
    std::size_t next_ = 0;
    int depth_ = 0;
};

// The value of an expression of numbers only.
std::optional<double> constantValue(const FieldExpression& e)
{
    // Folding starts from the stepped value, not the written one: with 0.3 held as 307 steps, 0.3
    // * 10 gives 2.998046875.
    if (e.op == FieldExpression::Number)
        return e.number;
    if (e.op == FieldExpression::Label)
        return std::nullopt;
    std::vector<double> v;
    for (const FieldExpression& a : e.args) {
        const std::optional<double> x = constantValue(a);
        // One label anywhere below makes the whole expression not constant, even in 0 * x. It also
        // ends the work before the division check, so build() tests its divisor again.
        if (!x)
            return std::nullopt;
        v.push_back(*x);
    }
    switch (e.op) {
    case FieldExpression::Add: return v[0] + v[1];
    case FieldExpression::Subtract: return v[0] - v[1];
    case FieldExpression::Multiply: return v[0] * v[1];
    case FieldExpression::Divide:
        if (v[1] == 0)
            failAt(e.args[1].pos, "a division by 0");
        return v[0] / v[1];
    case FieldExpression::Negate: return -v[0];
    case FieldExpression::Min: return std::min(v[0], v[1]);
    case FieldExpression::Max: return std::max(v[0], v[1]);
    // The upper bound is applied last and wins when the bounds cross: clamp(5, 8, 3) is 3.
    case FieldExpression::Clamp: return std::min(std::max(v[0], v[1]), v[2]);
    default: return std::nullopt;
    }
}

std::int32_t stepsOf(double value, SourcePos pos)
{
    std::int32_t steps = 0;
    if (const std::string error = fixed24FromValue(value, "the value " + std::to_string(value), steps); !error.empty())
        failAt(pos, error);
    return steps;
}

// The numbers written in an expression that their steps do not hold exactly.
void collectWritten(const FieldExpression& e, std::vector<doc::SteppedNumber>& out)
{
    // The comparison is exact: 0.5 is 512 steps and is not listed. Multiplying by 1024 gives back
    // the steps the number came from, and the 0 stands in the divisor's place, as in kept().
    if (e.op == FieldExpression::Number && e.written && *e.written != e.number)
        out.push_back({*e.written, static_cast<std::int32_t>(std::lround(e.number * 1024)), 0, e.pos});
    for (const FieldExpression& a : e.args)
        collectWritten(a, out);
}

// Builds one section's expressions into nodes appended to its roots.
class ExpressionLowering {
public:
    ExpressionLowering(doc::Section& section, const OperatorCatalog& catalog, std::set<std::string>& labels,
                       std::vector<doc::SteppedNumber>& stepped, Diagnostics& diagnostics)
        : section_(section), catalog_(catalog), labels_(labels), stepped_(stepped), diagnostics_(diagnostics)
    {
    }

    void run()
    {
        for (doc::Node& root : section_.roots)
            visit(root);
        // New roots wait in added_ until the walk is over, because growing the roots during the
        // loop would invalidate its iterators and the field being set.
        for (doc::Node& node : added_)
            section_.roots.push_back(std::move(node));
    }

private:
    void visit(doc::Node& node)
    {
        for (doc::Field& field : node.fields)
            if (field.expression) {
                try {
                    // The expression is copied out before the field is changed, since it lives in
                    // that field. Clearing it first means a field that fails is not lowered again.
                    const FieldExpression e = *field.expression;
                    field.expression.reset();
                    collectWritten(e, stepped_);
                    setParameter(field, e);
                } catch (const LineFailure& failure) {
                    diagnostics_.push_back(failure.diagnostic);
                }
            }
        for (doc::Node& child : node.children)
            visit(child);
    }

    // A parameter (or own value) set to a number, linked to a label, or linked to new nodes.
    void setParameter(doc::Field& field, const FieldExpression& e)
    {
        // Constants come first, so `2 * 3` stores 6144 steps and adds no node.
        if (const std::optional<double> value = constantValue(e)) {
            field.mode = ModeConstant;
            field.numbers = {kept(*value, e.pos)};
            return;
        }
        field.mode = ModeLinked;
        field.link = {};
        field.link.pos = e.pos;
        // A lone label is linked directly. Otherwise build() finishes before addRoot picks a name,
        // so roots made for inner bounds get lower numbers: in clamp(x, y + 1, 2) the bound takes
        // the first free name and the clamp the next.
        field.link.label = e.op == FieldExpression::Label ? e.label : addRoot(build(e));
    }

    doc::Node makeNode(TypeId type, SourcePos pos) const
    {
        const ClassLayout& layout = *catalog_.layout(int(type));
        doc::Node node;
        node.typeId = layout.typeId;
        node.pos = pos;
        node.generated = true;
        // Fields are added in layout order because fieldOf() uses the layout's index on them. Each
        // starts from its fallback, so callers set just what differs.
        for (const LayoutField& entry : layout.fields) {
            doc::Field field;
            field.numbers = entry.fallback;
            node.fields.push_back(std::move(field));
        }
        return node;
    }

    doc::Field& fieldOf(doc::Node& node, const char* name) const
    {
        // The name must be a field of the node's class, as the index is used unchecked.
        return node.fields[static_cast<std::size_t>(catalog_.layout(node.typeId)->findField(name))];
    }

    // A number worked out as the steps keep it, noted when they do not keep it exactly.
    std::int32_t kept(double value, SourcePos pos, double divisor = 0)
    {
        const std::int32_t steps = stepsOf(value, pos);
        // Dividing by 1024 is exact in a double, so this finds any rounding at all. The divisor is
        // passed on so that a reciprocal can be told from a number the author wrote.
        if (steps / 1024.0 != value)
            stepped_.push_back({value, steps, divisor, pos});
        return steps;
    }

    doc::Node number(double value, SourcePos pos, double divisor = 0)
    {
        doc::Node node = makeNode(TypeId::FloatOperator, pos);
        fieldOf(node, "value").numbers = {kept(value, pos, divisor)};
        return node;
    }

    // -value, for an addition made a subtraction: the number the author added is the one kept
    // (steps round halves away from zero, so its negation has the same steps negated).
    doc::Node negatedNumber(double value, SourcePos pos)
    {
        doc::Node node = makeNode(TypeId::FloatOperator, pos);
        // For x + 0.3, kept() notes 0.3 with 307 steps while the field receives -307.
        fieldOf(node, "value").numbers = {-kept(value, pos)};
        return node;
    }

    doc::Node withInputs(TypeId type, SourcePos pos, std::vector<doc::Node> inputs) const
    {
        doc::Node node = makeNode(type, pos);
        node.children = std::move(inputs);
        return node;
    }

    // The node that computes e.
    doc::Node build(const FieldExpression& e)
    {
        // Folding is tried again at each level, so x * (2 + 3) gets a single number node holding 5
        // for its second input.
        if (const std::optional<double> value = constantValue(e))
            return number(*value, e.pos);
        const auto constantArg = [&](std::size_t i) { return constantValue(e.args[i]); };
        switch (e.op) {
        case FieldExpression::Label: {
            // Inside a larger expression a label needs a node to stand as an input: a number node
            // whose value is linked to it.
            doc::Node node = makeNode(TypeId::FloatOperator, e.pos);
            setParameter(fieldOf(node, "value"), e);
            return node;
        }
        case FieldExpression::Add:
            // Sub is the one adding class: a + b is a - (-b).
            if (const std::optional<double> b = constantArg(1))
                return withInputs(TypeId::Sub, e.pos, {build(e.args[0]), negatedNumber(*b, e.args[1].pos)});
            // Addition can swap its sides, so 2 + x becomes x - (-2) and still needs no Multiply
            // node. Two constants do not get here, having been folded above.
            if (const std::optional<double> a = constantArg(0))
                return withInputs(TypeId::Sub, e.pos, {build(e.args[1]), negatedNumber(*a, e.args[0].pos)});
            // With no constant on either side, b is negated by a node of its own, giving a - (b *
            // -1).
            return withInputs(TypeId::Sub, e.pos, {build(e.args[0]), negated(e.args[1])});
        case FieldExpression::Subtract: return withInputs(TypeId::Sub, e.pos, {build(e.args[0]), build(e.args[1])});
        case FieldExpression::Multiply:
            return withInputs(TypeId::Multiply, e.pos, {build(e.args[0]), build(e.args[1])});
        case FieldExpression::Divide: {
            const std::optional<double> b = constantArg(1);
            if (!b)
                failAt(e.args[1].pos, "dividing by a node needs a class the engine does not have: divide by a number, "
                                      "or multiply by a node that holds the reciprocal");
            // In x / 0 the label ends constantValue before it looks at the divisor, so the zero
            // has to be caught here, before 1.0 / *b.
            if (*b == 0)
                failAt(e.args[1].pos, "a division by 0");
            // x / 4 becomes x * 0.25, which is 256 steps exactly. For x / 3 the reciprocal rounds
            // to 341 steps and is noted along with its divisor 3.
            return withInputs(TypeId::Multiply, e.pos, {build(e.args[0]), number(1.0 / *b, e.args[1].pos, *b)});
        }
        case FieldExpression::Negate: return negated(e.args[0]);
        // A minimum is a clamp with just an upper bound, a maximum one with just a lower bound.
        // The first argument is the input even when it is the constant one: min(3, x) clamps a
        // node holding 3 to a bound linked to x.
        case FieldExpression::Min: return clamped(e, e.args[0], nullptr, &e.args[1]);
        case FieldExpression::Max: return clamped(e, e.args[0], &e.args[1], nullptr);
        case FieldExpression::Clamp: return clamped(e, e.args[0], &e.args[1], &e.args[2]);
        case FieldExpression::Number: break;
        }
        // Numbers have already been returned by the fold at the top; this ends the function for
        // what the switch leaves.
        return number(e.number, e.pos);
    }

    doc::Node negated(const FieldExpression& e)
    {
        return withInputs(TypeId::Multiply, e.pos, {build(e), number(-1, e.pos)});
    }

    // Clamp's bounds are its fields: numbers, or links to nodes of their own. A missing bound
    // is the end of the range a number can take.
    doc::Node clamped(const FieldExpression& e, const FieldExpression& x, const FieldExpression* low,
                      const FieldExpression* high)
    {
        doc::Node node = withInputs(TypeId::Clamp, e.pos, {build(x)});
        // The fallback bound is already in steps and is stored as it is. The field reference stays
        // valid while setParameter adds roots, because node is a local and not part of added_.
        const auto bound = [&](const char* name, const FieldExpression* b, std::int32_t otherwise) {
            doc::Field& field = fieldOf(node, name);
            if (b)
                setParameter(field, *b);
            else
                field.numbers = {otherwise};
        };
        bound("min", low, fixed24Min);
        bound("max", high, fixed24Max);
        return node;
    }

    std::string addRoot(doc::Node node)
    {
        std::string label;
        // The count starts at 0 for each section, and names already in the set are passed over: if
        // the author used expr1, the first generated label is expr2.
        do
            label = "expr" + std::to_string(++count_);
        while (labels_.count(label));
        // The name must go into the shared set, or the second section, counting from 1 again,
        // could pick it too.
        labels_.insert(label);
        node.label = label;
        added_.push_back(std::move(node));
        return label;
    }

    doc::Section& section_;
    const OperatorCatalog& catalog_;
    std::set<std::string>& labels_;
    std::vector<doc::SteppedNumber>& stepped_;
    Diagnostics& diagnostics_;
    std::vector<doc::Node> added_;
    int count_ = 0;
};

// Walks the whole tree; nodes without a label add nothing, and a repeated label is held once.
void collectLabels(const doc::Node& node, std::set<std::string>& labels)
{
    if (!node.label.empty())
        labels.insert(node.label);
    for (const doc::Node& child : node.children)
        collectLabels(child, labels);
}

} // namespace

bool isFieldExpression(const LayoutField& entry, std::span<const Token> value)
{
    // Arithmetic is for single fixed-point values; other kinds and shapes keep their own syntax.
    const bool holdsOneFloat = (entry.kind == BlobField::Parameter || entry.kind == BlobField::OwnValue) &&
                               entry.shape.isScalar() && entry.shape.number == NumberKind::Fixed;
    if (!holdsOneFloat || value.empty() || (value.size() == 1 && value[0].kind != Token::Word))
        return false;
    const std::string& first = value[0].text;
    // These leading words start other forms of value, so `link name` is not read as arithmetic
    // even though it has two tokens.
    if (value[0].kind == Token::Word && (first == "link" || first == "curve" || first == "curves" || first == "sync"))
        return false;
    if (value.size() > 1)
        return true;
    std::int32_t steps = 0;
    // A lone word that parses as a number needs no expression.
    if (parseFixed24(first, steps).empty())
        return false;
    // Where the field has named values a lone name is left to them; where it has none, the name is
    // taken as a label.
    return !(!entry.values.empty() && isName(first));
}

// The pieces are split off until the cursor is at its end before any are parsed, so an expression
// has to be the last thing on its line.
FieldExpression parseFieldExpression(TokenCursor& cursor) { return ExpressionReader(splitPieces(cursor)).read(); }

void lowerExpressions(doc::Document& document, const OperatorCatalog& catalog, Diagnostics& diagnostics)
{
    std::set<std::string> labels;
    // Without a loading screen the second pointer is null and is skipped.
    for (doc::Section* section : {&document.graph, document.loadingScreen ? &*document.loadingScreen : nullptr})
        if (section)
            for (const doc::Node& root : section->roots)
                collectLabels(root, labels);
    // Lowering clears each expression it handles, so a second call would find none left and change
    // nothing.
    ExpressionLowering(document.graph, catalog, labels, document.steppedNumbers, diagnostics).run();
    if (document.loadingScreen)
        ExpressionLowering(*document.loadingScreen, catalog, labels, document.steppedNumbers, diagnostics).run();
}

} // namespace zf
