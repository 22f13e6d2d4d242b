#pragma once
// Reading the tokens of one source line in order. A line that does not read as expected
// throws a LineFailure, which the parser turns into a diagnostic before going on with the
// next line.

#include <span>
#include <string>
#include <string_view>

#include "project/text_format/source_lexer.h"

namespace zf {

struct LineFailure {
    Diagnostic diagnostic;
};

[[noreturn]] void failAt(SourcePos pos, std::string message);

// Labels and field names: a letter or _, then letters, digits and _.
bool isName(std::string_view text);

class TokenCursor {
public:
    explicit TokenCursor(const SourceLine& line) : line_(line) {}

    const SourceLine& line() const { return line_; }
    bool atEnd() const { return next_ >= line_.tokens.size(); }
    // The place of the next token, or just past the last one.
    SourcePos here() const;
    // The next token, which must exist.
    const Token& peek() const { return line_.tokens[next_]; }
    bool nextIs(Token::Kind kind) const { return !atEnd() && line_.tokens[next_].kind == kind; }
    bool nextIsWord(std::string_view word) const { return nextIs(Token::Word) && line_.tokens[next_].text == word; }

    // The next token, whatever it is; `expected` says what should be there if there is none.
    const Token& take(const std::string& expected);
    // The next token, which must be of that kind.
    const Token& take(Token::Kind kind, const std::string& expected);
    // The next token, which must be a word reading as a name.
    const Token& takeName(const std::string& expected);
    // Takes the next token if it is that word.
    bool accept(std::string_view word);
    // Takes the next token, which must be that word.
    void expectWord(std::string_view word);
    void expectEnd();

    SourcePos posOf(const Token& token) const { return {line_.number, token.column}; }
    // The tokens not taken yet.
    std::span<const Token> rest() const { return {line_.tokens.data() + next_, line_.tokens.size() - next_}; }

private:
    const SourceLine& line_;
    std::size_t next_ = 0;
};

// How a token reads in a message: 'word', a string, a colour, '='.
std::string describe(const Token& token);

} // namespace zf
