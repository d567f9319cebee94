/*
 * Handles the tokens of a recursive-descent parse and holds the entry rules for a lone trigger and
 * a lone expression. The grammar rules look at current_ and then consume it through take, skip or
 * takeWord. These first note where the token ended in previousEnd_, which spanFrom needs to
 * measure a construct, and then read the next token. A mismatch goes to unexpected or failParse,
 * which abandon the whole parse, so no helper tries to resume after an error.
 */
#include "core/qsl/parse/recursive_descent.h"

#include <utility>

#include "core/qsl/error.h"

namespace qsl {

RecursiveDescent::RecursiveDescent(std::string_view text, const FunctionTable& functions)
    : lexer_(text), functions_(functions) {
    // Rules expect current_ to hold their first token already, so one token is read before any
    // rule runs.
    lexer_.read(current_);
}

RecursiveDescent::Level::Level(RecursiveDescent& parser) : parser_(parser) {
    // The test comes before the increment, so level 200 is still accepted and level 201 is
    // refused. When it fails, the destructor does not run, and depth_ was not raised either.
    if (parser_.depth_ >= maximumNesting) {
        failParse(ErrorKind::too_deep, parser_.current_.line, parser_.current_.column,
                  "nested deeper than " + std::to_string(maximumNesting) + " levels");
    }
    ++parser_.depth_;
}

Token RecursiveDescent::take() {
    Token taken = std::move(current_);
    // The end is computed from taken because current_ has just been moved from. It is one past the
    // last byte: 3 bytes at column 5 end at column 8.
    previousEnd_ = Position{taken.line, taken.column + static_cast<uint32_t>(taken.lexeme.size())};
    // A moved-from string has unspecified contents, so it is emptied before the lexer reuses the
    // token.
    current_.text.clear();
    lexer_.read(current_);
    return taken;
}

RecursiveDescent::Word RecursiveDescent::takeWord() {
    // The view and position are copied out first, because skip overwrites current_.
    const Word word{current_.lexeme, current_.line, current_.column};
    skip();
    return word;
}

void RecursiveDescent::skip() {
    previousEnd_ = Position{current_.line, current_.column + static_cast<uint32_t>(current_.lexeme.size())};
    lexer_.read(current_);
}

Token RecursiveDescent::expect(TokenKind kind, std::string_view expectation) {
    if (current_.kind != kind) {
        unexpected(expectation);
    }
    return take();
}

void RecursiveDescent::require(TokenKind kind, std::string_view expectation) {
    if (current_.kind != kind) {
        unexpected(expectation);
    }
    skip();
}

void RecursiveDescent::keyword(std::string_view word) {
    if (!isWord(word)) {
        unexpected(word);
    }
    skip();
}

bool RecursiveDescent::isWord(std::string_view word) const {
    // The kind is compared too, so a quoted text with the same letters does not pass for a
    // keyword.
    return current_.kind == TokenKind::name && current_.lexeme == word;
}

SourceSpan RecursiveDescent::currentSpan() const {
    return SourceSpan{current_.line, current_.column, static_cast<uint32_t>(current_.lexeme.size())};
}

SourceSpan RecursiveDescent::spanFrom(Position start) const {
    // Call this right after the construct's last token, since a further consumed token would
    // lengthen the span. From column 5 to an end at column 12 the length is 7. If the construct
    // ended on another line, or nothing was consumed, the length is 1.
    const uint32_t length = previousEnd_.line == start.line && previousEnd_.column > start.column
                                ? previousEnd_.column - start.column
                                : 1;
    return SourceSpan{start.line, start.column, length};
}

void RecursiveDescent::skipBlankLines() {
    while (current_.kind == TokenKind::newline) {
        skip();
    }
}

void RecursiveDescent::endOfLine() {
    switch (current_.kind) {
        case TokenKind::endOfText:
            // The end of the text counts as a line end but is not consumed, so callers can still
            // test for it.
            return;
        case TokenKind::newline:
            skip();
            return;
        case TokenKind::comment:
            failParse(ErrorKind::syntax, current_.line, current_.column,
                      "a comment must be on a line of its own");
        default:
            unexpected("the end of the line");
    }
}

// Returns true only if another statement follows the semicolon on the same line: "a(); b()" gives
// true after a, while "a();" before a line break gives false with the break consumed. The
// semicolon itself is optional. A comment after it falls through to endOfLine, which refuses it.
bool RecursiveDescent::endOfStatement() {
    if (current_.kind == TokenKind::semicolon) {
        skip();
        if (current_.kind != TokenKind::endOfText && current_.kind != TokenKind::newline &&
            current_.kind != TokenKind::comment) {
            return true;
        }
    }
    endOfLine();
    return false;
}

Spanned<Comment> RecursiveDescent::comment() {
    // The span has to be read before take replaces current_.
    const SourceSpan span = currentSpan();
    Token token = take();
    return Spanned<Comment>{span, Comment{std::move(token.text)}};
}

void RecursiveDescent::refuseComment() const {
    failParse(ErrorKind::syntax, current_.line, current_.column,
              "a comment can be at the top level, at the start of a trigger and inside its blocks, not "
              "between them");
}

void RecursiveDescent::unexpected(std::string_view expectation) const {
    std::string found;
    switch (current_.kind) {
        case TokenKind::endOfText:
            found = "the end of the text";
            break;
        case TokenKind::newline:
            found = "the end of the line";
            break;
        case TokenKind::name:
            found = isKeyword(current_.lexeme) ? "keyword '" : "'";
            found += current_.lexeme;
            found += '\'';
            break;
        case TokenKind::integer:
            found = "an integer";
            break;
        case TokenKind::text:
            found = "a text";
            break;
        case TokenKind::comment:
            found = "a comment";
            break;
        default:
            found = "'";
            found += current_.lexeme;
            found += '\'';
            break;
    }
    std::string message = "expected ";
    // The expectation is inserted as it stands, so callers supply their own quotes: "'='" met by
    // an integer gives "expected '=', found an integer".
    message += expectation;
    message += ", found ";
    message += found;
    failParse(ErrorKind::syntax, current_.line, current_.column, std::move(message));
}

RecursiveDescent::Word RecursiveDescent::variableName(std::string_view expectation) {
    // The lexer can deliver a name with dots in it as one token, so the dot has to be refused here
    // along with the keywords.
    if (current_.kind != TokenKind::name || isKeyword(current_.lexeme) ||
        current_.lexeme.find('.') != std::string_view::npos) {
        unexpected(expectation);
    }
    return takeWord();
}

Spanned<Trigger> RecursiveDescent::wholeTrigger() {
    skipBlankLines();
    // trigger() skips its first token unchecked, so the word must be tested before the call.
    if (!isWord("trigger")) {
        unexpected("trigger");
    }
    Spanned<Trigger> result = trigger();
    endOfLine();
    skipBlankLines();
    if (current_.kind != TokenKind::endOfText) {
        unexpected("the end of the text");
    }
    return result;
}

Spanned<Expression> RecursiveDescent::wholeExpression() {
    Spanned<Expression> result = expression();
    // A line break after the expression is refused as well, because nothing here skips blank
    // lines.
    if (current_.kind != TokenKind::endOfText) {
        unexpected("the end of the expression");
    }
    return result;
}

}  // namespace qsl
