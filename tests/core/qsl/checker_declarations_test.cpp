/*
 * Runs the checker over declarations and trigger contents and compares the errors it returns with
 * exact expectations: kind, position, length, message and, inside triggers, the trigger's
 * position. The table-driven test feeds whole texts through the shared helpers, while the tests
 * after it either parse a text and check the resulting set themselves or build the set in code.
 * Expected lines, columns and lengths are counted by hand from the string literals, so changing a
 * text, even by a space or a comment line, means recounting them.
 */
#include <gtest/gtest.h>

#include "checker_test_support.h"

namespace {

using qsl::ErrorKind;
using qsl_test::ExpectedError;

// One row of the table: a complete source text and the errors that checking it must give. A row
// with no errors states that the text is accepted.
struct DeclarationCase {
    // Used only as trace output when a row fails, so it need not be unique; two rows share
    // "initial value that is not constant".
    const char* name;
    // An owning string rather than a pointer, because a row may hold text that is put together at
    // run time by withActions.
    std::string text;
    // The numbers are line, column and length, the first two counted from 1: `category ""` on the
    // second line is 2, 1, 11, as 8 + 1 + 2 characters make 11. A last number, where given, is the
    // trigger's position counted from 0; errors outside triggers leave it out.
    std::vector<ExpectedError> errors;
};

const DeclarationCase declarationCases[] = {
    {"empty set", "qsl 1\n", {}},
    {"comments everywhere",
     "qsl 1\n// a\ncategory \"A\"\n// b\nvariable integer x = 0\n// c\ninitial "
     "DepositAmount[object_type(\"Oil\")] = 5\n// d\ntrigger \"t\" category \"A\" {\n  // e\n  events {\n    "
     "// "
     "f\n    map.init()\n  }\n  conditions {\n    // g\n    x == 0\n  }\n  actions {\n    // h\n    set x = "
     "1\n  "
     "}\n}\n// i\n",
     {}},
    {"category without a name",
     "qsl 1\ncategory \"\"\n",
     {{ErrorKind::invalid_name, 2, 1, 11, "a category needs a name"}}},
    {"three categories of one name",
     "qsl 1\ncategory \"A\"\ncategory \"A\"\ncategory \"a\"\ncategory \"A\"\n",
     {{ErrorKind::duplicate_name, 3, 1, 12, "category 'A' is given twice"},
      {ErrorKind::duplicate_name, 5, 1, 12, "category 'A' is given twice"}}},
    {"variable given twice",
     "qsl 1\nvariable integer x = 0\nvariable boolean X = false\nvariable player x = player(1)\n",
     {{ErrorKind::duplicate_name, 4, 1, 29, "variable 'x' is given twice"}}},
    {"variable named like the predefined variable, twice",
     "qsl 1\nvariable integer DepositAmount = 0\nvariable integer DepositAmount = 1\n",
     {{ErrorKind::duplicate_name, 2, 1, 34, "'DepositAmount' is the name of a predefined variable"},
      {ErrorKind::duplicate_name, 3, 1, 34, "variable 'DepositAmount' is given twice"}}},
    {"variable of an unsupported type, with a wrong value",
     "qsl 1\nvariable object o = 1 / 0\nvariable text t = \"a\"\n",
     {{ErrorKind::unsupported_type, 2, 1, 25, "variables cannot be of type object in format version 1"},
      {ErrorKind::unsupported_type, 3, 1, 21, "variables cannot be of type text in format version 1"}}},
    {"initial value of the wrong type",
     "qsl 1\nvariable integer x = true\nvariable player p = 1\n",
     {{ErrorKind::type_mismatch, 2, 22, 4, "the initial value of 'x' must be integer, not boolean"},
      {ErrorKind::type_mismatch, 3, 21, 1, "the initial value of 'p' must be player, not integer"}}},
    {"initial value that is not constant",
     "qsl 1\nvariable integer x = 1\nvariable integer y = x + 1\n",
     {{ErrorKind::not_constant, 3, 22, 5, "the initial value of 'y' must be a constant"}}},
    {"folded and constant initial values",
     "qsl 1\nvariable integer k = min(2, 3)\nvariable player p = player(clamp(9, 1, 8))\nvariable boolean b "
     "= not "
     "(1 < 2)\n",
     {}},
    {"initial value naming an unknown variable is reported once",
     "qsl 1\nvariable integer v = x\n",
     {{ErrorKind::unknown_variable, 2, 22, 1, "no variable 'x'"}}},
    {"initial value for no predefined variable",
     "qsl 1\ninitial Nope[1] = 1 / 0\n",
     {{ErrorKind::unknown_variable, 2, 1, 23, "'Nope' is not a predefined variable"}}},
    {"initial value lines with equal and different keys",
     "qsl 1\ninitial DepositAmount[object_type(\"A\")] = 1\ninitial DepositAmount[object_type(\"B\")] = "
     "1\ninitial DepositAmount[object_type(\"A\")] = 2\n",
     {{ErrorKind::duplicate_name, 4, 1, 43,
       "the initial value of 'DepositAmount' with these keys is given twice"}}},
    {"initial value given twice is still checked",
     "qsl 1\ninitial DepositAmount[object_type(\"A\")] = 1\ninitial DepositAmount[object_type(\"A\")] = "
     "100001\n",
     {{ErrorKind::duplicate_name, 3, 1, 48,
       "the initial value of 'DepositAmount' with these keys is given twice"},
      {ErrorKind::out_of_range, 3, 43, 6, "'DepositAmount' takes 0..100000, not 100001"}}},
    {"initial value that is not constant",
     "qsl 1\ninitial DepositAmount[object_type(\"A\")] = DepositAmount[object_type(\"B\")]\n",
     {{ErrorKind::not_constant, 2, 43, 31, "an initial value must be a constant"}}},
    {"initial value of the wrong type says so only once",
     "qsl 1\ninitial DepositAmount[object_type(\"A\")] = DepositAmount[object_type(\"B\")] == 1\n",
     {{ErrorKind::type_mismatch, 2, 43, 36, "'DepositAmount' is integer; the value is boolean"}}},
    {"initial value with two keys checks no key",
     "qsl 1\ninitial DepositAmount[object_type(\"A\"), x] = 1\n",
     {{ErrorKind::wrong_keys, 2, 1, 46, "'DepositAmount' takes 1 key(s), not 2"}}},
    {"initial value keys must be of the key type; a quoted label is a constant",
     "qsl 1\nvariable integer n = 0\ninitial DepositAmount[object_type(label(\"A\"))] = 1\ninitial "
     "DepositAmount[n] = "
     "1\n",
     {{ErrorKind::not_constant, 3, 35, 10, "a name must be written in quotes"},
      {ErrorKind::wrong_keys, 4, 23, 1, "key 1 of 'DepositAmount' must be object_type, not integer"}}},
    {"a key whose call went wrong is no constant",
     "qsl 1\ninitial DepositAmount[object_type(1)] = 1\n",
     {{ErrorKind::type_mismatch, 2, 35, 1, "argument 1 of 'object_type' must be text, not integer"},
      {ErrorKind::not_constant, 2, 23, 14, "the keys of an initial value must be constants"}}},
    {"initial value does not reach user variables",
     "qsl 1\nvariable integer n = 0\ninitial n = 1\n",
     {{ErrorKind::unknown_variable, 3, 1, 13, "'n' is not a predefined variable"}}},
    {"trigger without a name, twice",
     "qsl 1\ntrigger \"\" {\n  events {\n  }\n  actions {\n  }\n}\ntrigger \"\" {\n  events {\n  }\n  "
     "actions {\n  "
     "}\n}\n",
     {{ErrorKind::invalid_name, 2, 1, 7, "a trigger needs a name", 0},
      {ErrorKind::invalid_name, 8, 1, 7, "a trigger needs a name", 1}}},
    {"trigger given twice, names differing in case are apart",
     "qsl 1\ntrigger \"T\" {\n  events {\n  }\n  actions {\n  }\n}\ntrigger \"t\" {\n  events {\n  }\n  "
     "actions {\n  "
     "}\n}\n// between\ntrigger \"T\" {\n  events {\n  }\n  actions {\n    map.init()\n  }\n}\n",
     {{ErrorKind::duplicate_name, 15, 1, 7, "trigger 'T' is given twice", 3},
      {ErrorKind::wrong_function_kind, 19, 5, 10, "'map.init' is an event, not an action", 3}}},
    {"trigger in an undeclared category",
     "qsl 1\ncategory \"Oil\"\ntrigger \"a\" category \"oil\" {\n  events {\n  }\n  actions {\n  "
     "}\n}\ntrigger "
     "\"b\" category \"Oil\" {\n  events {\n  }\n  actions {\n  }\n}\ntrigger \"c\" {\n  events {\n  }\n  "
     "actions "
     "{\n  }\n}\n",
     {{ErrorKind::unknown_category, 3, 1, 7, "no category 'oil'", 0}}},
    {"conditions must be boolean",
     "qsl 1\nvariable player p = player(1)\ntrigger \"t\" {\n  events {\n  }\n  conditions {\n    1 + 2\n    "
     "p\n    "
     "nope\n    true\n  }\n  actions {\n  }\n}\n",
     {{ErrorKind::type_mismatch, 7, 5, 5, "a condition must be boolean, not integer", 0},
      {ErrorKind::type_mismatch, 8, 5, 1, "a condition must be boolean, not player", 0},
      {ErrorKind::unknown_variable, 9, 5, 4, "no variable 'nope'", 0}}},
    {"if conditions must be boolean, both blocks are checked",
     qsl_test::withActions("if 1 {\n  if nope {\n  }\n} else {\n  oil.hide_income(1)\n}"),
     {{ErrorKind::type_mismatch, 10, 8, 1, "an if condition must be boolean, not integer", 0},
      {ErrorKind::unknown_variable, 11, 10, 4, "no variable 'nope'", 0},
      {ErrorKind::type_mismatch, 14, 23, 1,
       "argument 1 of 'oil.hide_income' must be object_type, not integer", 0}}},
    {"functions of the wrong kind on statement lines, arguments unchecked",
     "qsl 1\ntrigger \"t\" {\n  events {\n    oil.hide_income(1, 2)\n    area(\"a\")\n  }\n  actions {\n    "
     "map.init()\n    time.every(0)\n    min(1)\n  }\n}\n",
     {{ErrorKind::wrong_function_kind, 4, 5, 21, "'oil.hide_income' is an action, not an event", 0},
      {ErrorKind::wrong_function_kind, 5, 5, 9, "'area' is a value, not an event", 0},
      {ErrorKind::wrong_function_kind, 8, 5, 10, "'map.init' is an event, not an action", 0},
      {ErrorKind::wrong_function_kind, 9, 5, 13, "'time.every' is an event, not an action", 0},
      {ErrorKind::wrong_function_kind, 10, 5, 6, "'min' is a value, not an action", 0}}},
    {"event arguments are checked",
     "qsl 1\ntrigger \"t\" {\n  events {\n    time.every(0)\n    map.init(1)\n  }\n  actions {\n  }\n}\n",
     {{ErrorKind::out_of_range, 4, 16, 1, "argument 1 of 'time.every' takes 1..71582788, not 0", 0},
      {ErrorKind::argument_count, 5, 5, 11, "'map.init' takes 0 argument(s), not 1", 0}}},
};

// Walks the whole table in one test, so a new row needs no new test function.
TEST(CheckerDeclarations, EachCaseGivesItsErrors) {
    // By reference, since a row owns a string and a vector that would otherwise be copied on every
    // pass.
    for (const DeclarationCase& row : declarationCases) {
        // Adds the row's name to failures reported from inside the helper, which would otherwise
        // not tell which row was running. The trace ends with the loop body, so names do not pile
        // up.
        SCOPED_TRACE(row.name);
        qsl_test::expectErrors(qsl_test::checkText(row.text), row.errors);
    }
}

// A comment entry before a trigger counts in the positions.
TEST(CheckerDeclarations, TriggerPositionsCountCommentEntries) {
    const std::string text =
        "qsl 1\ntrigger \"a\" {\n  events {\n  }\n  actions {\n  }\n}\ntrigger \"b\" {\n  events {\n  }\n  "
        "actions "
        "{\n    map.init()\n  }\n}\n// note\ntrigger \"c\" {\n  events {\n  }\n  actions {\n    map.init()\n "
        " }\n}\n";
    // Parsed here instead of going through checkText, because the test also looks at the number of
    // entries.
    const auto set = qsl_test::parseMap(text);
    // Four entries for three triggers shows that the parser kept the note as an entry of its own.
    // The assertion is fatal, so the positions below are not compared if this premise fails.
    ASSERT_EQ(set.node.triggers.size(), 4U);
    // The error in "b" has position 1, with no comment before it, and the one in "c" has 3.
    // Counting triggers alone would give 2 for "c".
    qsl_test::expectErrors(
        qsl::Checker().check(set.node),
        {{ErrorKind::wrong_function_kind, 12, 5, 10, "'map.init' is an event, not an action", 1},
         {ErrorKind::wrong_function_kind, 20, 5, 10, "'map.init' is an event, not an action", 3}});
}

// The parser refuses such names, but a set built in code can hold them.
TEST(CheckerDeclarations, VariableNamesThatAreNoNames) {
    qsl::TriggerMap set;
    // Covers an empty name, a leading digit, a word made of letters that is still refused, a
    // character from outside the allowed set, and bytes beyond ASCII. The `t` is no hex digit, so
    // it ends the escape before it and the literal needs no splitting.
    const char* names[] = {"", "1x", "and", "a-b", "\xC3\xA9t\xC3\xA9"};
    // Gives every variable a line of its own, so that an error can be traced back to one name.
    uint32_t line = 1;
    for (const char* name : names) {
        // The span is made up: its length stays 5 whatever the name's length, and the checker is
        // expected to hand it back as it is. The integer literal matches the declared type, so the
        // name is the one thing left to report.
        set.variables.emplace_back(qsl::Spanned<qsl::Variable>{
            {line++, 1, 5}, qsl::Variable{name, qsl::ValueType::integer, {{}, qsl::integerLiteral(0)}}});
    }
    set.variables.emplace_back(qsl::Spanned<qsl::Variable>{
        {line, 1, 5}, qsl::Variable{"_ok9", qsl::ValueType::integer, {{}, qsl::integerLiteral(0)}}});
    qsl_test::expectErrors(
        qsl::Checker().check(set),
        {{ErrorKind::invalid_name, 1, 1, 5, "'' cannot be a variable's name"},
         {ErrorKind::invalid_name, 2, 1, 5, "'1x' cannot be a variable's name"},
         {ErrorKind::invalid_name, 3, 1, 5, "'and' cannot be a variable's name"},
         {ErrorKind::invalid_name, 4, 1, 5, "'a-b' cannot be a variable's name"},
         {ErrorKind::invalid_name, 5, 1, 5, "'\xC3\xA9t\xC3\xA9' cannot be a variable's name"}});
}

// Checking must only read the set, so that a caller can still print or save it afterwards, even
// when errors were found.
TEST(CheckerDeclarations, CheckingLeavesTheSetUnchanged) {
    // A text with mistakes makes the comparison cover the paths that report errors. A checker that
    // stored a folded value or dropped a bad statement would change the canonical text.
    const std::string text =
        qsl_test::withActions("set DepositAmount[object_type(\"\")] = 1 / 0\nmap.init()");
    const auto set = qsl_test::parseMap(text);
    // Has to be taken before the check, or both sides of the comparison would show the state after
    // it.
    const std::string before = qsl_test::canonical(set.node);
    // Only the count matters here. It proves that the check got as far as finding the mistakes, so
    // the equality below is not met by a check that did nothing.
    EXPECT_EQ(qsl::Checker().check(set.node).size(), 3U);
    EXPECT_EQ(qsl_test::canonical(set.node), before);
}

}  // namespace

