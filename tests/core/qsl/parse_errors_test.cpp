// Every parse error with its exact kind, message and position, one row per
// broken text.

#include <gtest/gtest.h>

#include <string>

#include "qsl_test_support.h"

namespace {

using qsl::ErrorKind;

// Selects the Parser method that errorOf calls. The same words can be right for one entry and
// wrong for another: a header opens a set, but in a trigger text it is the first error.
enum class Entry { set, trigger, expression };

// One broken text and the single error it must give. A parse yields one error, so whatever follows
// the mistake need not be valid, and many texts simply stop there.
struct Row {
    std::string name;
    Entry entry;
    // A std::string, so that a text can hold zero bytes. Such rows pass the length themselves,
    // since a plain literal would be cut at the first zero: "qsl 1\n" is 6 bytes, and the zero
    // makes 7.
    std::string text;
    ErrorKind kind;
    uint32_t line;
    // Counted from 1, at the start of the token that stopped the parse. If that is the end of a
    // line or text, it is the column just past the last character: "qsl" with no version gives 4.
    uint32_t column;
    std::string message;
};

// A set whose one trigger holds the given event lines (from line 4 on).
std::string withEvents(const std::string& lines) {
    // Each given line must bring its own line break, or the closing brace would join it.
    // Indentation counts towards the column: in "    map.init() // c" the call fills columns 5 to
    // 14 and the comment starts at 16.
    return "qsl 1\ntrigger \"t\" {\n  events {\n" + lines + "  }\n  actions {\n  }\n}\n";
}

// A set whose one trigger holds the given action lines (from line 6 on).
std::string withActions(const std::string& lines) {
    // The empty events block is valid, so the first error can come from the given lines.
    // LimitsThatAreStillAccepted parses a set built on this frame without error.
    return "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  actions {\n" + lines + "  }\n}\n";
}

// The wording shared by the syntax rows. found is the parser's own description of a token: a plain
// name in quotes, a reserved word as keyword 'if', and a kind such as an integer, a text or a
// comment without its content.
std::string expected(const std::string& what, const std::string& found) {
    return "expected " + what + ", found " + found;
}

const std::string betweenBlocks =
    "a comment can be at the top level, at the start of a trigger and inside its blocks, not between them";
const std::string ownLine = "a comment must be on a line of its own";
// One limit shared by nested blocks, parentheses, minus signs and nots; the height of the
// expression tree has a separate limit and message further down.
const std::string tooDeep = "nested deeper than 200 levels";

std::string nestedIfs(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "if x {\n";
    }
    lines += "map.init()\n";
    for (int i = 0; i < count; ++i) {
        lines += "}\n";
    }
    return withActions(lines);
}

// "1" and count more operands joined by op.
std::string chain(const std::string& op, int count) {
    // The result has count operators and count + 1 operands: chain("+", 3) is "1+1+1+1". With a
    // one-character operator the k-th one is at column 2k, which the position of the long chain
    // below relies on.
    std::string text = "1";
    for (int i = 0; i < count; ++i) {
        text += op;
        text += '1';
    }
    return text;
}

