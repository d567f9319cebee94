/*
 * Checks what the qsl checker reports about expressions, calls and writes, and what constant
 * expressions fold to. Rows of text go through the parser and the checker, and the errors that
 * come back are compared with the expected kind, position, length, message and trigger. Folding
 * rows do without a surrounding text and give one parsed expression to a fresh CheckPass, whose
 * run() then hands over the errors. Arithmetic rows go one level lower, to Arithmetic::apply with
 * plain numbers. Tests about a single game or a read-only variable use a small catalogue defined
 * here, which the parser and the checker must share.
 */
#include <gtest/gtest.h>

#include "checker_test_support.h"

namespace {

using qsl::ErrorKind;
using qsl_test::ExpectedError;
using qsl_test::withActions;
using qsl_test::withCondition;

// One whole trigger map and the errors it must give. The messages rely on the types of the user
// variables in these texts: n is integer, b is boolean and p is player.
struct ExpressionCase {
    const char* name;
    std::string text;
    // Kind, line, column, length, message and trigger index. In set nope = 1 / 0 the whole action
    // starts at column 5 and is 16 long, while its value starts 11 characters later, at column 16.
    // An empty list means that the text must check without errors. An unknown variable has no type
    // and causes no further errors, so (nope + 1) * 2 == b expects one; n[1] == true expects two,
    // because n stays an integer despite its wrong keys.
    std::vector<ExpectedError> errors;
};

// Conditions and action lines start at line 10, column 5; the event is on
// line 7; every error is inside trigger 0.
const ExpressionCase expressionCases[] = {
    // References.
    {"unknown variable read",
     withCondition("nope"),
     {{ErrorKind::unknown_variable, 10, 5, 4, "no variable 'nope'", 0}}},
    {"unknown variable written, value still checked",
     withActions("set nope = 1 / 0"),
     {{ErrorKind::unknown_variable, 10, 5, 16, "no variable 'nope'", 0},
      {ErrorKind::division_by_zero, 10, 16, 5, "division by zero in 1 / 0", 0}}},
    {"keys on a user variable, still typed",
     withCondition("n[1] == true"),
     {{ErrorKind::wrong_keys, 10, 5, 4, "'n' has no keys (arrays are not in format version 1)", 0},
      {ErrorKind::type_mismatch, 10, 5, 12,
       "'==' needs two values of one type (not text), not integer and boolean", 0}}},
    {"keys on a written user variable",
     withActions("set n[1] = true"),
     {{ErrorKind::wrong_keys, 10, 5, 15, "'n' has no keys (arrays are not in format version 1)", 0},
      {ErrorKind::type_mismatch, 10, 16, 4, "'n' is integer; the value is boolean", 0}}},
    {"predefined variable without its key, still typed",
     withCondition("DepositAmount == 1"),
     {{ErrorKind::wrong_keys, 10, 5, 13, "'DepositAmount' takes 1 key(s), not 0", 0}}},
    {"predefined variable key of the wrong type",
     withCondition("DepositAmount[1] > -DepositAmount[b]"),
     {{ErrorKind::wrong_keys, 10, 19, 1, "key 1 of 'DepositAmount' must be object_type, not integer", 0},
      {ErrorKind::wrong_keys, 10, 39, 1, "key 1 of 'DepositAmount' must be object_type, not boolean", 0}}},
    {"keys read in a trigger need not be constant",
     withCondition("DepositAmount[object_type(\"A\")] == DepositAmount[object_type(\"\") ] + n"),
     {{ErrorKind::every_type_not_allowed, 10, 54, 15,
       "object_type(\"\") (every type) is allowed only where a parameter takes every type", 0}}},
    // Calls as values.
    {"event and action used as values",
     withCondition("map.init() or oil.hide_income(object_type(\"\"))"),
     {{ErrorKind::wrong_function_kind, 10, 5, 10, "'map.init' is an event, not a value", 0},
      {ErrorKind::wrong_function_kind, 10, 19, 32, "'oil.hide_income' is an action, not a value", 0}}},
    {"event value that the event does not give",
     withCondition("object.is_structure(event.object())", "time.every(5)"),
     {{ErrorKind::missing_event_value, 10, 25, 14,
       "'event.object' needs an event that gives it; not every event of this trigger does", 0}}},
    {"event value given by the event",
     withCondition("object.is_structure(event.killer()) and event.kill_scored()", "object.did_die()"),
     {}},
    {"every type as an operand and as a key",
     withCondition("object_type(\"\") == object_type(\"A\")"),
     {{ErrorKind::every_type_not_allowed, 10, 5, 15,
       "object_type(\"\") (every type) is allowed only where a parameter takes every type", 0}}},
    {"every type where the parameter takes it",
     withActions(
         "oil.set_income(object_type(\"\"), 5)\noil.show_income(object_type(\"\"), label(\"MAP:x\"))"),
     {}},
    {"every type written as a key",
     withActions("set DepositAmount[object_type(\"\")] = 1"),
     {{ErrorKind::every_type_not_allowed, 10, 23, 15,
       "object_type(\"\") (every type) is allowed only where a parameter takes every type", 0}}},
    // Operators.
    {"negation of a boolean",
     withCondition("-b"),
     {{ErrorKind::type_mismatch, 10, 5, 2, "'-' needs integer, not boolean", 0}}},
    {"not of an integer",
     withCondition("not n"),
     {{ErrorKind::type_mismatch, 10, 5, 5, "'not' needs boolean, not integer", 0}}},
    {"arithmetic on a boolean",
     withCondition("n + b == 1"),
     {{ErrorKind::type_mismatch, 10, 5, 5, "'+' needs integers, not integer and boolean", 0}}},
    {"ordering of players",
     withCondition("p &* 2 < 1 or p >= p"),
     {{ErrorKind::type_mismatch, 10, 5, 6, "'&*' needs integers, not player and integer", 0},
      {ErrorKind::type_mismatch, 10, 19, 6, "'>=' needs integers, not player and player", 0}}},
    {"logic on an integer",
     withCondition("b and n"),
     {{ErrorKind::type_mismatch, 10, 5, 7, "'and' needs booleans, not boolean and integer", 0}}},
    {"comparing a boolean with an integer",
     withCondition("true == 1"),
     {{ErrorKind::type_mismatch, 10, 5, 9,
       "'==' needs two values of one type (not text), not boolean and integer", 0}}},
    {"comparing two texts",
     withCondition("\"a\" != \"a\""),
     {{ErrorKind::type_mismatch, 10, 5, 10, "'!=' needs two values of one type (not text), not text and text",
       0}}},
    {"comparing players and objects",
     withCondition("p == player(2) and event.object() == event.object()", "object.did_die()"),
     {}},
    {"an error inside an operand is not reported again",
     withCondition("(nope + 1) * 2 == b"),
     {{ErrorKind::unknown_variable, 10, 6, 4, "no variable 'nope'", 0}}},
    // Constant folding.
    {"sum that overflows",
     withCondition("2147483647 + 1 == n"),
     {{ErrorKind::overflow, 10, 5, 14, "integer overflow in 2147483647 + 1", 0}}},
    {"wrapping sum", withCondition("2147483647 &+ 1 == n"), {}},
    {"difference and product that overflow",
     withCondition("-2147483647 - 2 == n * 2 or 65536 * 32768 == n"),
     {{ErrorKind::overflow, 10, 5, 15, "integer overflow in -2147483647 - 2", 0},
      {ErrorKind::overflow, 10, 33, 13, "integer overflow in 65536 * 32768", 0}}},
    {"quotient and remainder of the lowest number by -1",
     withCondition("-2147483648 / -1 == -2147483648 % -1"),
     {{ErrorKind::overflow, 10, 5, 16, "integer overflow in -2147483648 / -1", 0},
      {ErrorKind::overflow, 10, 25, 16, "integer overflow in -2147483648 % -1", 0}}},
    {"negating the folded lowest number",
     withCondition("n == -(-2147483647 - 1)"),
     {{ErrorKind::overflow, 10, 10, 18, "integer overflow in -(-2147483647 - 1)", 0}}},
    {"the lowest number itself is exact", withCondition("n == -2147483647 - 1"), {}},
    {"division of a variable by zero",
     withCondition("n / 0 == 1 or n % (1 - 1) == 1"),
     {{ErrorKind::division_by_zero, 10, 5, 5, "division by zero in n / 0", 0},
      {ErrorKind::division_by_zero, 10, 19, 11, "division by zero in n % (1 - 1)", 0}}},
    {"division by a variable", withCondition("1 / n == 1 % n"), {}},
    {"overflow inside a call argument",
     withCondition("min(2147483647 * 2, 1) == 1"),
     {{ErrorKind::overflow, 10, 9, 14, "integer overflow in 2147483647 * 2", 0}}},
    // Arguments.
    {"wrong argument count",
     withCondition("min(1) == max(1, 2, 3)"),
     {{ErrorKind::argument_count, 10, 5, 6, "'min' takes 2 argument(s), not 1", 0},
      {ErrorKind::argument_count, 10, 15, 12, "'max' takes 2 argument(s), not 3", 0}}},
    {"argument of the wrong type",
     withCondition("object.is_structure(1)"),
     {{ErrorKind::type_mismatch, 10, 25, 1, "argument 1 of 'object.is_structure' must be object, not integer",
       0}}},
    {"several argument errors in one call",
     withActions("trigger.enable(1, 2)"),
     {{ErrorKind::type_mismatch, 10, 20, 1, "argument 1 of 'trigger.enable' must be trigger, not integer", 0},
      {ErrorKind::type_mismatch, 10, 23, 1, "argument 2 of 'trigger.enable' must be boolean, not integer",
       0}}},
    {"argument that must be constant",
     withActions("", "time.every(n)"),
     {{ErrorKind::not_constant, 7, 16, 1, "argument 1 of 'time.every' must be a constant", 0}}},
    {"arguments outside their range",
     withActions("oil.set_income(object_type(\"A\"), 100001)", "time.every(71582789)"),
     {{ErrorKind::out_of_range, 7, 16, 8, "argument 1 of 'time.every' takes 1..71582788, not 71582789", 0},
      {ErrorKind::out_of_range, 10, 38, 6, "argument 2 of 'oil.set_income' takes 0..100000, not 100001", 0}}},
    {"range of a folded argument",
     withCondition("p == player(clamp(n, 1, 8)) or p == start_player(min(0, 5))"),
     {{ErrorKind::out_of_range, 10, 54, 9, "argument 1 of 'start_player' takes 1..8, not 0", 0}}},
    {"range bounds are inclusive",
     withActions("oil.set_income(object_type(\"A\"), 0)\noil.set_income(object_type(\"A\"), 100000)",
                 "time.every(1)"),
     {}},
    {"negative numbers in range messages",
     withCondition("p == player(-3)"),
     {{ErrorKind::out_of_range, 10, 17, 2, "argument 1 of 'player' takes 1..8, not -3", 0}}},
    {"a name not written in quotes",
     withCondition("area.contains(area(label(\"x\")), event.object())", "object.did_die()"),
     {{ErrorKind::not_constant, 10, 24, 10, "a name must be written in quotes", 0}}},
    // Writes.
    {"write of the wrong type",
     withActions("set DepositAmount[object_type(\"A\")] = true\nset n = b\nset p = 1"),
     {{ErrorKind::type_mismatch, 10, 43, 4, "'DepositAmount' is integer; the value is boolean", 0},
      {ErrorKind::type_mismatch, 11, 13, 1, "'n' is integer; the value is boolean", 0},
      {ErrorKind::type_mismatch, 12, 13, 1, "'p' is player; the value is integer", 0}}},
    {"write outside the range",
     withActions("set DepositAmount[object_type(\"A\")] = 100001\nset DepositAmount[object_type(\"A\")] = 0 "
                 "- 1\nset n = "
                 "100001"),
     {{ErrorKind::out_of_range, 10, 43, 6, "'DepositAmount' takes 0..100000, not 100001", 0},
      {ErrorKind::out_of_range, 11, 43, 5, "'DepositAmount' takes 0..100000, not -1", 0}}},
    {"write of a run-time value is not range checked",
     withActions("set DepositAmount[object_type(\"A\")] = n * 1000"),
     {}},
};

TEST(CheckerExpressions, EachCaseGivesItsErrors) {
    for (const ExpressionCase& row : expressionCases) {
        // The trace lasts for one round of the loop, so a failure names just its own row.
        SCOPED_TRACE(row.name);
        qsl_test::expectErrors(qsl_test::checkText(row.text), row.errors);
    }
}

// A catalogue with what the built-in one lacks: entries of one game only and
// a read-only predefined variable with an integer key and a range.
constexpr qsl::ParameterEntry noParameters[] = {{.name = "x"}};
// Entries without a games field exist in game 0 and in game 1: the tests below expect no error for
// map.init in either. The array behind takes.one holds one entry, so that action takes one
// argument.
constexpr qsl::FunctionEntry testFunctions[] = {
    {.name = "map.init", .kind = qsl::FunctionKind::event},
    {.name = "zh.only", .kind = qsl::FunctionKind::action, .games = qsl::GameBits::zeroHour},
    {.name = "generals.only",
     .kind = qsl::FunctionKind::value,
     .resultType = qsl::ValueType::boolean,
     .games = qsl::GameBits::generals},
    {.name = "takes.one", .kind = qsl::FunctionKind::action, .parameters = std::span(noParameters, 1)},
};
constexpr qsl::ValueType integerKey[] = {qsl::ValueType::integer};
// Score needs one integer key and cannot be written, but its range 0..10 is still checked when a
// text tries to give it a value. ZhSecret has no keys, so it is used without brackets, and it can
// be written, though only in game 0.
constexpr qsl::PredefinedVariableEntry testVariables[] = {
    {.name = "Score", .keyTypes = integerKey, .minimum = 0, .maximum = 10, .hasRange = 1, .writable = 0},
    {.name = "ZhSecret", .writable = 1, .games = qsl::GameBits::zeroHour},
};
constexpr qsl::FunctionTable testTable{testFunctions, testVariables};

// Parses and checks a text against testTable instead of the built-in catalogue. The two games are
// 0 and 1; a higher number such as 200 matches no entry. The list is also empty after a failed
// parse, which is recorded as a test failure first.
std::vector<qsl::Error> checkWithTestTable(std::string_view text, uint8_t game) {
    auto parsed = qsl::Parser(testTable).parseTriggerMap(text);
    // Index 0 holds the parsed map and index 1 the parse error. ADD_FAILURE is used because the
    // fatal gtest macros need a function that returns void. Without it, a text that does not parse
    // would look like one that checks without errors.
    if (parsed.index() != 0) {
        ADD_FAILURE() << std::get<1>(parsed).describe();
        return {};
    }
    qsl::CheckOptions options;
    options.game = game;
    // This has to be the table the parser was given, or the two would disagree about which
    // functions and variables exist.
    options.functions = &testTable;
    return qsl::Checker().check(std::get<0>(parsed).node, options);
}

TEST(CheckerExpressions, FunctionsAndVariablesOfOneGame) {
    const std::string text =
        "qsl 1\ntrigger \"t\" {\n  events {\n    map.init()\n  }\n  conditions {\n    generals.only() or "
        "ZhSecret == "
        "1\n  }\n  actions {\n    zh.only()\n    set ZhSecret = 2\n  }\n}\n";
    SCOPED_TRACE("Zero Hour");
    // The refused call is reported once; the "or" around it adds no error of its own.
    qsl_test::expectErrors(checkWithTestTable(text, 0), {{ErrorKind::not_in_this_game, 7, 5, 15,
                                                          "'generals.only' does not exist in this game", 0}});
    // Traces last until the end of the test body and pile up here, so the one entered last tells
    // which game failed.
    SCOPED_TRACE("Generals");
    // The read and the write of ZhSecret are separate errors. The read covers the 8 characters of
    // the name, the write the 16 characters of the whole set action.
    qsl_test::expectErrors(
        checkWithTestTable(text, 1),
        {{ErrorKind::not_in_this_game, 7, 24, 8, "'ZhSecret' does not exist in this game", 0},
         {ErrorKind::not_in_this_game, 10, 5, 9, "'zh.only' does not exist in this game", 0},
         {ErrorKind::not_in_this_game, 11, 5, 16, "'ZhSecret' does not exist in this game", 0}});
    SCOPED_TRACE("a game past the last has nothing");
    // All five uses fail, map.init included, because even an entry that exists in both games does
    // not match game 200.
    EXPECT_EQ(checkWithTestTable(text, 200).size(), 5U);
}

TEST(CheckerExpressions, ReadOnlyVariablesAndConstantKeys) {
    const std::string text =
        "qsl 1\nvariable integer k = 1\ninitial Score[1] = 11\ninitial Score[k] = 1\ninitial Score[1 + 1] = "
        "k\ntrigger \"t\" {\n  events {\n    map.init()\n  }\n  actions {\n    set Score[k] = 5\n    "
        "takes.one(Score[k] "
        "&- 1)\n  }\n}\n";
    qsl_test::expectErrors(
        checkWithTestTable(text, 0),
        {{ErrorKind::read_only, 3, 1, 21, "'Score' is read-only"},
         {ErrorKind::out_of_range, 3, 20, 2, "'Score' takes 0..10, not 11"},
         {ErrorKind::not_constant, 4, 15, 1, "the keys of an initial value must be constants"},
         {ErrorKind::read_only, 4, 1, 20, "'Score' is read-only"},
         {ErrorKind::read_only, 5, 1, 24, "'Score' is read-only"},
         {ErrorKind::not_constant, 5, 24, 1, "an initial value must be a constant"},
         {ErrorKind::read_only, 11, 5, 16, "'Score' is read-only", 0}});
}

// Folded results, read straight from the pass.
struct FoldCase {
    const char* expression;
    // Empty when no type can be given, as for nope + 1 or -true. 7 / 0 is still an integer
    // although it does not fold, and a call of min with a wrong argument keeps the result type of
    // min.
    std::optional<qsl::ValueType> type;
    // With known, the checker has worked out the value. With constant, the value is fixed but not
    // worked out, as for player(1) or player(1) == player(2). Run-time values and expressions with
    // an error have none.
    qsl::Constness constness;
    // Compared only when constness is known; the other rows carry 0. Booleans fold to 1 or 0, so 1
    // <= 1 or false gives 1.
    int32_t value;
    std::string_view message;  // the one error, or empty
};

// In clamp(2, 5, 1) the bounds are the wrong way round and the upper one wins: 2 is raised to 5,
// then cut to 1. min(max(1, 9), clamp(100, 0, 7) * 2) compares 9 with 14 and gives 9. 65536 &*
// 65536 is 2 to the power of 32, which wraps to 0. Division drops the fraction, so -7 / 2 is -3.
// "false and ..." with a run-time right side stays unfolded, although the left side alone would
// decide it.
const FoldCase foldCases[] = {
    {"2147483647 &+ 1", qsl::ValueType::integer, qsl::Constness::known, -2147483647 - 1, ""},
    {"-2147483648 &- 1", qsl::ValueType::integer, qsl::Constness::known, 2147483647, ""},
    {"65536 &* 65536", qsl::ValueType::integer, qsl::Constness::known, 0, ""},
    {"-3 &* 5", qsl::ValueType::integer, qsl::Constness::known, -15, ""},
    {"2147483647 + 1", qsl::ValueType::integer, qsl::Constness::none, 0,
     "integer overflow in 2147483647 + 1"},
    {"-2147483647 - 1", qsl::ValueType::integer, qsl::Constness::known, -2147483647 - 1, ""},
    {"-(-2147483647 - 1)", qsl::ValueType::integer, qsl::Constness::none, 0,
     "integer overflow in -(-2147483647 - 1)"},
    {"-2147483648 / -1", qsl::ValueType::integer, qsl::Constness::none, 0,
     "integer overflow in -2147483648 / -1"},
    {"-2147483648 % -1", qsl::ValueType::integer, qsl::Constness::none, 0,
     "integer overflow in -2147483648 % -1"},
    {"7 % -2", qsl::ValueType::integer, qsl::Constness::known, 1, ""},
    {"-7 % 2", qsl::ValueType::integer, qsl::Constness::known, -1, ""},
    {"-7 / 2", qsl::ValueType::integer, qsl::Constness::known, -3, ""},
    {"7 / 0", qsl::ValueType::integer, qsl::Constness::none, 0, "division by zero in 7 / 0"},
    {"2 * 3 + 4 * -5", qsl::ValueType::integer, qsl::Constness::known, -14, ""},
    {"-(5)", qsl::ValueType::integer, qsl::Constness::known, -5, ""},
    {"min(2, 3)", qsl::ValueType::integer, qsl::Constness::known, 2, ""},
    {"max(2, -3)", qsl::ValueType::integer, qsl::Constness::known, 2, ""},
    {"clamp(5, 1, 3)", qsl::ValueType::integer, qsl::Constness::known, 3, ""},
    {"clamp(0, 1, 3)", qsl::ValueType::integer, qsl::Constness::known, 1, ""},
    {"clamp(2, 5, 1)", qsl::ValueType::integer, qsl::Constness::known, 1, ""},
    {"min(max(1, 9), clamp(100, 0, 7) * 2)", qsl::ValueType::integer, qsl::Constness::known, 9, ""},
    {"not true", qsl::ValueType::boolean, qsl::Constness::known, 0, ""},
    {"1 < 2 and 2 > 3", qsl::ValueType::boolean, qsl::Constness::known, 0, ""},
    {"1 <= 1 or false", qsl::ValueType::boolean, qsl::Constness::known, 1, ""},
    {"-1 < 1", qsl::ValueType::boolean, qsl::Constness::known, 1, ""},
    {"-2147483648 >= 2147483647", qsl::ValueType::boolean, qsl::Constness::known, 0, ""},
    {"1 != 2", qsl::ValueType::boolean, qsl::Constness::known, 1, ""},
    {"true == false", qsl::ValueType::boolean, qsl::Constness::known, 0, ""},
    {"false and DepositAmount[object_type(\"A\")] > 0", qsl::ValueType::boolean, qsl::Constness::none, 0, ""},
    {"true or DepositAmount[object_type(\"A\")] > 0", qsl::ValueType::boolean, qsl::Constness::none, 0, ""},
    {"player(1) == player(2)", qsl::ValueType::boolean, qsl::Constness::constant, 0, ""},
    {"player(1)", qsl::ValueType::player, qsl::Constness::constant, 0, ""},
    {"\"a\"", qsl::ValueType::text, qsl::Constness::constant, 0, ""},
    {"label(\"MAP:a\")", qsl::ValueType::text, qsl::Constness::constant, 0, ""},
    {"object_type(\"A\")", qsl::ValueType::object_type, qsl::Constness::constant, 0, ""},
    {"min(DepositAmount[object_type(\"A\")], 1)", qsl::ValueType::integer, qsl::Constness::none, 0, ""},
    {"min(player(1) == player(1), 1)", qsl::ValueType::integer, qsl::Constness::none, 0,
     "argument 1 of 'min' must be integer, not boolean"},
    {"DepositAmount[object_type(\"A\")] / 0", qsl::ValueType::integer, qsl::Constness::none, 0,
     "division by zero in DepositAmount[object_type(\"A\")] / 0"},
    {"DepositAmount[object_type(\"A\")] / 1", qsl::ValueType::integer, qsl::Constness::none, 0, ""},
    {"DepositAmount[object_type(\"A\")]", qsl::ValueType::integer, qsl::Constness::none, 0, ""},
    {"area.contains(area(\"a\"), event.object())", qsl::ValueType::boolean, qsl::Constness::none, 0,
     "'event.object' needs an event that gives it; not every event of this trigger does"},
    {"nope + 1", std::nullopt, qsl::Constness::none, 0, "no variable 'nope'"},
    {"-true", std::nullopt, qsl::Constness::none, 0, "'-' needs integer, not boolean"},
};

TEST(CheckerFolding, ExpressionsFoldToTheirValues) {
    // With no variables and no triggers declared, the rows can use just literals, functions and
    // predefined variables, and event.object() fails because no event gives it. Declared outside
    // the loop, the map outlives the passes built on it.
    const qsl::TriggerMap empty;
    for (const FoldCase& row : foldCases) {
        SCOPED_TRACE(row.expression);
        const auto expression = qsl_test::parseExpression(row.expression);
        // A new pass for each row keeps the errors of one row out of the next.
        qsl::CheckPass pass(empty, {});
        // This call has to come before run(), which hands over the errors found here.
        const qsl::CheckedValue value = pass.checkExpression(expression, false);
        EXPECT_EQ(value.type, row.type);
        EXPECT_EQ(value.constness, row.constness);
        if (row.constness == qsl::Constness::known) {
            EXPECT_EQ(value.value, row.value);
        }
        // The map is empty, so run() adds nothing of its own and the list holds what
        // checkExpression found.
        const std::vector<qsl::Error> errors = pass.run();
        if (row.message.empty()) {
            EXPECT_TRUE(errors.empty()) << qsl_test::describeAll(errors);
        } else {
            // This is fatal because the next lines read errors[0]. A different count therefore
            // ends the test, and the rows that follow are not tried.
            ASSERT_EQ(errors.size(), 1U) << qsl_test::describeAll(errors);
            EXPECT_EQ(errors[0].message, row.message);
            // The expression stands outside any trigger, so its error has no trigger index.
            EXPECT_FALSE(errors[0].trigger.has_value());
        }
    }
}

// One call of Arithmetic::apply, with no text, types or checker around it.
struct ArithmeticCase {
    qsl::BinaryOperator op;
    int32_t left;
    int32_t right;
    std::optional<int32_t> value;  // none: the error below
    // Read only when value is empty. Overflow is the default, so just the rows that divide by zero
    // have to name their error.
    qsl::ArithmeticError error = qsl::ArithmeticError::overflow;
};

// Written as a subtraction because 2147483648 does not fit a 32-bit int: C++ gives that literal a
// wider type before the minus is applied.
constexpr int32_t lowest = -2147483647 - 1;
constexpr int32_t highest = 2147483647;

// Most rows sit at the edge of the 32-bit range. 46340 is the largest number whose square fits, as
// 46341 * 46341 is 2147488281. 65537 * 65537 is 4295098369, and taking away 4294967296 leaves
// 131073. lowest / -1 would be 2147483648, one too many, and the remainder by -1 is refused as
// well. Remainders take the sign of the left operand, so 7 % -2 is 1 and -7 % 2 is -1. The last
// two rows show that apply gives 0, not an error, for comparison and logic operators, even for 1
// == 1.
const ArithmeticCase arithmeticCases[] = {
    {qsl::BinaryOperator::add, highest, 1, std::nullopt},
    {qsl::BinaryOperator::add, lowest, -1, std::nullopt},
    {qsl::BinaryOperator::add, highest, lowest, -1},
    {qsl::BinaryOperator::subtract, lowest, 1, std::nullopt},
    {qsl::BinaryOperator::subtract, 0, lowest, std::nullopt},
    {qsl::BinaryOperator::subtract, -1, lowest, highest},
    {qsl::BinaryOperator::multiply, lowest, -1, std::nullopt},
    {qsl::BinaryOperator::multiply, 46341, 46341, std::nullopt},
    {qsl::BinaryOperator::multiply, 46340, -46340, -2147395600},
    {qsl::BinaryOperator::wrappingAdd, highest, 1, lowest},
    {qsl::BinaryOperator::wrappingSubtract, lowest, 1, highest},
    {qsl::BinaryOperator::wrappingMultiply, lowest, -1, lowest},
    {qsl::BinaryOperator::wrappingMultiply, 65537, 65537, 131073},
    {qsl::BinaryOperator::divide, 7, 0, std::nullopt, qsl::ArithmeticError::division_by_zero},
    {qsl::BinaryOperator::divide, lowest, -1, std::nullopt},
    {qsl::BinaryOperator::divide, -7, 2, -3},
    {qsl::BinaryOperator::divide, lowest, 1, lowest},
    {qsl::BinaryOperator::remainder, 7, 0, std::nullopt, qsl::ArithmeticError::division_by_zero},
    {qsl::BinaryOperator::remainder, lowest, -1, std::nullopt},
    {qsl::BinaryOperator::remainder, 7, -2, 1},
    {qsl::BinaryOperator::remainder, -7, 2, -1},
    {qsl::BinaryOperator::remainder, -7, -2, -1},
    {qsl::BinaryOperator::remainder, lowest, 3, -2},
    {qsl::BinaryOperator::equal, 1, 1, 0},
    {qsl::BinaryOperator::logicalOr, 1, 0, 0},
};

TEST(CheckerFolding, ArithmeticOfTheGame) {
    const qsl::Arithmetic arithmetic;
    for (const ArithmeticCase& row : arithmeticCases) {
        // Gives a trace such as 46341 * 46341. The number of the operator is the index into
        // binaryOperatorTexts, so that array has to follow the order of the enumeration.
        SCOPED_TRACE(std::to_string(row.left) + " " +
                     std::string(qsl::binaryOperatorTexts.at(static_cast<std::size_t>(row.op))) + " " +
                     std::to_string(row.right));
        const auto result = arithmetic.apply(row.op, row.left, row.right);
        if (row.value) {
            // Index 0 is the number and index 1 the error. The index is asserted first because
            // std::get throws when the other alternative is held.
            ASSERT_EQ(result.index(), 0U);
            EXPECT_EQ(std::get<0>(result), *row.value);
        } else {
            ASSERT_EQ(result.index(), 1U);
            EXPECT_EQ(std::get<1>(result), row.error);
        }
    }
}

}  // namespace

