/*
 * Pins down how qsl::Lexer cuts source text into tokens and what it reports at the first piece it
 * cannot read. The token and error tests go through lexAll, which reads until the end of the text
 * or until a ParseFailure and hands back both the tokens so far and the error. Lines and columns
 * count from 1, and columns count bytes, not characters. The later tests cover the free functions
 * for UTF-8 sequences, keywords and variable names, and the wording used for a character in
 * messages.
 */
#include "core/qsl/lexer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/qsl/error.h"

namespace {

using qsl::ErrorKind;
using qsl::Lexer;
using qsl::Token;
using qsl::TokenKind;

// Both members can be filled at once: after a failure, tokens still holds what was read before it.
struct Lexed {
    std::vector<Token> tokens;  // without the final endOfText
    std::optional<qsl::Error> error;
};

// Ends only on endOfText or an exception. Just ParseFailure is turned into a result; another
// exception type reaches GoogleTest and fails the test.
Lexed lexAll(std::string_view text) {
    Lexed out;
    Lexer lexer(text);
    try {
        for (;;) {
            // A new Token for each read, so that a field the lexer leaves alone cannot show a
            // value from the token before.
            Token token;
            lexer.read(token);
            if (token.kind == TokenKind::endOfText) {
                return out;
            }
            out.tokens.push_back(token);
        }
    } catch (const qsl::ParseFailure& failure) {
        out.error = failure.error;
    }
    return out;
}

// The operators sit next to their longer forms, such as "=" and "==" or "&+" and "+", to show that
// the longest match wins. The tab after "a" counts as one column, which puts "b" at column 3.
TEST(Lexer, TokensCarryLexemePositionAndValue) {
    const std::string text =
        "a\tb x.y_1 = == != <= >= < > &+ &- &* + - * / % ( ) [ ] { } , ; 007 \"q\\\"\" // hi";
    const Lexed lexed = lexAll(text);
    ASSERT_FALSE(lexed.error) << lexed.error->describe();
    struct Expected {
        TokenKind kind;
        std::string_view lexeme;
        uint32_t column;
    };
    const Expected expected[] = {
        {TokenKind::name, "a", 1},
        {TokenKind::name, "b", 3},
        {TokenKind::name, "x.y_1", 5},
        {TokenKind::assign, "=", 11},
        {TokenKind::equal, "==", 13},
        {TokenKind::notEqual, "!=", 16},
        {TokenKind::lessEqual, "<=", 19},
        {TokenKind::greaterEqual, ">=", 22},
        {TokenKind::less, "<", 25},
        {TokenKind::greater, ">", 27},
        {TokenKind::wrappingPlus, "&+", 29},
        {TokenKind::wrappingMinus, "&-", 32},
        {TokenKind::wrappingStar, "&*", 35},
        {TokenKind::plus, "+", 38},
        {TokenKind::minus, "-", 40},
        {TokenKind::star, "*", 42},
        {TokenKind::slash, "/", 44},
        {TokenKind::percent, "%", 46},
        {TokenKind::leftParenthesis, "(", 48},
        {TokenKind::rightParenthesis, ")", 50},
        {TokenKind::leftBracket, "[", 52},
        {TokenKind::rightBracket, "]", 54},
        {TokenKind::leftBrace, "{", 56},
        {TokenKind::rightBrace, "}", 58},
        {TokenKind::comma, ",", 60},
        {TokenKind::semicolon, ";", 62},
        {TokenKind::integer, "007", 64},
        {TokenKind::text, "\"q\\\"\"", 68},
        {TokenKind::comment, "// hi", 74},
    };
    // Has to hold before the loop and before the fixed indices 26 to 28 below, which point at the
    // integer, the text and the comment. A row added ahead of them shifts these indices.
    ASSERT_EQ(lexed.tokens.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("token " + std::to_string(i) + " " + std::string(expected[i].lexeme));
        EXPECT_EQ(lexed.tokens[i].kind, expected[i].kind);
        EXPECT_EQ(lexed.tokens[i].lexeme, expected[i].lexeme);
        EXPECT_EQ(lexed.tokens[i].line, 1u);
        EXPECT_EQ(lexed.tokens[i].column, expected[i].column);
    }
    // The lexeme keeps the source spelling, "007" or the text with its quotes and backslash, while
    // value and text hold the decoded form.
    EXPECT_EQ(lexed.tokens[26].value, 7u);
    EXPECT_EQ(lexed.tokens[27].text, "q\"");
    EXPECT_EQ(lexed.tokens[28].text, "hi");
    // The byte right after the lexeme, or 0 when the text ends there.
    EXPECT_EQ(lexed.tokens[0].following, '\t');
    EXPECT_EQ(lexed.tokens[28].following, 0);
}

// A CRLF pair is one newline token that starts at the carriage return, column 2 here. The next
// line then begins at column 1, so the five tokens are x, newline, y, newline and z.
TEST(Lexer, LinesAndCarriageReturns) {
    const Lexed lexed = lexAll("x\r\ny\n  z");
    ASSERT_FALSE(lexed.error);
    ASSERT_EQ(lexed.tokens.size(), 5u);
    EXPECT_EQ(lexed.tokens[1].kind, TokenKind::newline);
    EXPECT_EQ(lexed.tokens[1].lexeme, "\r\n");
    EXPECT_EQ(lexed.tokens[1].column, 2u);
    EXPECT_EQ(lexed.tokens[2].lexeme, "y");
    EXPECT_EQ(lexed.tokens[2].line, 2u);
    EXPECT_EQ(lexed.tokens[2].column, 1u);
    EXPECT_EQ(lexed.tokens[4].line, 3u);
    EXPECT_EQ(lexed.tokens[4].column, 3u);

    Lexer lexer("ab  ");
    Token token;
    lexer.read(token);
    lexer.read(token);
    EXPECT_EQ(token.kind, TokenKind::endOfText);
    // The two trailing blanks are skipped but still counted: "ab  " fills columns 1 to 4.
    EXPECT_EQ(token.column, 5u) << "end of text sits just past the last byte";
    EXPECT_TRUE(token.lexeme.empty());
    lexer.read(token);
    EXPECT_EQ(token.kind, TokenKind::endOfText) << "keeps returning the end";
}

// Values stop at 4294967296, one more than the largest unsigned 32-bit number, so a number that is
// too large stays distinguishable from each one that fits. The 20-digit row would overflow even 64
// bits, so the limit has to apply while digits are being read. Leading zeros do not count towards
// it: 26 digits still give 12.
TEST(Lexer, IntegersSaturateAboveThe32BitRange) {
    struct Row {
        std::string_view text;
        uint64_t value;
    };
    const Row rows[] = {
        {"0", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967296u},
        {"4294967297", 4294967296u},
        {"99999999999999999999", 4294967296u},
        {"00000000000000000000000012", 12},
    };
    for (const Row& row : rows) {
        const Lexed lexed = lexAll(row.text);
        ASSERT_EQ(lexed.tokens.size(), 1u) << row.text;
        EXPECT_EQ(lexed.tokens[0].kind, TokenKind::integer) << row.text;
        EXPECT_EQ(lexed.tokens[0].value, row.value) << row.text;
    }
    // Digits end at the first letter without an error, leaving a number and a name side by side.
    const Lexed split = lexAll("12ab");
    ASSERT_EQ(split.tokens.size(), 2u);
    EXPECT_EQ(split.tokens[0].value, 12u);
    EXPECT_EQ(split.tokens[1].lexeme, "ab");
}

TEST(Lexer, NamesTakeDotsOnlyBeforeALetterOrUnderscore) {
    const Lexed one = lexAll("a.b.c a._b");
    ASSERT_EQ(one.tokens.size(), 2u);
    EXPECT_EQ(one.tokens[0].lexeme, "a.b.c");
    EXPECT_EQ(one.tokens[1].lexeme, "a._b");

    // The dot is not taken into the name, and since it starts no token of its own it is the error,
    // at column 2. The name before it has already been delivered.
    const Lexed digit = lexAll("a.1");
    ASSERT_EQ(digit.tokens.size(), 1u);
    EXPECT_EQ(digit.tokens[0].lexeme, "a");
    ASSERT_TRUE(digit.error);
    EXPECT_EQ(digit.error->message, "unexpected character '.'");
    EXPECT_EQ(digit.error->span.column, 2u);

    const Lexed atEnd = lexAll("a.");
    ASSERT_TRUE(atEnd.error);
    EXPECT_EQ(atEnd.error->span.column, 2u);
}

// The decoded text has its quotes and escapes resolved, or for a comment the slashes and at most
// one blank removed; the lexeme must still equal the input byte for byte.
TEST(Lexer, TextsAndComments) {
    struct Row {
        std::string_view name;
        std::string_view input;
        TokenKind kind;
        std::string_view decoded;
    };
    const Row rows[] = {
        {"escaped quote", "\"a\\\"b\"", TokenKind::text, "a\"b"},
        {"escaped backslash", "\"\\\\\"", TokenKind::text, "\\"},
        {"tab and two-byte character kept", "\"\t\xC3\xA9\"", TokenKind::text, "\t\xC3\xA9"},
        {"astral character", "\"\xF0\x9F\x98\x80\"", TokenKind::text, "\xF0\x9F\x98\x80"},
        {"empty text", "\"\"", TokenKind::text, ""},
        {"comment drops one space", "// hello", TokenKind::comment, "hello"},
        {"comment keeps the second space", "//  two", TokenKind::comment, " two"},
        {"empty comment", "//", TokenKind::comment, ""},
        {"comment without space", "//x y", TokenKind::comment, "x y"},
        {"comment with multi-byte text", "// \xE2\x82\xAC", TokenKind::comment, "\xE2\x82\xAC"},
    };
    for (const Row& row : rows) {
        const Lexed lexed = lexAll(row.input);
        ASSERT_FALSE(lexed.error) << row.name << ": " << lexed.error->describe();
        ASSERT_EQ(lexed.tokens.size(), 1u) << row.name;
        EXPECT_EQ(lexed.tokens[0].kind, row.kind) << row.name;
        EXPECT_EQ(lexed.tokens[0].text, row.decoded) << row.name;
        EXPECT_EQ(lexed.tokens[0].lexeme, row.input) << row.name;
    }
    // A comment stops before the line break, which is its own token.
    const Lexed broken = lexAll("// a\r\nb");
    ASSERT_EQ(broken.tokens.size(), 3u);
    EXPECT_EQ(broken.tokens[0].lexeme, "// a");
    EXPECT_EQ(broken.tokens[1].kind, TokenKind::newline);

    // Columns count bytes: the name after a two-byte character inside a text.
    const Lexed columns = lexAll("\"\xC3\xA9\" x");
    ASSERT_EQ(columns.tokens.size(), 2u);
    EXPECT_EQ(columns.tokens[1].column, 6u);
}

// The column depends on the kind of error. An unterminated text is reported at its opening quote,
// a bad escape at its backslash, and invalid UTF-8 at the first byte of the broken sequence, so
// "// " followed by a cut sequence gives column 4.
TEST(Lexer, ErrorsHaveKindMessageAndPosition) {
    struct Row {
        std::string_view name;
        std::string_view input;
        ErrorKind kind;
        uint32_t line;
        uint32_t column;
        std::string_view message;
    };
    using std::string_view_literals::operator""sv;
    const Row rows[] = {
        {"lone carriage return", "x\ry", ErrorKind::unexpected_character, 1, 2, "unexpected character 0x0D"},
        {"carriage return in a comment", "// a\rb", ErrorKind::unexpected_character, 1, 5,
         "unexpected character 0x0D"},
        {"dollar sign", "  $", ErrorKind::unexpected_character, 1, 3, "unexpected character '$'"},
        {"at sign", "@", ErrorKind::unexpected_character, 1, 1, "unexpected character '@'"},
        {"lone exclamation mark", "a !b", ErrorKind::unexpected_character, 1, 3, "unexpected character '!'"},
        {"ampersand without operator", "&x", ErrorKind::unexpected_character, 1, 1,
         "unexpected character '&'"},
        {"ampersand at the end", "&", ErrorKind::unexpected_character, 1, 1, "unexpected character '&'"},
        {"multi-byte outside a text", "\xC3\xA9", ErrorKind::unexpected_character, 1, 1,
         "unexpected character 0xC3"},
        {"control byte", "\x01", ErrorKind::unexpected_character, 1, 1, "unexpected character 0x01"},
        {"delete byte", "\x7F", ErrorKind::unexpected_character, 1, 1, "unexpected character 0x7F"},
        {"unterminated at the end", "\"abc", ErrorKind::unterminated_text, 1, 1,
         "the text has no closing '\"'"},
        {"unterminated at a line feed", "x \"ab\ncd\"", ErrorKind::unterminated_text, 1, 3,
         "the text has no closing '\"'"},
        {"unterminated at a carriage return", "\"ab\r\n", ErrorKind::unterminated_text, 1, 1,
         "the text has no closing '\"'"},
        {"bad escape", "\"a\\n\"", ErrorKind::bad_escape, 1, 3, "only \\\" and \\\\ are escapes in a text"},
        {"backslash at the end", "\"a\\", ErrorKind::bad_escape, 1, 3,
         "only \\\" and \\\\ are escapes in a text"},
        {"lone lead byte in a text", "\"\xC3\"", ErrorKind::invalid_utf8, 1, 2,
         "the text is not valid UTF-8"},
        {"overlong form in a text", "\"\xC0\xAF\"", ErrorKind::invalid_utf8, 1, 2,
         "the text is not valid UTF-8"},
        {"surrogate in a comment", "//\xED\xA0\x80", ErrorKind::invalid_utf8, 1, 3,
         "the text is not valid UTF-8"},
        {"stray continuation in a comment", "// ok \x80", ErrorKind::invalid_utf8, 1, 7,
         "the text is not valid UTF-8"},
        {"cut sequence at the end of a comment", "// \xF0\x9F\x98", ErrorKind::invalid_utf8, 1, 4,
         "the text is not valid UTF-8"},
        // A zero byte cannot be saved in a map file, so it is refused where it
        // would otherwise be taken: inside texts and comments.
        {"zero byte in a text", "x \"a\0b\""sv, ErrorKind::unexpected_character, 1, 5,
         "unexpected character 0x00"},
        {"zero byte in a comment", "\n// a\0"sv, ErrorKind::unexpected_character, 2, 5,
         "unexpected character 0x00"},
        {"zero byte between tokens", "a \0"sv, ErrorKind::unexpected_character, 1, 3,
         "unexpected character 0x00"},
    };
    for (const Row& row : rows) {
        const Lexed lexed = lexAll(row.input);
        ASSERT_TRUE(lexed.error) << row.name;
        EXPECT_EQ(lexed.error->kind, row.kind) << row.name;
        // The span is one byte long for each row, even where a whole text or sequence is at fault.
        EXPECT_EQ(lexed.error->span, (qsl::SourceSpan{row.line, row.column, 1})) << row.name;
        EXPECT_EQ(lexed.error->message, row.message) << row.name;
        // The lexer reports no trigger position; the field stays empty in what it throws.
        EXPECT_FALSE(lexed.error->trigger) << row.name;
    }
}

// The result is the number of bytes in the sequence at the offset, or 0 if it is not valid UTF-8.
// Judging the lead byte alone is not enough: E0 80 80 and F0 80 80 80 are overlong, ED A0 80 is a
// surrogate and F4 90 80 80 lies above U+10FFFF, though their lead bytes can begin valid
// sequences.
TEST(Lexer, Utf8SequenceLength) {
    struct Row {
        std::string_view name;
        std::string_view bytes;
        std::size_t length;
    };
    using std::string_view_literals::operator""sv;
    const Row rows[] = {
        {"ascii", "a", 1},
        {"zero byte", "\0"sv, 1},
        {"two bytes", "\xC3\xA9", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"four bytes", "\xF0\x9F\x98\x80", 4},
        {"largest code point", "\xF4\x8F\xBF\xBF", 4},
        {"overlong three", "\xE0\x80\x80", 0},
        {"overlong four", "\xF0\x80\x80\x80", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"C0", "\xC0\x80", 0},
        {"C1", "\xC1\xBF", 0},
        {"F5", "\xF5\x80\x80\x80", 0},
        {"FF", "\xFF", 0},
        {"stray continuation", "\x80", 0},
        {"cut short", "\xE2\x82", 0},
        {"bad continuation", "\xE2\x28\xA1", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(qsl::utf8SequenceLength(row.bytes, 0), row.length) << row.name;
    }
    // An offset equal to the size is already out of range, so callers have to test for the end
    // first.
    EXPECT_THROW(qsl::utf8SequenceLength("ab", 2), std::out_of_range);
}

// A reserved word has the shape of a name, so isVariableName must turn it down explicitly.
// Matching is case-sensitive, which leaves "If" free as a variable name, and type words such as
// "integer" are not reserved.
TEST(Lexer, ReservedWordsAndVariableNames) {
    const std::string_view reserved[] = {
        "if",      "or",       "qsl",      "set",      "and",        "not",          "for",     "else",
        "true",    "each",     "wait",     "false",    "while",      "events",       "initial", "trigger",
        "actions", "category", "variable", "disabled", "conditions", "initially_off"};
    for (std::string_view word : reserved) {
        EXPECT_TRUE(qsl::isKeyword(word)) << word;
        EXPECT_FALSE(qsl::isVariableName(word)) << word;
    }
    EXPECT_FALSE(qsl::isKeyword("If"));
    EXPECT_FALSE(qsl::isKeyword("integer"));
    EXPECT_TRUE(qsl::isVariableName("_x1"));
    EXPECT_TRUE(qsl::isVariableName("If"));
    EXPECT_FALSE(qsl::isVariableName("1x"));
    // The lexer reads "a.b" as a single name token, but a variable name may not contain a dot.
    EXPECT_FALSE(qsl::isVariableName("a.b"));
    EXPECT_FALSE(qsl::isVariableName(""));
    EXPECT_FALSE(qsl::isVariableName("a-b"));
}

// Visible ASCII is quoted; the rest is shown as 0x and two upper-case hex digits. The blank counts
// as not visible, so quoting starts at '!'. 0xC3 must stay two digits, which a sign-extended char
// would break.
TEST(Lexer, DescribeCharacter) {
    EXPECT_EQ(Lexer::describeCharacter('@'), "'@'");
    EXPECT_EQ(Lexer::describeCharacter('!'), "'!'");
    EXPECT_EQ(Lexer::describeCharacter('~'), "'~'");
    EXPECT_EQ(Lexer::describeCharacter(' '), "0x20");
    EXPECT_EQ(Lexer::describeCharacter('\r'), "0x0D");
    EXPECT_EQ(Lexer::describeCharacter(0xC3), "0xC3");
    EXPECT_EQ(Lexer::describeCharacter(0), "0x00");
}

}  // namespace
