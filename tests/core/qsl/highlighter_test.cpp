/*
 * Checks how qsl::Highlighter splits text into coloured tokens, including text that does not lex.
 * The helper highlight runs it with the built-in function table, and pieces turns the tokens into
 * kind names and source slices that can be compared with readable tables. A token states its
 * position in bytes, UTF-16 units and code points; unitsOf counts these a second way, apart from
 * the highlighter, so that the three can be checked against each other. The coverage tests require
 * that whatever no token covers is a blank or a line break.
 */
#include "core/qsl/highlighter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/qsl/catalogue.h"
#include "qsl_test_support.h"
#include "tree_generator.h"

namespace {

using qsl::HighlightKind;
using qsl::HighlightToken;

std::vector<HighlightToken> highlight(std::string_view text) {
    return qsl::Highlighter(qsl::builtInFunctionTable()).highlight(text);
}

// A token reduced to its kind name and the source bytes it covers. Offsets are dropped, so the
// tables check kinds and boundaries while other tests check positions.
struct Piece {
    std::string kind;
    std::string text;
    friend bool operator==(const Piece&, const Piece&) = default;
};

// Lets GoogleTest print a mismatch as kind:text instead of raw object bytes. It has to stay in the
// namespace of Piece to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    return out << piece.kind << ":" << piece.text;
}

std::vector<Piece> pieces(std::string_view text) {
    std::vector<Piece> out;
    for (const HighlightToken& token : highlight(text)) {
        // The kind number indexes highlightKindNames, so that array must follow the order of
        // HighlightKind. A number past its end throws from at() and fails the test.
        out.push_back({std::string(qsl::highlightKindNames.at(static_cast<std::size_t>(token.kind))),
                       std::string(text.substr(static_cast<std::size_t>(token.byte_start),
                                               static_cast<std::size_t>(token.byte_length)))});
    }
    return out;
}

// Blanks and line breaks yield no tokens at all, not even in a text made up of nothing else.
TEST(Highlighter, EmptyTextsGiveNoTokens) {
    EXPECT_TRUE(highlight("").empty());
    EXPECT_TRUE(highlight("\n").empty());
    EXPECT_TRUE(highlight("  \t\r\n\n").empty());
}