// Builds the table anew on each call. Rows with fixed texts come first, grouped by the part of the
// language they break; rows whose text or column has to be computed are pushed after them.
std::vector<Row> rows() {
    using E = ErrorKind;
    const E syntax = E::syntax;
    // Neighbouring rows often differ in one blank or digit, and both outcomes are meant. "if(1)"
    // is a call of an unknown function, while "if (1)" is a misplaced keyword. "- 2147483648" is
    // an operator before a number, so the error is at column 3 and quotes no minus; "-2147483649"
    // is one literal, reported at column 1 with its sign. Digits are quoted as written, leading
    // zeros included, and 4294967296 is 2 to the 32nd, which would pass as 0 if the value were cut
    // to 32 bits.
    std::vector<Row> rows = {
        // Header and set.
        {"empty text", Entry::set, "", syntax, 1, 1, expected("qsl", "the end of the text")},
        {"comment before the header", Entry::set, "// c\nqsl 1", syntax, 1, 1, expected("qsl", "a comment")},
        {"header word in other case", Entry::set, "QSL 1", syntax, 1, 1, expected("qsl", "'QSL'")},
        {"no version", Entry::set, "qsl", syntax, 1, 4,
         expected("the format version", "the end of the text")},
        {"version is a name", Entry::set, "qsl x", syntax, 1, 5, expected("the format version", "'x'")},
        {"version 2", Entry::set, "qsl 2", E::unsupported_version, 1, 5,
         "format version 2 is not supported (this build reads 1)"},
        {"version as written", Entry::set, "qsl 0002", E::unsupported_version, 1, 5,
         "format version 0002 is not supported (this build reads 1)"},
        {"huge version", Entry::set, "\nqsl 99999999999", E::unsupported_version, 2, 5,
         "format version 99999999999 is not supported (this build reads 1)"},
        {"declaration on the header line", Entry::set, "qsl 1 category \"A\"", syntax, 1, 7,
         expected("the end of the line", "keyword 'category'")},
        {"comment on the header line", Entry::set, "qsl 1 // c", syntax, 1, 7, ownLine},
        {"unknown declaration", Entry::set, "qsl 1\nfoo", syntax, 2, 1,
         expected("category, variable, initial or trigger", "'foo'")},
        {"line numbers after CRLF", Entry::set, "qsl 1\r\n\r\n  }", syntax, 3, 3,
         expected("category, variable, initial or trigger", "'}'")},
        {"category without quotes", Entry::set, "qsl 1\ncategory A", syntax, 2, 10,
         expected("the category's name in quotes", "'A'")},
        {"two category names", Entry::set, "qsl 1\ncategory \"A\" \"B\"", syntax, 2, 14,
         expected("the end of the line", "a text")},
        {"comment after a semicolon", Entry::set, "qsl 1\ncategory \"A\"; // c", syntax, 2, 15, ownLine},
        {"semicolon then a stray brace", Entry::set, "qsl 1\ncategory \"A\"; }", syntax, 2, 15,
         expected("category, variable, initial or trigger", "'}'")},
        {"unknown type", Entry::set, "qsl 1\nvariable int x = 1", E::unknown_type, 2, 10,
         "unknown type 'int'"},
        {"type in other case", Entry::set, "qsl 1\nvariable Integer x = 1", E::unknown_type, 2, 10,
         "unknown type 'Integer'"},
        {"no type", Entry::set, "qsl 1\nvariable = 1", syntax, 2, 10, expected("a type", "'='")},
        {"array variable", Entry::set, "qsl 1\nvariable integer x[2] = 1", E::not_in_format_version, 2, 19,
         "arrays are not in format version 1"},
        {"reserved variable name", Entry::set, "qsl 1\nvariable integer if = 1", syntax, 2, 18,
         expected("the variable's name", "keyword 'if'")},
        {"dotted variable name", Entry::set, "qsl 1\nvariable integer a.b = 1", syntax, 2, 18,
         expected("the variable's name", "'a.b'")},
        {"variable without '='", Entry::set, "qsl 1\nvariable integer x 1", syntax, 2, 20,
         expected("'='", "an integer")},
        {"variable without value", Entry::set, "qsl 1\nvariable integer x =", syntax, 2, 21,
         expected("an expression", "the end of the text")},
        {"initial of a number", Entry::set, "qsl 1\ninitial 5 = 1", syntax, 2, 9,
         expected("a predefined variable", "an integer")},
        {"empty keys", Entry::set, "qsl 1\ninitial DepositAmount[] = 1", syntax, 2, 23,
         expected("an expression", "']'")},
        {"trailing comma in keys", Entry::set, "qsl 1\ninitial DepositAmount[1,] = 1", syntax, 2, 25,
         expected("an expression", "']'")},
        {"keys without comma", Entry::set, "qsl 1\ninitial DepositAmount[1 2] = 1", syntax, 2, 25,
         expected("',' or ']'", "an integer")},
        {"initial without '='", Entry::set, "qsl 1\ninitial DepositAmount 1", syntax, 2, 23,
         expected("'='", "an integer")},

        // Lexical errors reach the entry points with their positions.
        {"bad escape in a category", Entry::set, "qsl 1\ncategory \"A\\q\"", E::bad_escape, 2, 12,
         "only \\\" and \\\\ are escapes in a text"},
        {"unterminated category", Entry::set, "qsl 1\ncategory \"A\ncategory \"B\"", E::unterminated_text, 2,
         10, "the text has no closing '\"'"},
        {"invalid UTF-8 in a comment", Entry::set, "qsl 1\n// \xFF", E::invalid_utf8, 2, 4,
         "the text is not valid UTF-8"},
        {"lexical error in the first token", Entry::set, "$", E::unexpected_character, 1, 1,
         "unexpected character '$'"},
        {"zero byte on a line", Entry::set, std::string("qsl 1\n\0", 7), E::unexpected_character, 2, 1,
         "unexpected character 0x00"},
        {"zero byte in a category name", Entry::set, std::string("qsl 1\ncategory \"a\0\"", 19),
         E::unexpected_character, 2, 12, "unexpected character 0x00"},
        {"zero byte in a comment", Entry::set, std::string("qsl 1\n// a\0b", 12), E::unexpected_character, 2,
         5, "unexpected character 0x00"},

        // Trigger header.
        {"trigger name without quotes", Entry::set, "qsl 1\ntrigger t {", syntax, 2, 9,
         expected("the trigger's name in quotes", "'t'")},
        {"disabled twice", Entry::set, "qsl 1\ntrigger \"t\" disabled disabled {", E::repeated_flag, 2, 22,
         "'disabled' is given twice"},
        {"initially_off twice", Entry::set, "qsl 1\ntrigger \"t\" initially_off disabled initially_off {",
         E::repeated_flag, 2, 36, "'initially_off' is given twice"},
        {"flag before the category", Entry::set, "qsl 1\ntrigger \"t\" disabled category \"c\" {", syntax, 2,
         22, expected("'{'", "keyword 'category'")},
        {"category name without quotes", Entry::set, "qsl 1\ntrigger \"t\" category c {", syntax, 2, 22,
         expected("the category's name in quotes", "'c'")},
        {"unknown flag", Entry::set, "qsl 1\ntrigger \"t\" enabled {", syntax, 2, 13,
         expected("'{'", "'enabled'")},
        {"events on the brace line", Entry::set, "qsl 1\ntrigger \"t\" { events {", syntax, 2, 15,
         expected("the end of the line", "keyword 'events'")},

        // Blocks of a trigger.
        {"no events block", Entry::set, "qsl 1\ntrigger \"t\" {\n  actions {\n  }\n}\n", syntax, 3, 3,
         expected("events", "keyword 'actions'")},
        {"events without brace", Entry::set, "qsl 1\ntrigger \"t\" {\n  events\n", syntax, 3, 9,
         expected("'{'", "the end of the line")},
        {"events closed on its own line", Entry::set, "qsl 1\ntrigger \"t\" {\n  events {}\n", syntax, 3, 11,
         expected("the end of the line", "'}'")},
        {"events not closed", Entry::set, "qsl 1\ntrigger \"t\" {\n  events {\n", syntax, 4, 1,
         expected("'}'", "the end of the text")},
        {"comment after an event", Entry::set, withEvents("    map.init() // c\n"), syntax, 4, 16, ownLine},
        {"brace after a semicolon", Entry::set, withEvents("    map.init(); }\n"), syntax, 4, 17,
         expected("an event", "'}'")},
        {"event that is a number", Entry::set, withEvents("    5\n"), syntax, 4, 5,
         expected("an event", "an integer")},
        {"event without parentheses", Entry::set, withEvents("    map.init\n"), syntax, 4, 13,
         expected("'(' after the function's name", "the end of the line")},
        {"unknown event", Entry::set, withEvents("    foo()\n"), E::unknown_function, 4, 5,
         "unknown function 'foo'"},
        {"keyword as an event", Entry::set, withEvents("    if x\n"), syntax, 4, 5,
         expected("an event", "keyword 'if'")},
        {"something after the events brace", Entry::set, "qsl 1\ntrigger \"t\" {\n  events {\n  } x\n",
         syntax, 4, 5, expected("the end of the line", "'x'")},
        {"comment between events and conditions", Entry::set,
         "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  // c\n  conditions {\n  }\n  actions {\n  }\n}\n",
         syntax, 5, 3, betweenBlocks},
        {"comment between conditions and actions", Entry::set,
         "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  conditions {\n  }\n\n  // c\n  actions {\n  }\n}\n",
         syntax, 8, 3, betweenBlocks},
        {"comment after the actions", Entry::set,
         "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  actions {\n  }\n  // c\n}\n", syntax, 7, 3,
         betweenBlocks},
        {"conditions without brace", Entry::set, "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  conditions x\n",
         syntax, 5, 14, expected("'{'", "'x'")},
        {"condition that is no expression", Entry::set,
         "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  conditions {\n    and\n  }\n", syntax, 6, 5,
         expected("an expression", "keyword 'and'")},
        {"no actions block", Entry::set, "qsl 1\ntrigger \"t\" {\n  events {\n  }\n}\n", syntax, 5, 1,
         expected("actions", "'}'")},
        {"trigger not closed", Entry::set, "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  actions {\n  }\n",
         syntax, 7, 1, expected("'}' closing the trigger", "the end of the text")},
        {"trigger closed by a parenthesis", Entry::set,
         "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  actions {\n  }\n)\n", syntax, 7, 1,
         expected("'}' closing the trigger", "')'")},
        {"text after the trigger", Entry::set,
         "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  actions {\n  }\n}  x\n", syntax, 7, 4,
         expected("the end of the line", "'x'")},

        // Actions.
        {"while loop", Entry::set, withActions("    while x {\n"), E::not_in_format_version, 6, 5,
         "loops are not in format version 1"},
        {"for loop", Entry::set, withActions("    for each x {\n"), E::not_in_format_version, 6, 5,
         "loops are not in format version 1"},
        {"wait call", Entry::set, withActions("    wait(5)\n"), E::not_in_format_version, 6, 5,
         "waits are not in format version 1"},
        {"wait without parenthesis", Entry::set, withActions("    wait 5\n"), syntax, 6, 5,
         expected("an action (a call, set or if)", "keyword 'wait'")},
        {"else on the next line", Entry::set, withActions("    if x {\n    }\n    else {\n    }\n"), syntax,
         8, 5, expected("an action (a call, set or if)", "keyword 'else'")},
        {"else if", Entry::set, withActions("    if x {\n    } else if y {\n    }\n    }\n"), syntax, 7, 12,
         expected("'{'", "keyword 'if'")},
        {"if without brace on its line", Entry::set, withActions("    if x\n"), syntax, 6, 9,
         expected("'{'", "the end of the line")},
        {"set without '='", Entry::set, withActions("    set x 1\n"), syntax, 6, 11,
         expected("'='", "an integer")},
        {"set of a reserved word", Entry::set, withActions("    set if = 1\n"), syntax, 6, 9,
         expected("a variable", "keyword 'if'")},
        {"set of a dotted name", Entry::set, withActions("    set a.b = 1\n"), syntax, 6, 9,
         expected("a variable", "'a.b'")},
        {"assignment without set", Entry::set, withActions("    x = 1\n"), syntax, 6, 7,
         expected("'(' after the function's name", "'='")},
        {"action that is an operator", Entry::set, withActions("    = 1\n"), syntax, 6, 5,
         expected("an action (a call, set or if)", "'='")},
        {"brace after a semicolon in actions", Entry::set, withActions("    map.init(); }\n"), syntax, 6, 17,
         expected("an action (a call, set or if)", "'}'")},
        {"comment after an action", Entry::set, withActions("    set x = 1 // c\n"), syntax, 6, 15, ownLine},
        {"actions not closed", Entry::set,
         "qsl 1\ntrigger \"t\" {\n  events {\n  }\n  actions {\n    map.init()\n", syntax, 7, 1,
         expected("'}'", "the end of the text")},
        {"too many nested blocks", Entry::set, nestedIfs(200), E::too_deep, 205, 4, tooDeep},

        // Expressions.
        {"chained comparison", Entry::expression, "1 < 2 < 3", E::chained_comparison, 1, 7,
         "comparisons cannot be chained; use parentheses"},
        {"chained equality", Entry::expression, "a == b != c", E::chained_comparison, 1, 8,
         "comparisons cannot be chained; use parentheses"},
        {"integer too large", Entry::expression, "2147483648", E::integer_too_large, 1, 1,
         "2147483648 does not fit a 32-bit integer"},
        {"integer digits as written", Entry::expression, "x + 00004294967296", E::integer_too_large, 1, 5,
         "00004294967296 does not fit a 32-bit integer"},
        {"negative integer too large", Entry::expression, "-2147483649", E::integer_too_large, 1, 1,
         "-2147483649 does not fit a 32-bit integer"},
        {"negative integer saturated", Entry::expression, "-99999999999999999999", E::integer_too_large, 1, 1,
         "-99999999999999999999 does not fit a 32-bit integer"},
        {"minus and a blank before a large integer", Entry::expression, "- 2147483648", E::integer_too_large,
         1, 3, "2147483648 does not fit a 32-bit integer"},
        {"empty brackets", Entry::expression, "x[]", syntax, 1, 3, expected("an expression", "']'")},
        {"unknown function", Entry::expression, "foo(1)", E::unknown_function, 1, 1,
         "unknown function 'foo'"},
        {"function name in other case", Entry::expression, "1 + Min(1, 2)", E::unknown_function, 1, 5,
         "unknown function 'Min'"},
        {"unknown dotted function", Entry::expression, "a.b ()", E::unknown_function, 1, 1,
         "unknown function 'a.b'"},
        {"wait in an expression", Entry::expression, "wait(1)", E::not_in_format_version, 1, 1,
         "waits are not in format version 1"},
        {"if called", Entry::expression, "if(1)", E::unknown_function, 1, 1, "unknown function 'if'"},
        {"if with a blank", Entry::expression, "if (1)", syntax, 1, 1,
         expected("an expression", "keyword 'if'")},
        {"dotted name without call", Entry::expression, "a.b", syntax, 1, 4,
         expected("'(' after the function's name", "the end of the text")},
        {"trailing comma in a call", Entry::expression, "min(1,)", syntax, 1, 7,
         expected("an expression", "')'")},
        {"arguments without comma", Entry::expression, "min(1 2)", syntax, 1, 7,
         expected("',' or ')'", "an integer")},
        {"line break inside a call", Entry::expression, "min(1\n, 2)", syntax, 1, 6,
         expected("',' or ')'", "the end of the line")},
        {"line break after '('", Entry::expression, "min(\n1)", syntax, 1, 5,
         expected("an expression", "the end of the line")},
        {"line break after the expression", Entry::expression, "1\n", syntax, 1, 2,
         expected("the end of the expression", "the end of the line")},
        {"line break before the expression", Entry::expression, "\n1", syntax, 1, 1,
         expected("an expression", "the end of the line")},
        {"unclosed parenthesis", Entry::expression, "(1", syntax, 1, 3,
         expected("')'", "the end of the text")},
        {"two expressions", Entry::expression, "1 2", syntax, 1, 3,
         expected("the end of the expression", "an integer")},
        {"empty expression", Entry::expression, "  ", syntax, 1, 3,
         expected("an expression", "the end of the text")},
        {"not without operand", Entry::expression, "not", syntax, 1, 4,
         expected("an expression", "the end of the text")},
        {"operator without operand", Entry::expression, "1 + * 2", syntax, 1, 5,
         expected("an expression", "'*'")},
        {"boolean called", Entry::expression, "true(1)", syntax, 1, 5,
         expected("the end of the expression", "'('")},
        {"assignment in an expression", Entry::expression, "x = 1", syntax, 1, 3,
         expected("the end of the expression", "'='")},
        {"comment in an expression", Entry::expression, "x // c", syntax, 1, 3,
         expected("the end of the expression", "a comment")},
        {"lexical error after a name", Entry::expression, "a.1", E::unexpected_character, 1, 2,
         "unexpected character '.'"},
        {"lone exclamation mark", Entry::expression, "x ! y", E::unexpected_character, 1, 3,
         "unexpected character '!'"},
        {"too many parentheses", Entry::expression, std::string(200, '(') + "1" + std::string(200, ')'),
         E::too_deep, 1, 201, tooDeep},
        {"too many minus signs", Entry::expression, std::string(200, '-') + "x", E::too_deep, 1, 200,
         tooDeep},

        // One trigger.
        {"two triggers", Entry::trigger,
         "trigger \"a\" {\n  events {\n  }\n  actions {\n  }\n}\ntrigger \"b\" {\n", syntax, 7, 1,
         expected("the end of the text", "keyword 'trigger'")},
        {"comment before the trigger", Entry::trigger, "// c\ntrigger \"a\" {\n", syntax, 1, 1,
         expected("trigger", "a comment")},
        {"comment after the trigger", Entry::trigger,
         "trigger \"a\" {\n  events {\n  }\n  actions {\n  }\n}\n\n// c\n", syntax, 8, 1,
         expected("the end of the text", "a comment")},
        {"header in a trigger text", Entry::trigger, "qsl 1\n", syntax, 1, 1,
         expected("trigger", "keyword 'qsl'")},
        {"semicolon after the trigger", Entry::trigger,
         "trigger \"a\" {\n  events {\n  }\n  actions {\n  }\n};\n", syntax, 6, 2,
         expected("the end of the line", "';'")},
        {"empty trigger text", Entry::trigger, "\n\n", syntax, 3, 1,
         expected("trigger", "the end of the text")},
    };
    std::string notChain;
    // Each "not " takes 4 columns, so the k-th starts at 4k - 3 and the 200th at 797. A prefix
    // operator is refused at its own position, like the 200th minus sign at column 200, whereas
    // 200 opening parentheses are refused at the operand after them, column 201.
    for (int i = 0; i < 200; ++i) {
        notChain += "not ";
    }
    rows.push_back({"too many nots", Entry::expression, notChain + "x", E::too_deep, 1, 797, tooDeep});
    // Operator chains nest the tree, not the text; the tree's height is
    // bounded so that nothing that walks it can run out of stack.
    const std::string tooTall = "the expression is deeper than 1000 operators";
    // The 1000th operator is the one refused, at column 2 * 1000. A chain of 999 is accepted, so
    // the error appears while the chain is being read and points at the operator that would make
    // the tree too tall.
    rows.push_back(
        {"operator chain too long", Entry::expression, chain("+", 1000), E::too_deep, 1, 2000, tooTall});
    // "variable boolean b = " fills 21 columns, the first operand is at 22 and the first or at 24.
    // Each further step adds 5 columns, one operand and " or ", so the 1000th or is at 24 + 5 *
    // 999 = 5019.
    rows.push_back({"or chain too long", Entry::set, "qsl 1\nvariable boolean b = " + chain(" or ", 1000),
                    E::too_deep, 2, 24 + 5 * 999, tooTall});
    // The 999 operators alone would be accepted; the call around them adds the level that is too
    // much. The error is therefore placed at the call's name, column 1, and not at an operator.
    rows.push_back({"chain inside a call", Entry::expression, "min(" + chain("*", 999) + ", 2)", E::too_deep,
                    1, 1, tooTall});
    // The group holds 600 operators and is 1203 characters long: 1201 for the chain and 2 for the
    // parentheses. Subtraction groups to the left, so each " - 1" added after it raises the same
    // tree by one, and the parentheses do not restart the count.
    std::string leftTall = "(" + chain("-", 600) + ")";
    for (int i = 0; i < 500; ++i) {
        leftTall += " - 1";
    }
    // The first added minus is at column 1205 and the others follow 4 apart. Together with the 600
    // inside, the 400th is operator number 1000, so the error is at 1205 + 4 * 399 = 2801; the 100
    // after it are not reached.
    rows.push_back({"chain on a tall left operand", Entry::expression, leftTall, E::too_deep, 1,
                    1205 + 4 * 399, tooTall});
    return rows;
}

