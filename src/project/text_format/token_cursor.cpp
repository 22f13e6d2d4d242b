/*
 * Steps through one line's tokens with a single index, next_, and throws a LineFailure where the
 * line differs from what the caller expects. The checking methods build on take, which guards the
 * end of the line, so they return only on a match. The tokens they return are references into the
 * SourceLine, which must outlive the cursor.
 */
#include "project/text_format/token_cursor.h"

namespace zf {

void failAt(SourcePos pos, std::string message) { throw LineFailure{{pos, std::move(message)}}; }

bool isName(std::string_view text)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (text.empty() || !letter(text[0]))
        return false;
    for (char c : text)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

std::string describe(const Token& token)
{
    switch (token.kind) {
    case Token::String:
        return "a string";
    case Token::Colour:
        return "the colour #" + token.text;
    default:
        return "'" + token.text + "'";
    }
}

SourcePos TokenCursor::here() const
{
    if (!atEnd())
        return posOf(line_.tokens[next_]);
    // Needs a line with at least one token. For a last token `link` at column 9 the place is
    // column 13.
    const Token& last = line_.tokens.back();
    return {line_.number, last.column + static_cast<int>(last.text.size())};
}

const Token& TokenCursor::take(const std::string& expected)
{
    if (atEnd())
        failAt(here(), "expected " + expected + " at the end of the line");
    return line_.tokens[next_++];
}

const Token& TokenCursor::take(Token::Kind kind, const std::string& expected)
{
    // take has already moved on, so a mismatch is reported at the token's own place; here() would
    // give the one after it.
    const Token& token = take(expected);
    if (token.kind != kind)
        failAt(posOf(token), "expected " + expected + ", found " + describe(token));
    return token;
}

const Token& TokenCursor::takeName(const std::string& expected)
{
    const Token& token = take(Token::Word, expected);
    if (!isName(token.text))
        failAt(posOf(token), "expected " + expected + ", found " + describe(token) +
                                 " (names are letters, digits and _, not starting with a digit)");
    return token;
}

bool TokenCursor::accept(std::string_view word)
{
    // Nothing is taken on a mismatch, so the caller can try another word.
    if (!nextIsWord(word))
        return false;
    ++next_;
    return true;
}

void TokenCursor::expectWord(std::string_view word)
{
    const std::string quoted = "'" + std::string(word) + "'";
    const Token& token = take(quoted);
    if (token.kind != Token::Word || token.text != word)
        failAt(posOf(token), "expected " + quoted + ", found " + describe(token));
}

void TokenCursor::expectEnd()
{
    if (!atEnd())
        failAt(here(), "unexpected " + describe(line_.tokens[next_]));
}

} // namespace zf
