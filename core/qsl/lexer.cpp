/*
 * Cuts text into tokens, one for each call of read, and supplies the UTF-8 and word checks that go
 * with it. read skips blanks, lets scan choose the token from one or two bytes, and then derives
 * the lexeme from how far the position moved, so the scan helpers must advance over exactly what
 * they accept. Position and column move together in advance; only read changes the line. A failure
 * throws from wherever the position stands, leaving the token half filled.
 */
#include "core/qsl/lexer.h"

#include <array>
#include <stdexcept>

#include "core/qsl/error.h"

namespace qsl {
namespace {

// Bit flags: letters and "_" carry both, digits only the second, so a digit can continue a name
// but not start one.
constexpr uint8_t nameStartClass = 1;
constexpr uint8_t namePartClass = 2;

// One look-up per byte in the name loop instead of five comparisons.
constexpr std::array<uint8_t, 256> byteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        classes[static_cast<std::size_t>(c)] =
            static_cast<uint8_t>((letter ? nameStartClass | namePartClass : 0) | (digit ? namePartClass : 0));
    }
    return classes;
}();

bool isDigit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}
bool isNameStart(uint8_t byte) {
    return (byteClasses[byte] & nameStartClass) != 0;
}
bool isNamePart(uint8_t byte) {
    return (byteClasses[byte] & namePartClass) != 0;
}
bool isContinuation(uint8_t byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// One more than the largest 32-bit value, so a capped number stays distinguishable from
// 4294967295.
constexpr uint64_t integerCap = uint64_t{1} << 32;

// isKeyword filters by length 2 to 13 and first letter a to w before it looks here, so a new word
// outside those bounds needs them widened. The array size must match too: a spare slot would be an
// empty view, whose first character isKeyword would read.
constexpr std::array<std::string_view, 22> keywords = {
    "if",      "or",       "qsl",      "set",      "and",        "not",           "for",     "else",
    "true",    "each",     "wait",     "false",    "while",      "events",        "initial", "trigger",
    "actions", "category", "variable", "disabled", "conditions", "initially_off",
};

}  // namespace

// The lead byte fixes the length, and the second byte is held to a range that depends on the lead.
// E2 82 AC gives 3; ED A0 80 gives 0, because after ED the second byte may not exceed 9F.
std::size_t utf8SequenceLength(std::string_view text, std::size_t position) {
    if (position >= text.size()) {
        throw std::out_of_range("utf8SequenceLength: position past the end of the text");
    }
    const auto at = [&](std::size_t i) { return static_cast<uint8_t>(text[position + i]); };
    const std::size_t left = text.size() - position;
    const uint8_t lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;  // overlong below U+0800
        } else if (lead == 0xED) {
            high = 0x9F;  // surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;  // overlong below U+10000
        } else if (lead == 0xF4) {
            high = 0x8F;  // above U+10FFFF
        }
    } else {
        // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and
        // leads from 0xF5 lie beyond Unicode.
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a cut-off
    // sequence.
    if (left < length) {
        return 0;
    }
    if (at(1) < low || at(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(i))) {
            return 0;
        }
    }
    return length;
}

bool isKeyword(std::string_view word) {
    // Every name the parser meets is asked about; most are no keyword and
    // most keywords differ in their first letter, so only those are compared.
    if (word.size() < 2 || word.size() > 13 || word[0] < 'a' || word[0] > 'w') {
        return false;
    }
    for (std::string_view keyword : keywords) {
        if (keyword[0] == word[0] && keyword == word) {
            return true;
        }
    }
    return false;
}

bool isVariableName(std::string_view word) {
    if (word.empty() || !isNameStart(static_cast<uint8_t>(word[0]))) {
        return false;
    }
    for (char c : word) {
        if (!isNamePart(static_cast<uint8_t>(c))) {
            return false;
        }
    }
    return !isKeyword(word);
}

// The position is tested as well because peek returns 0 both at the end and for a real zero byte.
// A carriage return alone is no line end.
bool Lexer::atLineEnd() const {
    const uint8_t byte = peek(0);
    return position_ >= text_.size() || byte == '\n' || (byte == '\r' && peek(1) == '\n');
}

std::string Lexer::describeCharacter(uint8_t byte) {
    if (byte >= 33 && byte <= 126) {
        return std::string{'\'', static_cast<char>(byte), '\''};
    }
    constexpr char hex[] = "0123456789ABCDEF";
    return std::string{'0', 'x', hex[byte >> 4], hex[byte & 0x0F]};
}