// Gives the error of the row's text, or a default Error if the text parses. No row expects an
// empty message, so a text that is wrongly accepted fails the comparison under its row's name, and
// the rows after it still run.
qsl::Error errorOf(const Row& row) {
    const qsl::Parser parser(qsl_test::table());
    switch (row.entry) {
        // The braces give each case its own result; without them a later case label would jump
        // past an initialized variable, which does not compile.
        case Entry::set: {
            auto result = parser.parseTriggerMap(row.text);
            // Index 0 holds the parsed node and index 1 the error. std::get for the error would
            // throw on a successful parse, so the index has to be looked at first.
            if (result.index() == 0) {
                return {};
            }
            return std::get<qsl::Error>(result);
        }
        case Entry::trigger: {
            auto result = parser.parseTrigger(row.text);
            if (result.index() == 0) {
                return {};
            }
            return std::get<qsl::Error>(result);
        }
        case Entry::expression: {
            auto result = parser.parseExpression(row.text);
            if (result.index() == 0) {
                return {};
            }
            return std::get<qsl::Error>(result);
        }
    }
    // Each enumerator returns inside the switch. This return covers the path after it, so that the
    // function ends with a value for an entry that matches no case.
    return {};
}

TEST(ParseErrors, EveryErrorHasItsKindMessageAndSpan) {
    // The table is a temporary, but the range-for keeps it alive until the loop ends, so row stays
    // valid throughout.
    for (const Row& row : rows()) {
        const qsl::Error error = errorOf(row);
        // EXPECT and not ASSERT, so one wrong row does not hide the others. The message is
        // compared whole: a change to any wording in the parser has to be made here too.
        EXPECT_EQ(error.message, row.message) << row.name;
        // Compared as int, so a failure prints two plain numbers.
        EXPECT_EQ(static_cast<int>(error.kind), static_cast<int>(row.kind)) << row.name;
        // The outer parentheses are needed: the macro would otherwise take the commas inside the
        // braces as separators of its arguments. The third member is expected to be 1 in each row,
        // however long the token is.
        EXPECT_EQ(error.span, (qsl::SourceSpan{row.line, row.column, 1}))
            << row.name << ": " << error.describe();
        // Holds for mistakes inside a trigger's blocks as well: an error that comes straight from
        // the parser has nothing set here, and its place is told by the span alone.
        EXPECT_FALSE(error.trigger) << row.name;
    }
}

