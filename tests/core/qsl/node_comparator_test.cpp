/*
 * Pins down which differences between two parsed trees NodeComparator must see and which it must
 * ignore. The text-based tests parse a shared base set and a variant of it, then compare the two
 * nodes: a new layout has to compare equal, and an edit in one place has to compare unequal. The
 * other tests build small nodes by hand, so that a source span, a format version or a negative
 * number can vary while the rest stays equal.
 */
#include <gtest/gtest.h>

#include "qsl_test_support.h"

namespace {

using namespace qsl;
using qsl_test::parseMap;

bool sameSets(std::string_view a, std::string_view b) {
    return NodeComparator().compare(parseMap(a).node, parseMap(b).node);
}

// Both text tests start from this set. The rows of ContentDifferences look up pieces of it by
// exact spelling, blanks and line ends included, so a change here can leave a row with nothing to
// replace.
const std::string_view base =
    "qsl 1\n"
    "category \"C\"\n"
    "variable integer x = 1\n"
    "initial DepositAmount[object_type(\"T\")] = 5\n"
    "// lead\n"
    "trigger \"t\" category \"C\" {\n"
    "  // c\n"
    "  events {\n"
    "    time.every(5)\n"
    "  }\n"
    "  conditions {\n"
    "    x > 0\n"
    "  }\n"
    "  actions {\n"
    "    set x = x + 1\n"
    "    message.all(\"Hi\")\n"
    "    if x == 3 {\n"
    "      message.all(\"three\")\n"
    "    } else {\n"
    "      // no\n"
    "    }\n"
    "  }\n"
    "}\n";

// Swaps the first occurrence alone. If from does not occur, the expectation fails and names it,
// and the text comes back unchanged, because std::string::replace would throw at npos.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out(text);
    const std::size_t at = out.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        out.replace(at, from.size(), to);
    }
    return out;
}

TEST(NodeComparator, LayoutDoesNotCount) {
    // Varies what the tree must not keep: blank lines, CRLF, tabs, semicolons for line breaks, the
    // version written 01, and parentheses that change no grouping, as in (x) + 1.
    const std::string relaid =
        "\n\nqsl 01\n\ncategory   \"C\";variable integer x=1\n"
        "initial DepositAmount [object_type( \"T\" )]=5\n//lead\n"
        "trigger \"t\" category \"C\" {\r\n\t//c\n events {\n time.every( 5 );\n }\n conditions {\n (x > "
        "0)\n }\n"
        " actions {\n set x = (x) + 1; message.all(\"Hi\")\n if (x == 3) {\n\n message.all(\"three\")\n } "
        "else {\n"
        "//no\n }\n }\n}\n";
    EXPECT_TRUE(sameSets(base, relaid));
    EXPECT_TRUE(sameSets(base, base));
}

TEST(NodeComparator, ContentDifferences) {
    struct Row {
        std::string_view name;
        std::string_view from;
        std::string_view to;
    };
    // Equal value is not enough: 1 + x and x + (1 + 0) have the value of x + 1 but another tree,
    // so they count as different.
    const Row rows[] = {
        {"comment removed", "// lead\n", ""},
        {"comment changed", "// c\n", "// C\n"},
        {"comment becomes a declaration", "// lead\n", "category \"lead\"\n"},
        {"category name", "category \"C\"\n", "category \"c\"\n"},
        {"trigger's category", "category \"C\" {", "{"},
        {"trigger name", "trigger \"t\"", "trigger \"T\""},
        {"disabled", "\"C\" {", "\"C\" disabled {"},
        {"initially off", "\"C\" {", "\"C\" initially_off {"},
        {"variable type", "variable integer x = 1", "variable boolean x = 1"},
        {"variable name", "variable integer x = 1", "variable integer y = 1"},
        {"initial value", "= 5", "= 6"},
        {"initial key", "object_type(\"T\")]", "object_type(\"t\")]"},
        {"event argument", "time.every(5)", "time.every(6)"},
        {"event function", "time.every(5)", "map.init()"},
        {"extra event", "time.every(5)\n", "time.every(5)\n    map.init()\n"},
        {"condition operator", "x > 0", "x >= 0"},
        {"conditions dropped", "  conditions {\n    x > 0\n  }\n", ""},
        {"text case", "message.all(\"Hi\")", "message.all(\"hi\")"},
        {"action order", "    set x = x + 1\n    message.all(\"Hi\")\n",
         "    message.all(\"Hi\")\n    set x = x + 1\n"},
        {"else removed", " else {\n      // no\n    }", ""},
        {"then action", "message.all(\"three\")", "message.all(\"four\")"},
        {"operand order", "x + 1", "1 + x"},
        {"negated literal against literal", "x + 1", "x + -(1)"},
        {"grouping", "set x = x + 1", "set x = x + (1 + 0)"},
        {"boolean against integer", "x > 0", "x > false"},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(sameSets(base, replaced(base, row.from, row.to))) << row.name;
    }
}

TEST(NodeComparator, NegationOfFiveIsNotMinusFive) {
    // The blank decides: "- 5" parses to an operator node over 5, while "-5" parses to the single
    // literal -5.
    const Expression negation = unaryOperation(UnaryOperator::negation, integerLiteral(5));
    const Expression literal = integerLiteral(-5);
    EXPECT_FALSE(NodeComparator().compare(negation, literal));
    EXPECT_TRUE(NodeComparator().compare(qsl_test::parseExpression("- 5").node, negation));
    EXPECT_TRUE(NodeComparator().compare(qsl_test::parseExpression("-5").node, literal));
}

TEST(NodeComparator, FormatVersionCounts) {
    TriggerMap one;
    TriggerMap two;
    two.formatVersion = 2;
    EXPECT_FALSE(NodeComparator().compare(one, two));
    EXPECT_TRUE(NodeComparator().compare(one, TriggerMap{}));
}

TEST(NodeComparator, SpansDoNotCount) {
    Spanned<Expression> a{SourceSpan{1, 1, 1}, integerLiteral(3)};
    Spanned<Expression> b{SourceSpan{9, 9, 9}, integerLiteral(3)};
    VariableReference left{"v", {}};
    VariableReference right{"v", {}};
    left.keys.push_back(std::move(a));
    right.keys.push_back(std::move(b));
    EXPECT_TRUE(NodeComparator().compare(left, right));
    // The spans above differ and still compare equal; a second key, with the same value, makes the
    // lists 1 and 2 long and must count.
    right.keys.push_back(Spanned<Expression>{SourceSpan{}, integerLiteral(3)});
    EXPECT_FALSE(NodeComparator().compare(left, right));
}

}  // namespace
