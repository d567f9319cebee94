/*
 * Colours text in three passes. The first cuts each line into lexemes, recording a piece the lexer
 * fails on as unreadable and starting a new lexer behind it. The second gives each lexeme a kind,
 * looking at neighbours on the same line to tell calls and declared types from plain names. The
 * last walks the text once to add UTF-16 and character positions to the byte ones, which relies on
 * the tokens being in text order. No state is kept between calls apart from the function table
 * reference.
 */
#include "core/qsl/highlighter.h"

#include "core/qsl/catalogue.h"
#include "core/qsl/error.h"
#include "core/qsl/lexer.h"
#include "core/qsl/value_type.h"

namespace qsl {

std::vector<HighlightToken> Highlighter::highlight(std::string_view text) const {
    std::vector<Lexeme> lexemes;
    std::size_t lineStart = 0;
    uint64_t lineNumber = 0;
    while (lineStart < text.size()) {
        const std::size_t feed = text.find('\n', lineStart);
        const std::size_t next = feed == std::string_view::npos ? text.size() : feed + 1;
        std::size_t lineEnd = feed == std::string_view::npos ? text.size() : feed;
        // A carriage return left in the line would reach the lexer without its line feed and come
        // out as an error token. This also drops one that ends the whole text.
        if (lineEnd > lineStart && text[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        readLine(text, lineStart, lineEnd, lineNumber, lexemes);
        lineStart = next;
        ++lineNumber;
    }

    std::vector<HighlightToken> tokens;
    tokens.reserve(lexemes.size());
    for (std::size_t i = 0; i < lexemes.size(); ++i) {
        HighlightToken token;
        token.kind = static_cast<int32_t>(kindOf(text, lexemes, i));
        token.byte_start = static_cast<int32_t>(lexemes[i].start);
        token.byte_length = static_cast<int32_t>(lexemes[i].length);
        tokens.push_back(token);
    }
    placeInUnits(text, tokens);
    return tokens;
}

// The range excludes the line feed, so no newline token turns up here. In `a $ b` the first lexer
// reads a at 0 and fails; bytes 2 to 3 become an unreadable piece, and a second lexer starting at
// 3 finds b at 4.
void Highlighter::readLine(std::string_view text, std::size_t lineStart, std::size_t lineEnd,
                           uint64_t lineNumber, std::vector<Lexeme>& lexemes) const {
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    std::size_t lexerStart = 0;  // offsets below are in the line
    std::size_t lastEnd = 0;
    Token token;
    for (;;) {
        try {
            Lexer lexer(line.substr(lexerStart));
            for (;;) {
                lexer.read(token);
                if (token.kind == TokenKind::endOfText) {
                    return;
                }
                // Lexemes point into the original bytes, so this offset counts from the line's
                // start even when the lexer was given only the rest of the line.
                const auto start = static_cast<std::size_t>(token.lexeme.data() - line.data());
                lexemes.push_back(Lexeme{static_cast<uint8_t>(token.kind), 0, lineStart + start,
                                         token.lexeme.size(), lineNumber});
                lastEnd = start + token.lexeme.size();
            }
        } catch (const ParseFailure&) {
            // The failure's own position may lie inside the token, as with a bad escape in a text.
            // The token's start is therefore found from the end of the last piece, past the blanks
            // the lexer skips.
            std::size_t begin = lastEnd;
            while (begin < line.size() && (line[begin] == ' ' || line[begin] == '\t')) {
                ++begin;
            }
            const std::size_t end = unreadableEnd(line, begin);
            lexemes.push_back(Lexeme{0, 1, lineStart + begin, end - begin, lineNumber});
            // If the next lexer fails on its first token, the search for that token's start must
            // begin here.
            lastEnd = end;
            if (end >= line.size()) {
                return;
            }
            lexerStart = end;
        }
    }
}

// For a position inside the line the result is always greater than the position; readLine depends
// on that to move forward.
std::size_t Highlighter::unreadableEnd(std::string_view line, std::size_t position) {
    if (position >= line.size()) {
        return line.size();
    }
    const char first = line[position];
    // A lone slash lexes without error, so a failure at a slash came from a comment, which runs to
    // the line's end.
    if (first == '/') {
        return line.size();
    }
    if (first == '"') {
        for (std::size_t i = position + 1; i < line.size(); ++i) {
            if (line[i] == '\\') {
                ++i;  // the escaped byte cannot close the text
            } else if (line[i] == '"') {
                return i + 1;
            }
        }
        return line.size();
    }
    // Gives up one whole character, or a single byte where the sequence is malformed, so the error
    // never splits a well-formed character.
    const std::size_t length = utf8SequenceLength(line, position);
    return position + (length == 0 ? 1 : length);
}

HighlightKind Highlighter::kindOf(std::string_view text, const std::vector<Lexeme>& lexemes,
                                  std::size_t index) const {
    const Lexeme& lexeme = lexemes[index];
    if (lexeme.unreadable) {
        return HighlightKind::error;
    }
    switch (static_cast<TokenKind>(lexeme.token)) {
        case TokenKind::name: {
            // A name that ends one line is not called by a parenthesis opening the next. Blanks
            // between the two on one line do not matter.
            const auto sameLine = [&](const Lexeme& other) {
                return other.line == lexeme.line && !other.unreadable;
            };
            const bool called = index + 1 < lexemes.size() && sameLine(lexemes[index + 1]) &&
                                lexemes[index + 1].token == static_cast<uint8_t>(TokenKind::leftParenthesis);
            bool afterVariable = false;
            if (index > 0 && sameLine(lexemes[index - 1]) &&
                lexemes[index - 1].token == static_cast<uint8_t>(TokenKind::name)) {
                const Lexeme& previous = lexemes[index - 1];
                afterVariable = text.substr(previous.start, previous.length) == "variable";
            }
            return nameKind(text.substr(lexeme.start, lexeme.length), called, afterVariable);
        }
        case TokenKind::integer:
            return HighlightKind::number;
        case TokenKind::text:
            return HighlightKind::text;
        case TokenKind::comment:
            return HighlightKind::comment;
        case TokenKind::leftParenthesis:
        case TokenKind::rightParenthesis:
        case TokenKind::leftBrace:
        case TokenKind::rightBrace:
        case TokenKind::leftBracket:
        case TokenKind::rightBracket:
        case TokenKind::comma:
        case TokenKind::semicolon:
            return HighlightKind::punctuation;
        case TokenKind::assign:
        case TokenKind::plus:
        case TokenKind::minus:
        case TokenKind::star:
        case TokenKind::slash:
        case TokenKind::percent:
        case TokenKind::wrappingPlus:
        case TokenKind::wrappingMinus:
        case TokenKind::wrappingStar:
        case TokenKind::equal:
        case TokenKind::notEqual:
        case TokenKind::less:
        case TokenKind::lessEqual:
        case TokenKind::greater:
        case TokenKind::greaterEqual:
            return HighlightKind::operator_;
        default:
            return HighlightKind::error;
    }
}

// The order of the tests decides the kind. A called keyword that the catalogue lacks stays a
// keyword, as in `if (`, while any other unknown name is an error when it is called or contains a
// dot.
HighlightKind Highlighter::nameKind(std::string_view name, bool followedByParenthesis,
                                    bool afterVariableKeyword) const {
    const bool keyword = isKeyword(name);
    if (keyword && !followedByParenthesis) {
        return HighlightKind::keyword;
    }
    // A type name counts as one only straight after `variable`; elsewhere the same word goes on to
    // the look-ups below.
    if (afterVariableKeyword && !followedByParenthesis && valueTypeFromName(name)) {
        return HighlightKind::type;
    }
    // A catalogue name wins even when it is a reserved word being called:
    // trigger("x") is the function, trigger "x" the keyword.
    if (const std::optional<uint16_t> id = table_.findFunction(name)) {
        const FunctionEntry& entry = table_.at(*id);
        switch (entry.kind) {
            case FunctionKind::event:
                return HighlightKind::event;
            case FunctionKind::action:
                return HighlightKind::action;
            default:
                return entry.resultType == ValueType::boolean ? HighlightKind::condition
                                                              : HighlightKind::function;
        }
    }
    if (followedByParenthesis) {
        return keyword ? HighlightKind::keyword : HighlightKind::error;
    }
    if (name.find('.') != std::string_view::npos) {
        return HighlightKind::error;
    }
    return table_.findPredefinedVariable(name) ? HighlightKind::predefined_variable : HighlightKind::variable;
}

// For an emoji of four bytes in quotes, then a blank and x, the text token has 6 bytes, 4 UTF-16
// units and 3 characters; x starts at byte 7, unit 5 and character 4.
void Highlighter::placeInUnits(std::string_view text, std::vector<HighlightToken>& tokens) {
    // One pass for all tokens: the counts carry from token to token.
    std::size_t position = 0;
    int64_t utf16 = 0;
    int64_t characters = 0;
    const auto count = [&](std::size_t end) {
        for (; position < end; ++position) {
            const auto byte = static_cast<uint8_t>(text[position]);
            if (byte >= 0x80 && byte <= 0xBF) {
                continue;
            }
            ++characters;
            // A lead byte from 0xF0 starts a character above U+FFFF, which takes a surrogate pair
            // in UTF-16.
            utf16 += byte >= 0xF0 ? 2 : 1;
        }
    };
    for (HighlightToken& token : tokens) {
        count(static_cast<std::size_t>(token.byte_start));
        const int64_t utf16Start = utf16;
        const int64_t characterStart = characters;
        count(static_cast<std::size_t>(token.byte_start) + static_cast<std::size_t>(token.byte_length));
        token.utf16_start = static_cast<int32_t>(utf16Start);
        token.utf16_length = static_cast<int32_t>(utf16 - utf16Start);
        token.character_start = static_cast<int32_t>(characterStart);
        token.character_length = static_cast<int32_t>(characters - characterStart);
    }
}

}  // namespace qsl