// Names the byte at the current position, so callers must not step over the offending byte first.
void Lexer::failUnexpected() const {
    failParse(ErrorKind::unexpected_character, line_, column_,
              "unexpected character " + describeCharacter(peek(0)));
}

// The end of the text is caught here, since utf8SequenceLength would throw std::out_of_range
// instead of a ParseFailure. Columns count bytes: a two-byte character moves the column by 2.
void Lexer::takeUtf8(std::string& out) {
    const std::size_t length = position_ < text_.size() ? utf8SequenceLength(text_, position_) : 0;
    if (length == 0) {
        failParse(ErrorKind::invalid_utf8, line_, column_, "the text is not valid UTF-8");
    }
    out.append(text_.substr(position_, length));
    advance(length);
}

// The token may be reused from call to call, so value and text are reset first; the scan helpers
// append to text. Once the end is reached, further calls keep returning endOfText.
void Lexer::read(Token& token) {
    // Locals, not the members: stores through them would be redone per byte,
    // as the text's bytes may alias anything.
    const char* const bytes = text_.data();
    const std::size_t size = text_.size();
    std::size_t start = position_;
    while (start < size && (bytes[start] == ' ' || bytes[start] == '\t')) {
        ++start;
    }
    column_ += static_cast<uint32_t>(start - position_);
    position_ = start;
    token.line = line_;
    token.column = column_;
    token.value = 0;
    token.text.clear();
    token.kind = start >= size ? TokenKind::endOfText : scan(token);
    token.lexeme = std::string_view(bytes + start, position_ - start);
    token.following = position_ < size ? static_cast<uint8_t>(bytes[position_]) : 0;
    // Done after the token is filled, so a newline token carries the line it ends.
    if (token.kind == TokenKind::newline) {
        ++line_;
        column_ = 1;
    }
}

// At the end of the text next is 0, which matches no second character, so a final "=" or "<" comes
// out as a single token. A minus is never part of a number: -5 is two tokens.
TokenKind Lexer::scan(Token& token) {
    const uint8_t byte = peek(0);
    const uint8_t next = peek(1);
    const auto single = [&](TokenKind kind) {
        advance(1);
        return kind;
    };
    const auto pair = [&](TokenKind kind) {
        advance(2);
        return kind;
    };
    switch (byte) {
        case '\n':
            return single(TokenKind::newline);
        case '\r':
            if (next == '\n') {
                return pair(TokenKind::newline);
            }
            // Does not return, so control cannot fall into the next case; the same holds for the
            // other calls in this switch.
            failUnexpected();
        case '(':
            return single(TokenKind::leftParenthesis);
        case ')':
            return single(TokenKind::rightParenthesis);
        case '[':
            return single(TokenKind::leftBracket);
        case ']':
            return single(TokenKind::rightBracket);
        case '{':
            return single(TokenKind::leftBrace);
        case '}':
            return single(TokenKind::rightBrace);
        case ',':
            return single(TokenKind::comma);
        case ';':
            return single(TokenKind::semicolon);
        case '+':
            return single(TokenKind::plus);
        case '-':
            return single(TokenKind::minus);
        case '*':
            return single(TokenKind::star);
        case '%':
            return single(TokenKind::percent);
        case '=':
            return next == '=' ? pair(TokenKind::equal) : single(TokenKind::assign);
        case '<':
            return next == '=' ? pair(TokenKind::lessEqual) : single(TokenKind::less);
        case '>':
            return next == '=' ? pair(TokenKind::greaterEqual) : single(TokenKind::greater);
        case '!':
            if (next == '=') {
                return pair(TokenKind::notEqual);
            }
            failUnexpected();
        case '&':
            if (next == '+') {
                return pair(TokenKind::wrappingPlus);
            }
            if (next == '-') {
                return pair(TokenKind::wrappingMinus);
            }
            if (next == '*') {
                return pair(TokenKind::wrappingStar);
            }
            failUnexpected();
        case '/':
            if (next == '/') {
                scanComment(token);
                return TokenKind::comment;
            }
            return single(TokenKind::slash);
        case '"':
            scanText(token);
            return TokenKind::text;
        default:
            break;
    }
    if (isDigit(byte)) {
        scanNumber(token);
        return TokenKind::integer;
    }
    if (isNameStart(byte)) {
        scanName();
        return TokenKind::name;
    }
    failUnexpected();
}

