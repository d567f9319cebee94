/*
 * Checks the conversion between map.str text and rows of label and text, in both directions. The
 * table of parse cases feeds raw bytes to parse and compares the rows it gets, while the render
 * tests build rows with rowsOf and either compare the exact bytes or parse them back. Rows hold
 * UTF-8; the rendered file is Latin-1 or, behind a byte order mark, UTF-8. Tests that go through
 * entries have the positions checked on the way and compare only label and text. The refusals at
 * the end keep render from writing labels that parse would read back differently.
 */
#include "core/mapfile/qormap/map_string_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qor_map;

struct Entry {
    std::string label;
    std::string text;
};

// Positions must count up from 0 without gaps, so the third row has position 2. A wrong one is
// reported but does not stop the copying.
std::vector<Entry> entries(const std::vector<MapStringRow>& rows) {
    std::vector<Entry> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].position, static_cast<std::int64_t>(i));
        out.push_back({rows[i].label, rows[i].text});
    }
    return out;
}

// Joins the entries into one string, so that a failed comparison prints readable text: two entries
// give "[A|1][B|2]".
std::string describe(const std::vector<Entry>& e) {
    std::string s;
    for (const auto& x : e) {
        s += "[" + x.label + "|" + x.text + "]";
    }
    return s;
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<Entry> expected;
};

// Cases with a zero byte pass their length by hand, because construction from a plain literal
// would stop at that zero. Literals are split where a hex escape is followed by a letter such as c
// or A, which would otherwise be read as more hex digits.
const std::vector<ParseCase>& parseCases() {
    // What a zero byte does depends on the line it is in. On the line with the opening quote it
    // hides the rest, closing quote included, so the text runs on into the next line and becomes
    // "ab END". On a later line of the text it ends the text, which gives "ab cd".
    static const std::vector<ParseCase> cases = {
        {"one entry", "MAP:Name\n\"Hello\"\nEND\n", {{"MAP:Name", "Hello"}}},
        {"comments and blank lines", "// c\n\n \t \n//MAP:X\nA\n\"a\"\nEND\n  // more\n", {{"A", "a"}}},
        {"a slash and a letter is a label", "/x\n\"t\"\nEND\n", {{"/x", "t"}}},
        {"label trimmed, carriage return", "  MAP:Name \r\n\"Hi\"\r\nEND\r\n", {{"MAP:Name", "Hi"}}},
        {"END in any case with space", "A\n\"1\"\n  end \nB\n\"2\"\n\tEnD\r\n", {{"A", "1"}, {"B", "2"}}},
        {"END and a letter is ignored", "A\n\"1\"\nENDX\nEND\n", {{"A", "1"}}},
        {"text over two lines", "A\n\"Hello\nWorld\"\nEND\n", {{"A", "Hello World"}}},
        {"escaped line feed and spaces", "A\n\"A  \\n  B\"\nEND\n", {{"A", "A\nB"}}},
        {"escaped quote", "A\n\"say \\\"hi\\\"\"\nEND\n", {{"A", "say \"hi\""}}},
        {"two backslashes then a closing quote", "A\n\"x\\\\\" rest\nEND\n", {{"A", "x\\"}}},
        {"escaped tab and other letters", "A\n\"a\\tb\\qc\"\nEND\n", {{"A", "a\tbqc"}}},
        {"two quoted lines keep the first", "A\n\"first\"\n\"second\"\nEND\n", {{"A", "first"}}},
        {"other lines inside an entry are ignored", "A\nnoise\n\"t\"\nmore noise\nEND\n", {{"A", "t"}}},
        {"no END at the end", "A\n\"t\"\n", {{"A", "t"}}},
        {"ends inside a quoted text", "A\n\"half a text", {{"A", "half a text"}}},
        {"entry without text", "A\nEND\nB\n", {{"A", ""}, {"B", ""}}},
        {"END as a label", "END\n\"t\"\nEND\n", {{"END", "t"}}},
        {"Latin-1 label", "MAP:Caf\xE9\n\"\xE9t\xE9\"\nEND\n", {{"MAP:Caf\xC3\xA9", "\xC3\xA9t\xC3\xA9"}}},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBFMAP:Caf\xC3\xA9\n\"\xE2\x82\xAC\"\nEND\n",
         {{"MAP:Caf\xC3\xA9", "\xE2\x82\xAC"}}},
        {"invalid UTF-8 after a mark",
         "\xEF\xBB\xBF"
         "A\n\"x\xC3y\"\nEND\n",
         {{"A", "x\xEF\xBF\xBDy"}}},
        {"a mark alone", "\xEF\xBB\xBF", {}},
        {"byte FF ends a text",
         "A\n\"ab\xFF"
         "cd\"\nEND\n",
         {{"A", "ab"}}},
        {"zero byte ends the text", std::string("A\n\"ab\ncd\0ef\"\nEND\n", 17), {{"A", "ab cd"}}},
        {"zero byte cuts the quote line", std::string("A\n\"ab\\\0cd\"\nEND\n", 15), {{"A", "ab END"}}},
        {"zero byte cuts a label line", std::string("AB\0CD\n\"t\"\nEND\n", 14), {{"AB", "t"}}},
        {"tabs kept, spaces folded", "A\n\" a \\t  b   c \"\nEND\n", {{"A", "a\tb c"}}},
        {"control bytes become spaces",
         "A\n\"a\x0B\x0C"
         "b\"\nEND\n",
         {{"A", "a b"}}},
        {"closing quote drops the rest of a raw line",
         "A\n\"one\ntwo\" three\n\"x\"\nEND\n",
         {{"A", "one two"}}},
        {"empty text", "", {}},
    };
    return cases;
}