// The rows show that a name's kind depends on its surroundings. "integer" is a type only after
// "variable" on the same line and a variable elsewhere. "trigger" is a keyword before a text but a
// function before a parenthesis. An unknown plain name is a variable until it is called, even
// across a blank as in "foo (1)", and then it is an error; an unknown dotted name is an error
// either way.
TEST(Highlighter, KindsOfPieces) {
    struct Row {
        std::string_view name;
        std::string_view text;
        std::vector<Piece> expected;
    };
    // The error rows fix how far a bad piece reaches before normal tokens resume. An open text
    // runs to the line break, a text with a bad escape to its real closing quote, and a comment
    // with an invalid byte to the end of its line. Outside texts and comments, a valid multi-byte
    // character is one error token, while invalid bytes become one error each.
    const Row rows[] = {
        {"variable declaration",
         "variable integer x = 0",
         {{"keyword", "variable"},
          {"type", "integer"},
          {"variable", "x"},
          {"operator", "="},
          {"number", "0"}}},
        {"type word elsewhere is a variable", "integer", {{"variable", "integer"}}},
        {"variable keyword on the line before",
         "variable\ninteger",
         {{"keyword", "variable"}, {"variable", "integer"}}},
        {"reserved type word stays a keyword",
         "variable trigger t",
         {{"keyword", "variable"}, {"keyword", "trigger"}, {"variable", "t"}}},
        {"predefined variable",
         "DepositAmount[object_type(\"T\")]",
         {{"predefined_variable", "DepositAmount"},
          {"punctuation", "["},
          {"function", "object_type"},
          {"punctuation", "("},
          {"text", "\"T\""},
          {"punctuation", ")"},
          {"punctuation", "]"}}},
        {"functions by kind, not called",
         "object.did_die area.contains object_type radar.create_event",
         {{"event", "object.did_die"},
          {"condition", "area.contains"},
          {"function", "object_type"},
          {"action", "radar.create_event"}}},
        {"functions by kind, called",
         "object.did_die() area.contains()",
         {{"event", "object.did_die"},
          {"punctuation", "("},
          {"punctuation", ")"},
          {"condition", "area.contains"},
          {"punctuation", "("},
          {"punctuation", ")"}}},
        {"trigger keyword and function",
         "trigger \"t\" trigger(\"t\")",
         {{"keyword", "trigger"},
          {"text", "\"t\""},
          {"function", "trigger"},
          {"punctuation", "("},
          {"text", "\"t\""},
          {"punctuation", ")"}}},
        {"called with a blank",
         "foo (1) if (x)",
         {{"error", "foo"},
          {"punctuation", "("},
          {"number", "1"},
          {"punctuation", ")"},
          {"keyword", "if"},
          {"punctuation", "("},
          {"variable", "x"},
          {"punctuation", ")"}}},
        {"unknown dotted names",
         "a.b a.b()",
         {{"error", "a.b"}, {"error", "a.b"}, {"punctuation", "("}, {"punctuation", ")"}}},
        {"operators and punctuation",
         "a &+ b &- c &* d / e % f == g != h < i <= j > k >= l; { } [ ] ,",
         {{"variable", "a"},    {"operator", "&+"},   {"variable", "b"},    {"operator", "&-"},
          {"variable", "c"},    {"operator", "&*"},   {"variable", "d"},    {"operator", "/"},
          {"variable", "e"},    {"operator", "%"},    {"variable", "f"},    {"operator", "=="},
          {"variable", "g"},    {"operator", "!="},   {"variable", "h"},    {"operator", "<"},
          {"variable", "i"},    {"operator", "<="},   {"variable", "j"},    {"operator", ">"},
          {"variable", "k"},    {"operator", ">="},   {"variable", "l"},    {"punctuation", ";"},
          {"punctuation", "{"}, {"punctuation", "}"}, {"punctuation", "["}, {"punctuation", "]"},
          {"punctuation", ","}}},
        {"comment", "x // note", {{"variable", "x"}, {"comment", "// note"}}},
        {"unterminated text ends the line",
         "message.all(\"abc\nx",
         {{"action", "message.all"}, {"punctuation", "("}, {"error", "\"abc"}, {"variable", "x"}}},
        {"unexpected character, then more", "a $ b", {{"variable", "a"}, {"error", "$"}, {"variable", "b"}}},
        {"multi-byte character outside a text",
         "x\xC3\xA9y",
         {{"variable", "x"}, {"error", "\xC3\xA9"}, {"variable", "y"}}},
        {"invalid byte", "\xFF\xFE", {{"error", "\xFF"}, {"error", "\xFE"}}},
        {"bad escape covers the text", "\"a\\n\\\"b\" x", {{"error", "\"a\\n\\\"b\""}, {"variable", "x"}}},
        {"bad comment to the end of the line",
         "x // \xFF y\nz",
         {{"variable", "x"}, {"error", "// \xFF y"}, {"variable", "z"}}},
        {"dot before a digit", "a.1", {{"variable", "a"}, {"error", "."}, {"number", "1"}}},
        {"lone carriage return", "a\rb", {{"variable", "a"}, {"error", "\r"}, {"variable", "b"}}},
        {"exclamation and ampersand",
         "!x &y",
         {{"error", "!"}, {"variable", "x"}, {"error", "&"}, {"variable", "y"}}},
        {"keywords",
         "qsl 1 events actions conditions else not and or disabled initially_off",
         {{"keyword", "qsl"},
          {"number", "1"},
          {"keyword", "events"},
          {"keyword", "actions"},
          {"keyword", "conditions"},
          {"keyword", "else"},
          {"keyword", "not"},
          {"keyword", "and"},
          {"keyword", "or"},
          {"keyword", "disabled"},
          {"keyword", "initially_off"}}},
    };
    for (const Row& row : rows) {
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
        EXPECT_EQ(pieces(row.text), row.expected) << row.name;
    }
}

