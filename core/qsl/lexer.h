#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qsl {

// The numbers are fixed: the parser's operator tables are indexed by them.
enum class TokenKind : uint8_t {
    endOfText = 0,
    newline = 1,
    name = 2,
    integer = 3,
    text = 4,
    comment = 5,
    leftParenthesis = 6,
    rightParenthesis = 7,
    leftBracket = 8,
    rightBracket = 9,
    leftBrace = 10,
    rightBrace = 11,
    comma = 12,
    semicolon = 13,
    assign = 14,
    plus = 15,
    minus = 16,
    star = 17,
    slash = 18,
    percent = 19,
    wrappingPlus = 20,
    wrappingMinus = 21,
    wrappingStar = 22,
    equal = 23,
    notEqual = 24,
    less = 25,
    lessEqual = 26,
    greater = 27,
    greaterEqual = 28,
};

struct Token {
    TokenKind kind = TokenKind::endOfText;
    std::string_view lexeme;  // raw source bytes; a view into the lexer's text
    uint32_t line = 1;
    uint32_t column = 1;
    uint64_t value = 0;     // integers: saturates at 2^32 so the parser can report the excess
    std::string text;       // decoded text contents, or a comment's text
    uint8_t following = 0;  // the input byte right after the token, 0 at the end
};

// Cuts trigger text into tokens on demand. Lexemes are views, so the text must
// outlive the lexer and its tokens. Errors are thrown as ParseFailure; after
// one the lexer is discarded.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    void read(Token& token);

    uint8_t peek(std::size_t offset) const {
        // position_ never passes the end, so the subtraction cannot wrap.
        return offset < text_.size() - position_ ? static_cast<uint8_t>(text_[position_ + offset]) : 0;
    }
    void advance(std::size_t count) {
        position_ += count;
        column_ += static_cast<uint32_t>(count);
    }
    bool atLineEnd() const;

    // Bytes 33 to 126 between apostrophes, any other as "0x" and two hex digits.
    static std::string describeCharacter(uint8_t byte);

    // Validates the UTF-8 sequence at the current position, appends it to out
    // and steps over it.
    void takeUtf8(std::string& out);

    std::size_t position() const { return position_; }
    std::size_t size() const { return text_.size(); }
    uint32_t line() const { return line_; }
    uint32_t column() const { return column_; }

private:
    TokenKind scan(Token& token);
    void scanText(Token& token);
    void scanComment(Token& token);
    void scanNumber(Token& token);
    void scanName();
    // Appends the run of plain ASCII that starts at the current byte (itself
    // plain) and steps over it: bytes that need no check of their own, so no
    // UTF-8, zero byte or line end, and inside a text no quote or backslash.
    void takePlainRun(std::string& out, bool inText);
    [[noreturn]] void failUnexpected() const;

    std::string_view text_;
    std::size_t position_ = 0;
    uint32_t line_ = 1;
    uint32_t column_ = 1;
};

// 1 to 4 for a well-formed sequence lying wholly inside the text, else 0.
// Throws std::out_of_range for a position at or past the end.
std::size_t utf8SequenceLength(std::string_view text, std::size_t position);

// The 22 reserved words, matched exactly.
bool isKeyword(std::string_view word);

// A declared variable's name: ASCII letter or "_" first, then letters, digits
// and "_", no dots, not a reserved word.
bool isVariableName(std::string_view word);

}  // namespace qsl
