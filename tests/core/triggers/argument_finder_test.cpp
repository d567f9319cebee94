/*
 * Checks how ArgumentFinder follows a path such as events/0/argument/0 through a parsed trigger to
 * a single value. The first steps choose a line and the rest go down its expression tree; find
 * returns either a pointer into the trigger or a refusal as text. The tests parse the same sample
 * and compare values by printing them, so the expected text also depends on the printer's spacing.
 */
#include "core/triggers/argument_finder.h"

#include <gtest/gtest.h>

#include "trigger_test_support.h"

using namespace qor_editor;
using namespace trigger_test;

namespace {

// Paths count lines from 0 within a block, and a comment counts as a line: events/1 and actions/2
// are the comments. Adding or moving a line here shifts the paths used in the tests.
constexpr std::string_view sample =
    "qsl 1\n"
    "trigger \"T\" {\n"
    "  events {\n"
    "    time.every(min(3, 4 * 2))\n"
    "    // about the events\n"
    "  }\n"
    "  conditions {\n"
    "    x > 1 and not y\n"
    "    area.contains(area(\"A\"), event.object())\n"
    "  }\n"
    "  actions {\n"
    "    set DepositAmount[object_type(\"Oil\")] = -x\n"
    "    if x == 2 {\n"
    "      message.all(\"two\")\n"
    "    }\n"
    "    // plain\n"
    "  }\n"
    "}\n";

// A ValueReference holds a pointer either to the variable a set writes to or to an expression, and
// the two need different print calls.
std::string printValue(const ValueReference& value) {
    if (auto* reference = std::get_if<qsl::VariableReference*>(&value)) {
        return qsl::Printer(table()).print(**reference);
    }
    return print(*std::get<qsl::Expression*>(value));
}

TEST(ArgumentFinder, FollowsPathsToTheirValues) {
    struct Row {
        const char* path;
        bool isReference;  // the written reference of a set, not an expression
        const char* text;
    };
    // Paths follow operator grouping: "and" is the top of the first condition, so left is x > 1
    // and left/left is x. The unary operators, not and minus, have an operand instead of left and
    // right.
    const Row rows[] = {
        {"events/0/argument/0", false, "min(3, 4 * 2)"},
        {"events/0/argument/0/argument/1", false, "4 * 2"},
        {"events/0/argument/0/argument/1/right", false, "2"},
        {"conditions/0/condition", false, "x > 1 and not y"},
        {"conditions/0/condition/left", false, "x > 1"},
        {"conditions/0/condition/left/left", false, "x"},
        {"conditions/0/condition/right/operand", false, "y"},
        {"conditions/1/condition/argument/0/argument/0", false, "\"A\""},
        {"actions/0/variable", true, "DepositAmount[object_type(\"Oil\")]"},
        {"actions/0/variable/key/0", false, "object_type(\"Oil\")"},
        {"actions/0/variable/key/0/argument/0", false, "\"Oil\""},
        {"actions/0/value", false, "-x"},
        {"actions/0/value/operand", false, "x"},
        {"actions/1/condition", false, "x == 2"},
        {"actions/1/condition/right", false, "2"},
        {"actions/1/then/0/argument/0", false, "\"two\""},
    };
    // find returns pointers into this set, so it has to outlive the results.
    qsl::TriggerMap set = parseSet(sample);
    for (const Row& row : rows) {
        auto found = ArgumentFinder().find(firstTrigger(set), argumentPath(row.path));
        if (auto* refusal = std::get_if<std::string>(&found)) {
            ADD_FAILURE() << row.path << ": " << *refusal;
            continue;
        }
        const ValueReference& value = std::get<ValueReference>(found);
        // Alternative 1 is the variable reference. The printed text alone could not tell it from
        // an expression that reads the same.
        EXPECT_EQ(value.index() == 1, row.isReference) << row.path;
        EXPECT_EQ(printValue(value), row.text) << row.path;
    }
}

TEST(ArgumentFinder, RefusesStepsThatDoNotFit) {
    // The lines named here do exist, comments included, so what is refused is a later step and not
    // the line.
    const char* paths[] = {
        "events/0/argument/1",       // one argument only
        "events/0/condition",        // an event takes only arguments
        "events/1/argument/0",       // comments take no step
        "events/0/argument/0/left",  // a call has no operands
        "events/0/argument/0/argument/1/operand",
        "conditions/0/argument/0",           // a condition line takes only its condition
        "conditions/1/condition/left",       // a bare call is no binary operation
        "conditions/0/condition/condition",  // first-step words never fit later
        "conditions/0/condition/left/value",
        "actions/0/variable/argument/0",  // from a written reference only keys
        "actions/0/variable/key/1",
        "actions/0/argument/0",  // a set has no arguments
        "actions/0/value/left",
        "actions/1/value",  // an if has only its condition
        "actions/1/argument/0",
        "actions/2/argument/0",
        "actions/1/condition/left/key/0",  // a plain variable has no keys
    };
    qsl::TriggerMap set = parseSet(sample);
    for (const char* path : paths) {
        auto found = ArgumentFinder().find(firstTrigger(set), argumentPath(path));
        ASSERT_EQ(found.index(), 1u) << path;
        // The refusal quotes the whole path, even where only the last step does not fit.
        EXPECT_EQ(std::get<std::string>(found), std::string("No argument ") + path + " in this trigger");
    }
}

TEST(ArgumentFinder, AMissingLineGivesTheLineRefusal) {
    qsl::TriggerMap set = parseSet(sample);
    // Action 0 is a set and has no then branch, so the line itself cannot be found. That refusal
    // quotes the path only up to the line and leaves out argument/0.
    auto found = ArgumentFinder().find(firstTrigger(set), argumentPath("actions/0/then/0/argument/0"));
    ASSERT_EQ(found.index(), 1u);
    EXPECT_EQ(std::get<std::string>(found), "No line actions/0/then/0 in this trigger");
    auto beyond = ArgumentFinder().find(firstTrigger(set), argumentPath("conditions/5/condition"));
    ASSERT_EQ(beyond.index(), 1u);
    EXPECT_EQ(std::get<std::string>(beyond), "No line conditions/5 in this trigger");
}

TEST(ArgumentFinder, TheValueCanBeChangedInPlace) {
    qsl::TriggerMap set = parseSet(sample);
    qsl::Trigger& trigger = firstTrigger(set);
    // The path leads to 4 * 2 inside the min call. Writing through the returned pointer has to
    // change the trigger itself, which the second search shows by printing the whole call.
    auto found = ArgumentFinder().find(trigger, argumentPath("events/0/argument/0/argument/1"));
    ASSERT_EQ(found.index(), 0u);
    *std::get<qsl::Expression*>(std::get<ValueReference>(found)) = qsl::integerLiteral(9);
    auto again = ArgumentFinder().find(trigger, argumentPath("events/0/argument/0"));
    ASSERT_EQ(again.index(), 0u);
    EXPECT_EQ(printValue(std::get<ValueReference>(again)), "min(3, 9)");
}

}  // namespace