TEST(Highlighter, ZeroByteInATextIsAnError) {
    // The length is given because a plain C string would end at the zero byte: 13 bytes up to and
    // including the opening quote, then a, zero, b, the closing quote, the parenthesis, a blank
    // and x make 20.
    const std::string text("message.all(\"a\0b\") x", 20);
    // The error takes in the whole text with both quotes, 5 bytes, and the closing parenthesis
    // after it is a token again.
    const std::vector<Piece> expected = {{"action", "message.all"},
                                         {"punctuation", "("},
                                         {"error", std::string("\"a\0b\"", 5)},
                                         {"punctuation", ")"},
                                         {"variable", "x"}};
    EXPECT_EQ(pieces(text), expected);
}

// Start offsets are left out of the comparison, since each earlier line shifts them by one byte in
// the CRLF text. Equal lengths and equal pieces show that the carriage return ends up in no token.
TEST(Highlighter, CarriageReturnLineFeedGivesTheSameKinds) {
    const std::string lf = "qsl 1\ntrigger \"t\" {\n  events {\n    map.init()\n  }\n}\n";
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    const std::vector<HighlightToken> a = highlight(lf);
    const std::vector<HighlightToken> b = highlight(crlf);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].byte_length, b[i].byte_length) << i;
    }
    EXPECT_EQ(pieces(crlf), pieces(lf));
}

// Offsets from an independent decoding of the text into code points.
struct Units {
    std::vector<int32_t> utf16;       // per byte offset: UTF-16 units before it
    std::vector<int32_t> characters;  // per byte offset: code points before it
};

// Expects valid UTF-8, because the length of a character is read from its lead byte alone. The
// bytes of one character all get the counts from before it. For a two-byte character followed by a
// four-byte one, utf16 is 0,0,1,1,1,1,3 and characters is 0,0,1,1,1,1,2.
Units unitsOf(std::string_view text) {
    Units units;
    int32_t utf16 = 0;
    int32_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        for (std::size_t k = 0; k < length; ++k) {
            units.utf16.push_back(utf16);
            units.characters.push_back(characters);
        }
        // A four-byte sequence encodes a code point above U+FFFF, which UTF-16 stores as a
        // surrogate pair; shorter sequences take one unit.
        utf16 += length == 4 ? 2 : 1;
        characters += 1;
        i += length;
    }
    // One extra entry for the offset just past the last byte, so that the end of a token closing
    // the text can be looked up too.
    units.utf16.push_back(utf16);
    units.characters.push_back(characters);
    return units;
}