// scan has already checked the first byte. From `a.b.1` this takes a.b and stops, as a digit may
// not follow a dot; the dot left behind then fails as an unexpected character in the next read.
void Lexer::scanName() {
    const char* const bytes = text_.data();
    const std::size_t size = text_.size();
    std::size_t end = position_ + 1;
    for (;;) {
        while (end < size && isNamePart(static_cast<uint8_t>(bytes[end]))) {
            ++end;
        }
        // a dot goes on only into a letter or "_"
        if (end + 1 < size && bytes[end] == '.' && isNameStart(static_cast<uint8_t>(bytes[end + 1]))) {
            end += 2;
            continue;
        }
        break;
    }
    advance(end - position_);
}

// For 99999999999 the tenth digit gives 9999999999, which is capped to 4294967296, and the last
// digit leaves it there. All digits are still consumed, so the lexeme holds the whole number.
// `12ab` gives the integer 12 and then a name.
void Lexer::scanNumber(Token& token) {
    uint64_t value = 0;
    while (isDigit(peek(0))) {
        const uint64_t grown = value * 10 + (peek(0) - '0');  // value <= 2^32, no wrap
        value = grown < integerCap ? grown : integerCap;
        advance(1);
    }
    token.value = value;
}

// Source `"a\"b"` is a lexeme of 6 bytes but decodes to the three characters a"b. A missing
// closing quote is reported at the opening one, whereas a bad escape, zero byte or invalid UTF-8
// is reported where it stands.
void Lexer::scanText(Token& token) {
    const uint32_t openLine = line_;
    const uint32_t openColumn = column_;
    advance(1);
    for (;;) {
        if (position_ >= text_.size()) {
            break;
        }
        const uint8_t byte = peek(0);
        if (byte == '"') {
            advance(1);
            return;
        }
        // A text cannot span lines, and here even a carriage return without a line feed ends it.
        if (byte == '\n' || byte == '\r') {
            break;
        }
        if (byte == '\\') {
            const uint8_t escaped = peek(1);
            if (position_ + 1 < text_.size() && (escaped == '"' || escaped == '\\')) {
                token.text.push_back(static_cast<char>(escaped));
                advance(2);
                continue;
            }
            failParse(ErrorKind::bad_escape, line_, column_, "only \\\" and \\\\ are escapes in a text");
        }
        if (byte == 0) {
            // The map file refuses a zero byte in trigger text; taking it here
            // would let an edit succeed and every later save fail.
            failUnexpected();
        }
        if (byte >= 0x80) {
            takeUtf8(token.text);
            continue;
        }
        // The checks above have ruled out all special bytes, which takePlainRun requires because
        // it takes the first byte untested.
        takePlainRun(token.text, true);
    }
    failParse(ErrorKind::unterminated_text, openLine, openColumn, "the text has no closing '\"'");
}

// Only one blank after the slashes is dropped, so further indentation stays in the text. The line
// end is left unread and becomes the next token.
void Lexer::scanComment(Token& token) {
    advance(2);
    if (peek(0) == ' ') {
        advance(1);
    }
    while (position_ < text_.size()) {
        const uint8_t byte = peek(0);
        if (byte == '\n') {
            return;
        }
        if (byte == '\r') {
            if (peek(1) == '\n') {
                return;
            }
            failUnexpected();
        }
        if (byte == 0) {
            failUnexpected();  // as in texts: a zero byte could never be saved
        }
        if (byte >= 0x80) {
            takeUtf8(token.text);
            continue;
        }
        takePlainRun(token.text, false);
    }
}

// Copies the run in one append instead of byte by byte. In a comment, quotes and backslashes are
// ordinary characters, hence the flag.
void Lexer::takePlainRun(std::string& out, bool inText) {
    std::size_t end = position_ + 1;
    while (end < text_.size()) {
        const auto next = static_cast<uint8_t>(text_[end]);
        if (next >= 0x80 || next == 0 || next == '\n' || next == '\r' ||
            (inText && (next == '"' || next == '\\'))) {
            break;
        }
        ++end;
    }
    out.append(text_.data() + position_, end - position_);
    advance(end - position_);
}

}  // namespace qsl