// The other side of the limits: most texts here are one step inside a row that must fail, so the
// two tests together fix each border exactly. If a limit moves, both have to change.
TEST(ParseErrors, LimitsThatAreStillAccepted) {
    const qsl::Parser parser(qsl_test::table());
    EXPECT_EQ(parser.parseTriggerMap(nestedIfs(199)).index(), 0u);
    EXPECT_EQ(parser.parseExpression(std::string(199, '(') + "1" + std::string(199, ')')).index(), 0u);
    EXPECT_EQ(parser.parseExpression("2147483647").index(), 0u);
    // The digits alone do not fit, as 2147483648 is one above the largest value. The text passes
    // because a minus directly before the digits is read as part of the literal.
    EXPECT_EQ(parser.parseExpression("-2147483648").index(), 0u);
    // Parentheses lift the ban on chained comparisons: the inner comparison becomes an ordinary
    // operand of the outer one.
    EXPECT_EQ(parser.parseExpression("(a < b) == c").index(), 0u);
    // Blanks and tabs around an expression are skipped, whereas a line break on either side is an
    // error in the table above.
    EXPECT_EQ(parser.parseExpression(" \t1\t ").index(), 0u);

    // The tallest chain taken writes, reads back and compares like any other.
    auto tall = parser.parseExpression(chain("&+", 999));
    // ASSERT, because std::get<0> below would throw if the variant held an error. The streamed
    // std::get for the error is evaluated only when the check fails, which is when that
    // alternative is there to read.
    ASSERT_EQ(tall.index(), 0u) << std::get<qsl::Error>(tall).describe();
    // Writing, parsing and comparing each have to cope with a tree 999 operators tall. The second
    // parse also shows that the written form stays within the limit.
    const std::string text = qsl_test::canonical(std::get<0>(tall).node);
    auto again = parser.parseExpression(text);
    ASSERT_EQ(again.index(), 0u);
    EXPECT_TRUE(qsl::NodeComparator().compare(std::get<0>(tall).node, std::get<0>(again).node));
    // The height of a tree follows its taller side, not the sum: 500 operators on the left and one
    // more for the product make 501. Even the total, 500 + 498 + 1 = 999, stays below 1000.
    EXPECT_EQ(parser.parseExpression("(" + chain("+", 500) + ") * (" + chain("+", 498) + ")").index(), 0u);
}

TEST(ParseErrors, DescribeGivesLineColumnAndMessage) {
    auto result = qsl::Parser(qsl_test::table()).parseTriggerMap("qsl 1\nvariable int x = 1");
    // Stops the test if the text was accepted, since reading the error out of the variant would
    // then throw.
    ASSERT_EQ(result.index(), 1u);
    // The form is line, colon, column, colon, blank, message. Column 10 is where int starts, after
    // the 9 characters of "variable ".
    EXPECT_EQ(std::get<qsl::Error>(result).describe(), "2:10: unknown type 'int'");
}

}  // namespace