TEST(MapStringFile, ParsesAsTheGameReads) {
    for (const auto& row : parseCases()) {
        auto got = entries(MapStringFile().parse(row.text));
        EXPECT_EQ(describe(got), describe(row.expected)) << row.name;
    }
}

TEST(MapStringFile, LongLinesAndTextsAreCutAtTheGamesLimits) {
    // Five bytes over the limit of 10240, so a remainder of "LLLLL" is left on the line.
    const std::string longLabel(10245, 'L');
    auto rows = MapStringFile().parse(longLabel + "\n\"t\"\nEND\n");
    // The rest of the label line falls into the entry as an ignored line.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, std::string(10240, 'L'));
    EXPECT_EQ(rows[0].text, "t");

    const std::string longText(12000, 'x');
    // The text is 1760 bytes over the limit. Row B shows that the reader is back in step after the
    // cut and takes no leftover for a label.
    rows = MapStringFile().parse("A\n\"" + longText + "\"\nEND\nB\n\"b\"\nEND\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text.size(), 10240u);
    EXPECT_EQ(rows[1].label, "B");
}

TEST(MapStringFile, ReaderLinesFollowTheirLimit) {
    MapStringReader reader("abcdef\nxy");
    // A limit of 0 gives nothing and uses up nothing: the next call still starts at "a".
    EXPECT_FALSE(reader.readLine(0).has_value());
    EXPECT_EQ(reader.readLine(4).value_or("-"), "abcd");
    // "ef" fills the limit of 2 exactly, so the line feed stays unread and the next call returns
    // an empty line instead of "xy".
    EXPECT_EQ(reader.readLine(2).value_or("-"), "ef");
    EXPECT_EQ(reader.readLine(10).value_or("-"), "");
    EXPECT_EQ(reader.readCharacter().value_or(0), 'x');
    EXPECT_EQ(reader.readLine(10).value_or("-"), "y");
    // The end of the input gives no value, which callers can tell from the empty line above.
    EXPECT_FALSE(reader.readLine(10).has_value());
    EXPECT_FALSE(reader.readCharacter().has_value());
}

// The way back from entries: each position is the index in the list.
std::vector<MapStringRow> rowsOf(const std::vector<Entry>& e) {
    std::vector<MapStringRow> rows;
    for (std::size_t i = 0; i < e.size(); ++i) {
        rows.push_back({static_cast<std::int64_t>(i), e[i].label, e[i].text});
    }
    return rows;
}

TEST(MapStringFile, RendersLatin1UnlessACodePointNeedsUtf8) {
    EXPECT_EQ(MapStringFile().render({}), "");
    EXPECT_EQ(MapStringFile().render(rowsOf({{"MAP:Caf\xC3\xA9", "\xC3\xA9t\xC3\xA9"}})),
              "MAP:Caf\xE9\n\"\xE9t\xE9\"\nEND\n\n");
    // Latin-1 has U+00FF, but parse ends a text at byte FF, so this character also needs UTF-8.
    // The mark stands once, at the start of the file.
    EXPECT_EQ(MapStringFile().render(rowsOf({{"A", "a"}, {"B", "\xC3\xBF"}})),
              "\xEF\xBB\xBF"
              "A\n\"a\"\nEND\n\nB\n\"\xC3\xBF\"\nEND\n\n");
    EXPECT_EQ(MapStringFile().render(rowsOf({{"\xE2\x82\xAC", "x"}})),
              "\xEF\xBB\xBF\xE2\x82\xAC\n\"x\"\nEND\n\n");
    // Invalid UTF-8 never chooses UTF-8 and loses only its bad bytes.
    EXPECT_EQ(MapStringFile().render(rowsOf({{"A", "\xFF\xE2\x82\xAC"}})), "A\n\"????\"\nEND\n\n");
    // Latin-1 cannot hold the euro sign beside a Latin-1 text... but any
    // such sign switches the whole file, so only invalid values lose bytes.
    EXPECT_EQ(MapStringFile().render(rowsOf({{"A", std::string("a\0b", 3)}})), "A\n\"a?b\"\nEND\n\n");
}

TEST(MapStringFile, RenderEscapesAndParsesBack) {
    const std::string text = "say \"x\" \\ then\ttab\nnext";
    const std::string rendered = MapStringFile().render(rowsOf({{"A", text}}));
    EXPECT_EQ(rendered, "A\n\"say \\\"x\\\" \\\\ then\\ttab\\nnext\"\nEND\n\n");
    auto back = MapStringFile().parse(rendered);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text, text);
    // Carriage return, vertical tab and form feed are not escaped; each becomes one space and does
    // not come back when parsed.
    EXPECT_EQ(MapStringFile().render(rowsOf({{"A",
                                              "a\rb\x0B"
                                              "c\x0C"
                                              "d"}})),
              "A\n\"a b c d\"\nEND\n\n");
}