// The text mixes characters of one to four bytes in comments, in texts and outside both, with one
// CRLF line and one open text, so a count that drifts at one of them shows up in later tokens.
TEST(Highlighter, OffsetsAgreeInBytesUtf16AndCharacters) {
    const std::string text =
        "qsl 1\n"
        "// caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n"
        "category \"\xF0\x9F\x8E\xAE\xF0\x9F\x8E\xAE\" \xE4\xB8\xAD x\r\n"
        "variable text t = \"\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC\" // \xF0\x9F\x98\x80 end\n"
        "\xF0\x9F\x98\x80 y \"unterminated \xE2\x82\xAC\n"
        "last";
    const std::vector<HighlightToken> tokens = highlight(text);
    const Units units = unitsOf(text);
    ASSERT_FALSE(tokens.empty());
    for (const HighlightToken& token : tokens) {
        const auto start = static_cast<std::size_t>(token.byte_start);
        const auto end = start + static_cast<std::size_t>(token.byte_length);
        // Must come before the lookups below: units has entries only up to text.size().
        ASSERT_LE(end, text.size());
        SCOPED_TRACE(std::string(text.substr(start, end - start)));
        EXPECT_EQ(token.utf16_start, units.utf16[start]);
        // A length is the difference of two running counts, so this also catches a token that is
        // right at its start but miscounts inside.
        EXPECT_EQ(token.utf16_length, units.utf16[end] - units.utf16[start]);
        EXPECT_EQ(token.character_start, units.characters[start]);
        EXPECT_EQ(token.character_length, units.characters[end] - units.characters[start]);
    }

    // Hand-counted: the category's text of two astral characters.
    const std::size_t quote = text.find("\"\xF0\x9F\x8E\xAE");
    // Without this flag the loop would pass silently if no token started at the quote.
    bool found = false;
    for (const HighlightToken& token : tokens) {
        if (static_cast<std::size_t>(token.byte_start) == quote) {
            found = true;
            EXPECT_EQ(token.kind, static_cast<int32_t>(HighlightKind::text));
            // Two quotes and two four-byte characters: 2 + 8 = 10 bytes, 2 + 4 = 6 UTF-16 units, 2
            // + 2 = 4 code points.
            EXPECT_EQ(token.byte_length, 10);
            EXPECT_EQ(token.utf16_length, 6);
            EXPECT_EQ(token.character_length, 4);
        }
    }
    EXPECT_TRUE(found);
    // The error token of the lone astral character outside a text.
    const std::size_t astral = text.find("\n\xF0\x9F\x98\x80 y") + 1;
    found = false;
    for (const HighlightToken& token : tokens) {
        if (static_cast<std::size_t>(token.byte_start) == astral) {
            found = true;
            EXPECT_EQ(token.kind, static_cast<int32_t>(HighlightKind::error));
            EXPECT_EQ(token.byte_length, 4);
            EXPECT_EQ(token.utf16_length, 2);
            EXPECT_EQ(token.character_length, 1);
        }
    }
    EXPECT_TRUE(found);
}

// The numbers are written out so that this test does not lean on unitsOf. Two bad characters side
// by side stay two tokens.
TEST(Highlighter, SimpleCountsOfOneToken) {
    const std::vector<HighlightToken> tokens = highlight("\xC3\xA9\xE2\x82\xAC \"\xF0\x9F\x98\x80\"");
    ASSERT_EQ(tokens.size(), 3u);
    // Fields are kind, then start and length in bytes, in UTF-16 units and in code points. Kinds
    // are plain numbers here, so renumbering HighlightKind breaks this test.
    EXPECT_EQ(tokens[0], (HighlightToken{13, 0, 2, 0, 1, 0, 1}));
    EXPECT_EQ(tokens[1], (HighlightToken{13, 2, 3, 1, 1, 1, 1}));
    // Before the quote lie 2 + 3 + 1 = 6 bytes but only three characters, hence starts of 6, 3 and
    // 3. The token itself is 6 bytes, 4 units and 3 code points long.
    EXPECT_EQ(tokens[2], (HighlightToken{8, 6, 6, 3, 4, 3, 3}));
}

// Tokens are in order, never overlap, stay on one line, and leave out only
// blanks and line breaks.
TEST(Highlighter, TokensCoverTheTextInOrder) {
    const std::string text =
        "qsl 1\n\n// lead \xE2\x82\xAC\ncategory \"C\"\nvariable integer x = -5\n"
        "initial DepositAmount[object_type(\"\")] = 1\r\n"
        "trigger \"t\" category \"C\" disabled {\n  events {\n    object.did_die(); time.every(5)\n  }\n"
        "  conditions {\n    not event.kill_scored() and x &+ 1 >= 2\n  }\n  actions {\n"
        "    if x == 1 {\n      set x = 2\n    } else {\n      message.all(\"\\\"\xF0\x9F\x98\x80\\\"\")\n   "
        " }\n"
        "    bad $ \"open\n  }\n}\n\t";
    const std::vector<HighlightToken> tokens = highlight(text);
    // One flag per byte, set by the token that covers it; what stays false is checked after the
    // loop.
    std::vector<bool> covered(text.size(), false);
    int32_t previousEnd = 0;
    for (const HighlightToken& token : tokens) {
        // A start at or after the previous end proves order and absence of overlap together.
        EXPECT_GE(token.byte_start, previousEnd);
        EXPECT_GT(token.byte_length, 0);
        previousEnd = token.byte_start + token.byte_length;
        for (int32_t i = token.byte_start; i < previousEnd; ++i) {
            covered[static_cast<std::size_t>(i)] = true;
            EXPECT_NE(text[static_cast<std::size_t>(i)], '\n');
        }
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!covered[i]) {
            EXPECT_TRUE(text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')
                << "byte " << i << " is in no token";
        }
    }
    std::size_t errors = 0;
    for (const HighlightToken& token : tokens) {
        errors += token.kind == static_cast<int32_t>(HighlightKind::error) ? 1 : 0;
    }
    // Fixes the number of errors, so that the coverage check cannot be met by marking valid pieces
    // as errors.
    EXPECT_EQ(errors, 2u) << "the dollar sign and the open text";
}

