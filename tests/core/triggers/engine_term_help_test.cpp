/*
 * Covers two readers of parsed expressions. EngineTermHelp gathers the help of the functions a
 * line calls, an outer call before its arguments, with a blank line between entries;
 * ExpressionTyper gives an expression's type, or nothing when it has none. Expected help is built
 * from the function table, so rewording a help text does not break the tests.
 */
#include "core/triggers/engine_term_help.h"

#include <gtest/gtest.h>

#include "core/triggers/expression_typer.h"
#include "core/triggers/line_parser.h"
#include "trigger_test_support.h"

using namespace qor_editor;
using namespace trigger_test;

namespace {

// The expected entry for one function. The name must be in the table, since the lookup result is
// dereferenced directly.
std::string help(std::string_view name) {
    return std::string(name) + ": " + std::string(table().at(*table().findFunction(name)).help);
}

// Parses the text as a line of the given section and calls the overload for the kind of line
// found. Comments are not supported: the last std::get throws for anything but an action.
std::string helpOf(TriggerSection section, std::string_view text) {
    auto parsed = LineParser(table()).parse(section, text);
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        ADD_FAILURE() << text << ": " << error->describe();
        return {};
    }
    const EngineTermHelp terms(table());
    TriggerLine& line = std::get<TriggerLine>(parsed);
    if (auto* event = std::get_if<qsl::Event>(&line)) {
        return terms.of(*event);
    }
    if (auto* condition = std::get_if<qsl::Condition>(&line)) {
        return terms.of(*condition);
    }
    return terms.of(std::get<qsl::Action>(line));
}

TEST(EngineTermHelp, GathersTheHelpOfTheFunctionsALineUses) {
    ASSERT_TRUE(table().at(*table().findFunction("time.every")).help.empty());
    struct Row {
        TriggerSection section;
        const char* line;
        std::string help;
    };
    // A set lists its key before its value, so object_type comes before label. label appears once
    // although it is called twice, and functions with no help, such as time.every, add neither a
    // name nor a blank line.
    const Row rows[] = {
        {TriggerSection::events, "time.every(5)", ""},
        {TriggerSection::events, "object.did_die()", help("object.did_die")},
        {TriggerSection::conditions, "area.contains(area(\"A\"), event.object())",
         help("area.contains") + "\n\n" + help("area")},
        {TriggerSection::conditions,
         "object.is_structure(event.object()) and object.is_kind_of(event.object(), kind_of(\"INFANTRY\"))",
         help("object.is_structure")},
        {TriggerSection::actions, "set DepositAmount[object_type(\"Oil\")] = label(\"x\")",
         help("object_type") + "\n\n" + help("label")},
        {TriggerSection::actions, "if label(\"a\") == label(\"b\")", help("label")},
        {TriggerSection::actions, "oil.show_income(object_type(\"Oil\"), label(\"x\"))",
         help("oil.show_income") + "\n\n" + help("object_type") + "\n\n" + help("label")},
        {TriggerSection::actions, "message.all(\"hi\")", help("message.all")},
        {TriggerSection::actions, "set v = min(1, 2)", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(helpOf(row.section, row.line), row.help) << row.line;
    }
}

TEST(EngineTermHelp, SharedHelpIsGivenOnceUnderTheFirstName) {
    // Nearly the table's two-function condition with its calls swapped: the entry now carries the
    // other name, because repeated help text is dropped after its first use.
    const std::string text = helpOf(TriggerSection::actions,
                                    "if object.is_kind_of(event.object(), kind_of(\"INFANTRY\")) and "
                                    "object.is_structure(event.object())");
    EXPECT_EQ(text, help("object.is_kind_of"));
}

TEST(ExpressionTyper, TypesOfExpressions) {
    // Names that clash on purpose: the first declaration of p wins, so it is a player, and the
    // text variable DepositAmount does not change the type of the keyed DepositAmount[...], which
    // stays integer.
    const qsl::TriggerMap set = parseSet(
        "qsl 1\n"
        "variable player p = player(1)\n"
        "variable boolean p = true\n"
        "variable text DepositAmount = \"shadowed\"\n");
    const ExpressionTyper typer(set, table());
    struct Row {
        const char* expression;
        std::optional<qsl::ValueType> type;
    };
    // Operators settle the type whatever their operands are: -p is an integer although p is a
    // player, and a or b is boolean although neither name is declared.
    const Row rows[] = {
        {"1", qsl::ValueType::integer},
        {"false", qsl::ValueType::boolean},
        {"\"x\"", qsl::ValueType::text},
        {"p", qsl::ValueType::player},
        {"nobody", std::nullopt},
        {"DepositAmount[object_type(\"Oil\")]", qsl::ValueType::integer},
        {"event.object()", qsl::ValueType::object},
        {"not p", qsl::ValueType::boolean},
        {"-p", qsl::ValueType::integer},
        {"1 % 2", qsl::ValueType::integer},
        {"1 == 2", qsl::ValueType::boolean},
        {"a or b", qsl::ValueType::boolean},
    };
    for (const Row& row : rows) {
        auto parsed = qsl::Parser(table()).parseExpression(row.expression);
        ASSERT_EQ(parsed.index(), 0u) << row.expression;
        EXPECT_EQ(typer.typeOf(std::get<0>(parsed).node), row.type) << row.expression;
    }
    // Built directly instead of parsed: a function number with no known type must give an empty
    // answer.
    EXPECT_EQ(typer.typeOf(qsl::call(9999, std::vector<qsl::Expression>())), std::nullopt);
}

}  // namespace