TEST(MapStringFile, RoundTripsInBothEncodings) {
    // The first set fits Latin-1 and the second needs UTF-8. In the third, a carriage return
    // inside a label survives, since only a line feed ends the line.
    const std::vector<std::vector<Entry>> sets = {
        {{"MAP:One", "Hello World"}, {"OBJECT:Caf\xC3\xA9", "line one\nline two\tand tab"}, {"E", ""}},
        {{"MAP:\xE2\x82\xAC", "\xF0\x9F\x98\x80 and \xC3\xBF"}, {"END", "\"quoted\" \\back\\"}},
        {{"/single slash", "x"}, {"a\rb", "y"}},
    };
    for (const auto& set : sets) {
        auto rows = rowsOf(set);
        auto back = MapStringFile().parse(MapStringFile().render(rows));
        EXPECT_EQ(describe(entries(back)), describe(set));
    }
}

TEST(MapStringFile, RefusesLabelsTheTextCannotCarry) {
    struct Bad {
        const char* name;
        std::string label;
        std::string reason;
    };
    const Bad bad[] = {
        {"line break", "MAP:One\nMAP:Two", "it holds a line break"},
        {"leading space", " MAP:One", "it starts or ends with white space"},
        {"trailing carriage return", "MAP:One\r", "it starts or ends with white space"},
        {"comment", "//MAP:One", "it starts with //, which marks a comment"},
        {"empty", "", "it is empty"},
        {"too long", std::string(10241, 'L'), "it is longer than 10240 bytes"},
    };
    for (const auto& row : bad) {
        // A good row comes first, so the reported row 1 shows that rows are counted from 0 and
        // that the bad one is named.
        auto rows = rowsOf({{"MAP:Fine", "t"}, {row.label, "t"}});
        const std::string expected = "map.str cannot hold the label of row 1: " + row.reason;
        EXPECT_EQ(MapStringFile().renderProblem(rows).value_or("(none)"), expected) << row.name;
        try {
            MapStringFile().render(rows);
            ADD_FAILURE() << row.name << ": rendered";
        } catch (const MapStringError& e) {
            EXPECT_EQ(std::string(e.what()), expected) << row.name;
        }
    }
    // Exactly 10240 bytes is still accepted; one more would be cut when parsed.
    EXPECT_FALSE(MapStringFile().renderProblem(rowsOf({{std::string(10240, 'L'), "t"}})).has_value());
}

}  // namespace
