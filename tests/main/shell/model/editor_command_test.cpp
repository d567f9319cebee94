/*
 * Checks how a command line for the core is built from a word and its arguments, and how the word
 * is read back for the log. Tabs separate the fields, so arguments are escaped before joining
 * while the word goes in as it is. Numbers are turned into text by helpers that must not follow
 * the process locale.
 */
#include "main/shell/editor_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/comma_locale.h"
#include "main/shell/core_queue.h"

namespace {

using qor_app::editorCommand;
using qor_app::escapedArgument;

struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

// A carriage return takes a directly following line feed with it. Thus "\r\r\n\n" splits into
// "\r", "\r\n" and "\n" and gives three escaped breaks, not four.
TEST(EditorCommand, EscapesBackslashTabAndEveryLineBreak) {
    const EscapeCase cases[] = {
        {.name = "plain", .text = "C:/Maps/My Map.map", .escaped = "C:/Maps/My Map.map"},
        {.name = "backslash", .text = "a\\b", .escaped = "a\\\\b"},
        {.name = "tab", .text = "a\tb", .escaped = "a\\tb"},
        {.name = "line feed", .text = "a\nb", .escaped = "a\\nb"},
        {.name = "carriage return line feed is one break", .text = "a\r\nb", .escaped = "a\\nb"},
        {.name = "lone carriage return", .text = "a\rb", .escaped = "a\\nb"},
        {.name = "two breaks", .text = "\r\r\n\n", .escaped = "\\n\\n\\n"},
        {.name = "all three", .text = "\\\t\n", .escaped = "\\\\\\t\\n"},
        {.name = "escape text stays literal", .text = "\\t", .escaped = "\\\\t"},
        {.name = "utf-8 unchanged",
         .text = "Stra\xc3\x9f"
                 "e",
         .escaped = "Stra\xc3\x9f"
                    "e"},
        {.name = "empty", .text = "", .escaped = ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapedArgument(c.text), c.escaped) << c.name;
    }
}

TEST(EditorCommand, JoinsTheWordAndEscapedArgumentsWithTabs) {
    EXPECT_EQ(editorCommand("map.open", {"/home/me/My Maps/a b.map"}), "map.open\t/home/me/My Maps/a b.map");
    EXPECT_EQ(editorCommand("map.undo"), "map.undo");
    EXPECT_EQ(editorCommand("x", {"a", "", "b"}), "x\ta\t\tb");
    // An empty argument still gets its tab, which keeps later fields in their positions and tells
    // one empty argument from no arguments at all.
    EXPECT_EQ(editorCommand("x", {""}), "x\t");
    // The word is never escaped.
    EXPECT_EQ(editorCommand("odd\tword", {"a\tb"}), "odd\tword\ta\\tb");
    // The tab inside "30\t5" is escaped, so the line still has three arguments after the word.
    std::vector<std::string> list{"round", "30\t5", "line\nbreak"};
    EXPECT_EQ(editorCommand("terrain.brush", list), "terrain.brush\tround\t30\\t5\tline\\nbreak");
}

TEST(EditorCommand, NumbersHaveFourDecimalsAndAPointUnderACommaLocale) {
    qor_test::CommaLocale comma;
    // Where no comma locale can be set up this proof is skipped, and the checks below still run
    // under the locale in force.
    if (comma.active()) {
        // The locale really does write a comma; the builder must not.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.4f", 12.5);
        ASSERT_STREQ(buffer, "12,5000");
    }
    struct Case {
        float value;
        const char* text;
    };
    // The values cover padding to four places, a negative fraction, a large number without
    // exponent or grouping, and rounding: -1234.56789 becomes -1234.5679.
    const Case cases[] = {{12.5f, "12.5000"}, {3.0f, "3.0000"},       {-0.25f, "-0.2500"},
                          {0.125f, "0.1250"}, {1e6f, "1000000.0000"}, {-1234.56789f, "-1234.5679"}};
    for (const auto& c : cases) {
        EXPECT_EQ(qor_app::commandNumber(c.value), c.text) << c.value;
    }
    EXPECT_EQ(qor_app::commandInteger(-42), "-42");
}

// Leading tabs are skipped, so "\t\tword\targ" gives "word"; a line of tabs alone, or an empty
// one, has no word and gives an empty string.
TEST(EditorCommand, TheLoggedWordIsTheFirstNonEmptyField) {
    EXPECT_EQ(qor_app::CoreQueue::commandWord("map.save\t/x"), "map.save");
    EXPECT_EQ(qor_app::CoreQueue::commandWord("map.undo"), "map.undo");
    EXPECT_EQ(qor_app::CoreQueue::commandWord("\t\tword\targ"), "word");
    EXPECT_EQ(qor_app::CoreQueue::commandWord("\t\t"), "");
    EXPECT_EQ(qor_app::CoreQueue::commandWord(""), "");
}

}  // namespace