namespace {

// The tallest trees the parser builds are walked without trouble, and a
// fault deep inside is reported once.
TEST(CheckerExpressions, TallestExpressionsAreChecked) {
    // Additions group from the left, so 2147483647 + 1 is the innermost one and overflows. The 989
    // additions around it get an integer operand without a known value and report nothing.
    std::string sum = "2147483647";
    for (int i = 0; i < 990; ++i) {
        sum += " + 1";
    }
    // Two rounds would build min(min(1 / 0, 1), 1). The second loop closes the calls the first one
    // opens, so both counts must stay equal.
    std::string nested;
    for (int i = 0; i < 190; ++i) {
        nested += "min(";
    }
    nested += "1 / 0";
    for (int i = 0; i < 190; ++i) {
        nested += ", 1)";
    }
    const std::string text = withCondition(sum + " == " + nested);
    const auto errors = qsl_test::checkText(text);
    // This is fatal because errors[0] and errors[1] are read below. The left side of == is
    // reported first, so the overflow comes before the division.
    ASSERT_EQ(errors.size(), 2U) << qsl_test::describeAll(errors);
    EXPECT_EQ(errors[0].kind, ErrorKind::overflow);
    // The message quotes just the part that failed, not the long sum around it.
    EXPECT_EQ(errors[0].message, "integer overflow in 2147483647 + 1");
    EXPECT_EQ(errors[1].kind, ErrorKind::division_by_zero);
    EXPECT_EQ(errors[1].message, "division by zero in 1 / 0");
}

}  // namespace
