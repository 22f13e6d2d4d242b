#include "project/text_format/source_lexer.h"

#include <algorithm>

namespace zf {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool endsWord(char c)
{
    return isSpace(c) || c == '=' || c == ':' || c == '(' || c == ')' || c == ',' || c == '"' || c == '#';
}

int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

struct LineError {
    int column;
    std::string message;
};

class LineLexer {
public:
    explicit LineLexer(std::string_view line) : line_(line) {}

    std::vector<Token> tokens()
    {
        std::vector<Token> out;
        for (;;) {
            while (i_ < line_.size() && isSpace(line_[i_]))
                ++i_;
            if (i_ >= line_.size())
                return out;
            if (line_[i_] == '#' && (out.empty() || !colourAhead()))
                return out; // a comment
            out.push_back(next());
            out.back().end = static_cast<int>(i_) + 1;
        }
    }

private:
    // Exactly eight hex digits after the #, then the end of the token.
    bool colourAhead() const
    {
        std::size_t j = i_ + 1;
        while (j < line_.size() && isHex(line_[j]))
            ++j;
        return j - i_ - 1 == 8 && (j == line_.size() || endsWord(line_[j]));
    }

    Token next()
    {
        Token token;
        token.column = static_cast<int>(i_) + 1;
        const char c = line_[i_];
        const char* punctuation = "=:(),";
        const Token::Kind kinds[] = {Token::Equals, Token::Colon, Token::Open, Token::Close, Token::Comma};
        for (int k = 0; k < 5; ++k) {
            if (c == punctuation[k]) {
                token.kind = kinds[k];
                token.text = std::string(1, c);
                ++i_;
                return token;
            }
        }
        if (c == '"') {
            token.kind = Token::String;
            token.text = readString();
        } else if (c == '#') {
            token.kind = Token::Colour;
            token.text = std::string(line_.substr(i_ + 1, 8));
            i_ += 9;
        } else {
            const std::size_t start = i_;
            while (i_ < line_.size() && !endsWord(line_[i_]))
                ++i_;
            token.text = std::string(line_.substr(start, i_ - start));
        }
        return token;
    }

    std::string readString()
    {
        const int open = static_cast<int>(i_) + 1;
        std::string text;
        for (++i_; i_ < line_.size(); ++i_) {
            const char c = line_[i_];
            if (c == '"') {
                ++i_;
                return text;
            }
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                throw LineError{static_cast<int>(i_) + 1, "a control character in a string; write it as \\xHH"};
            text += c == '\\' ? escape() : c;
        }
        throw LineError{open, "the string does not end on this line"};
    }

    char escape()
    {
        const int at = static_cast<int>(i_) + 1;
        if (++i_ >= line_.size())
            throw LineError{at, "a \\ at the end of the line"};
        switch (line_[i_]) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'x':
            if (i_ + 2 < line_.size() && isHex(line_[i_ + 1]) && isHex(line_[i_ + 2])) {
                const int value = hexValue(line_[i_ + 1]) * 16 + hexValue(line_[i_ + 2]);
                i_ += 2;
                if (value == 0)
                    throw LineError{at, "a string cannot hold a zero byte"};
                return static_cast<char>(value);
            }
            throw LineError{at, "\\x needs two hex digits"};
        default:
            throw LineError{at, std::string("unknown escape \\") + line_[i_] + " (known: \\\" \\\\ \\n \\t \\xHH)"};
        }
    }

    std::string_view line_;
    std::size_t i_ = 0;
};

// The line's tokens; false when it cannot be read. Only the first line with a zero byte is
// reported: a binary file has one on nearly every line.
bool readLine(std::string_view raw, SourceLine& line, Diagnostics& diagnostics, bool& zeroSeen)
{
    const std::size_t zero = raw.find('\0');
    if (zero != std::string_view::npos) {
        if (!zeroSeen)
            diagnostics.push_back({{line.number, static_cast<int>(zero) + 1},
                                   "a zero byte in the source: this looks like a binary file, not a source "
                                   "(zero bytes further on are not reported)"});
        zeroSeen = true;
        return false;
    }
    try {
        line.tokens = LineLexer(raw).tokens();
    } catch (const LineError& e) {
        diagnostics.push_back({{line.number, e.column}, e.message});
        return false;
    }
    return true;
}

// Leading spaces; a tab among them is an error, since its width is anyone's guess.
int indentOf(std::string_view line, int number, Diagnostics& diagnostics, bool& tabs)
{
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) {
        if (line[n] == '\t' && !tabs) {
            diagnostics.push_back({{number, static_cast<int>(n) + 1}, "indent with spaces, not tabs"});
            tabs = true;
        }
        ++n;
    }
    return static_cast<int>(n);
}

// A line belongs to the nearest line above it that is indented less. Siblings must be
// indented alike; a line that is not still joins the tree, so that one slip does not
// hide the problems below it.
void buildTree(SourceText& source, Diagnostics& diagnostics)
{
    std::vector<std::size_t> open; // the chain of lines that can still receive children
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
        SourceLine& line = source.lines[i];
        while (!open.empty() && source.lines[open.back()].indent >= line.indent)
            open.pop_back();
        std::vector<std::size_t>& siblings = open.empty() ? source.topLevel : source.lines[open.back()].children;
        if (!siblings.empty() && source.lines[siblings.front()].indent != line.indent)
            diagnostics.push_back({line.pos(), "this line is indented " + std::to_string(line.indent) +
                                                   " spaces, but the lines it follows are indented " +
                                                   std::to_string(source.lines[siblings.front()].indent)});
        siblings.push_back(i);
        open.push_back(i);
    }
}

// A line that could not be read leaves the tree with everything indented under it, so that
// its block does not pile up confusing problems on the lines around it.
void pruneBroken(SourceText& source, const std::vector<bool>& broken)
{
    auto prune = [&](std::vector<std::size_t>& list) { std::erase_if(list, [&](std::size_t i) { return broken[i]; }); };
    prune(source.topLevel);
    for (SourceLine& line : source.lines)
        prune(line.children);
}

} // namespace

SourceText lexSource(std::string_view text, Diagnostics& diagnostics)
{
    SourceText source;
    std::vector<bool> broken;
    int number = 0;
    bool zeroSeen = false;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;

        SourceLine line;
        line.number = ++number;
        const bool readable = readLine(raw, line, diagnostics, zeroSeen);
        if (readable && line.tokens.empty())
            continue; // blank, or only a comment
        bool tabs = false;
        line.indent = indentOf(raw, number, diagnostics, tabs);
        if (tabs)
            continue; // its depth is anyone's guess: leave it out, and the lines below it where they are
        broken.push_back(!readable);
        source.lines.push_back(std::move(line));
    }
    buildTree(source, diagnostics);
    pruneBroken(source, broken);
    return source;
}

} // namespace zf