// The second argument is the byte offset where the piece starts, and the result is the offset just
// past it. In the third case the escaped quote does not close the text, so the end is 6, after the
// second bare quote. A backslash as the last byte must not push the end past the text. A whole
// character is taken at once, giving 1 + 4 = 5, but an invalid byte only by itself.
TEST(Highlighter, UnreadableEnd) {
    using qsl::Highlighter;
    EXPECT_EQ(Highlighter::unreadableEnd("abc", 3), 3u);
    EXPECT_EQ(Highlighter::unreadableEnd("a // x", 2), 6u);
    EXPECT_EQ(Highlighter::unreadableEnd("\"a\\\"b\" c", 0), 6u);
    EXPECT_EQ(Highlighter::unreadableEnd("\"ab", 0), 3u);
    EXPECT_EQ(Highlighter::unreadableEnd("\"a\\", 0), 3u);
    EXPECT_EQ(Highlighter::unreadableEnd("x\xF0\x9F\x98\x80", 1), 5u);
    EXPECT_EQ(Highlighter::unreadableEnd("\x80\x80", 0), 1u);
}

}  // namespace

namespace {

// Generated sets, laid out loosely: every non-blank byte is in a token, and
// the three kinds of offsets agree with an independent decoding.
TEST(Highlighter, GeneratedTextsAreCoveredWithAgreeingOffsets) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        qsl_test::TreeGenerator generator(seed);
        const qsl::TriggerMap tree = generator.triggerMap();
        // The printer and the highlighter use the same function table, so the names written here
        // are names the highlighter knows.
        const std::string text = generator.relayout(qsl::Printer(qsl::builtInFunctionTable()).print(tree));
        const Units units = unitsOf(text);
        std::vector<bool> covered(text.size(), false);
        int32_t previousEnd = 0;
        for (const HighlightToken& token : highlight(text)) {
            ASSERT_GE(token.byte_start, previousEnd) << "seed " << seed;
            const auto start = static_cast<std::size_t>(token.byte_start);
            const auto end = start + static_cast<std::size_t>(token.byte_length);
            // Checked before the loop that writes to covered and before the lookups in units,
            // which would otherwise run out of range.
            ASSERT_LE(end, text.size());
            previousEnd = static_cast<int32_t>(end);
            for (std::size_t i = start; i < end; ++i) {
                covered[i] = true;
            }
            // The text comes from a printed tree, so an error token here means that the
            // highlighter rejects valid source.
            EXPECT_NE(token.kind, static_cast<int32_t>(HighlightKind::error)) << "seed " << seed;
            EXPECT_EQ(token.utf16_start, units.utf16[start]) << "seed " << seed;
            EXPECT_EQ(token.utf16_length, units.utf16[end] - units.utf16[start]) << "seed " << seed;
            EXPECT_EQ(token.character_start, units.characters[start]) << "seed " << seed;
            EXPECT_EQ(token.character_length, units.characters[end] - units.characters[start])
                << "seed " << seed;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!covered[i]) {
                ASSERT_TRUE(text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')
                    << "seed " << seed << ": byte " << i << " is in no token";
            }
        }
    }
}

}  // namespace