namespace {

// Only the values that every event of the trigger gives are usable; a
// trigger without events gives none.
TEST(CheckerDeclarations, EventValuesOfAllEvents) {
    const std::string text =
        "qsl 1\ntrigger \"both\" {\n  events {\n    object.did_die()\n    // between\n    "
        "object.did_take_damage()\n  "
        "}\n  conditions {\n    object.is_structure(event.object())\n    "
        "object.is_structure(event.killer())\n    "
        "object.is_structure(event.attacker())\n  }\n  actions {\n  }\n}\ntrigger \"none\" {\n  events {\n  "
        "}\n  "
        "conditions {\n    object.is_structure(event.object())\n  }\n  actions {\n  }\n}\n";
    qsl_test::expectErrors(
        qsl_test::checkText(text),
        {{ErrorKind::missing_event_value, 10, 25, 14,
          "'event.killer' needs an event that gives it; not every event of this trigger does", 0},
         {ErrorKind::missing_event_value, 11, 25, 16,
          "'event.attacker' needs an event that gives it; not every event of this trigger does", 0},
         {ErrorKind::missing_event_value, 20, 25, 14,
          "'event.object' needs an event that gives it; not every event of this trigger does", 1}});
}

// Outside triggers no event value exists.
TEST(CheckerDeclarations, NoEventValuesOutsideTriggers) {
    // The event value sits inside a call, so the checker has to go down into the arguments of an
    // initial value to find it.
    const std::string text = "qsl 1\nvariable player owner = object.controlling_player(event.object())\n";
    // Two errors with different spans: the inner one covers `event.object()` at column 51, the
    // outer one the whole initial value from column 25, 26 + 14 + 1 = 41 characters long. Unlike
    // an unknown variable in the table above, a missing event value does not suppress the error
    // about the constant. Neither has a trigger position.
    qsl_test::expectErrors(
        qsl_test::checkText(text),
        {{ErrorKind::missing_event_value, 2, 51, 14,
          "'event.object' needs an event that gives it; not every event of this trigger does"},
         {ErrorKind::not_constant, 2, 25, 41, "the initial value of 'owner' must be a constant"}});
}

}  // namespace
