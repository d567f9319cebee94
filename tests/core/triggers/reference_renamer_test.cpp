/*
 * Checks that renaming a trigger or a variable changes the references in a parsed trigger set and
 * nothing that merely looks like one. Each renaming case parses a text, lets ReferenceRenamer
 * change the tree in place, and prints the result. The expected text goes through the same parser
 * and printer, so layout differences cancel out and only the tree counts. The last case pins the
 * order in which ExpressionWalker visits a set.
 */
#include "core/triggers/reference_renamer.h"

#include <gtest/gtest.h>

#include "core/triggers/expression_walker.h"
#include "trigger_test_support.h"

using namespace qor_editor;
using namespace trigger_test;

namespace {

std::string printSet(const qsl::TriggerMap& set) {
    return qsl::Printer(table()).print(set);
}

// The result is an optional and is passed on as it is. If the table had no such function, the
// renamer would get no id and rename nothing, and the cases that expect "B" would fail.
std::optional<uint16_t> triggerFunction() {
    return table().findFunction("trigger");
}

TEST(ReferenceRenamer, RenamesCallsOfTheTriggerFunctionOnly) {
    qsl::TriggerMap set = parseSet(
        "qsl 1\n"
        "variable trigger t = trigger(\"A\")\n"
        "trigger \"A\" {\n"
        "  // A stays in this comment\n"
        "  events {\n"
        "    time.every(1)\n"
        "  }\n"
        "  conditions {\n"
        "    trigger(\"A\") == t\n"
        "  }\n"
        "  actions {\n"
        "    trigger.enable(trigger(\"A\"), true)\n"
        "    if x {\n"
        "      trigger.enable(trigger(\"a\"), false)\n"
        "    } else {\n"
        "      trigger.enable(trigger(\"A\"), false)\n"
        "      message.all(\"A\")\n"
        "      trigger.enable(trigger(t2), false)\n"
        "    }\n"
        "  }\n"
        "}\n");
    // Four calls change: in the variable's initial value, in the condition, and in the actions
    // both outside and inside the else branch. The trigger's own name, the comment and the text of
    // message.all stay, since they are not arguments of the trigger function. trigger("a") stays
    // because case counts, and trigger(t2) because its argument is not a text literal.
    ReferenceRenamer().renameTrigger(set, triggerFunction(), "A", "B");
    EXPECT_EQ(printSet(set), printSet(parseSet("qsl 1\n"
                                               "variable trigger t = trigger(\"B\")\n"
                                               "trigger \"A\" {\n"
                                               "  // A stays in this comment\n"
                                               "  events {\n"
                                               "    time.every(1)\n"
                                               "  }\n"
                                               "  conditions {\n"
                                               "    trigger(\"B\") == t\n"
                                               "  }\n"
                                               "  actions {\n"
                                               "    trigger.enable(trigger(\"B\"), true)\n"
                                               "    if x {\n"
                                               "      trigger.enable(trigger(\"a\"), false)\n"
                                               "    } else {\n"
                                               "      trigger.enable(trigger(\"B\"), false)\n"
                                               "      message.all(\"A\")\n"
                                               "      trigger.enable(trigger(t2), false)\n"
                                               "    }\n"
                                               "  }\n"
                                               "}\n")));
}

TEST(ReferenceRenamer, LeavesCallsWithOtherArgumentShapes) {
    // The parser takes any argument count; the checker judges it later.
    const std::string text =
        "qsl 1\n"
        "trigger \"A\" {\n"
        "  events {\n"
        "  }\n"
        "  actions {\n"
        "    trigger.enable(trigger(\"A\", 1), true)\n"
        "    trigger.enable(trigger(\"A\" ), true)\n"
        "  }\n"
        "}\n";
    qsl::TriggerMap set = parseSet(text);
    ReferenceRenamer().renameTrigger(set, triggerFunction(), "A", "B");
    // The call with two arguments keeps "A", while trigger("A" ) is renamed: the space before the
    // bracket is not part of the tree.
    const std::string printed = printSet(set);
    EXPECT_NE(printed.find("trigger(\"A\", 1)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("trigger(\"B\")"), std::string::npos) << printed;

    // The rename works in place, so the second half needs a tree of its own, parsed again from the
    // same text.
    qsl::TriggerMap untouched = parseSet(text);
    ReferenceRenamer().renameTrigger(untouched, std::nullopt, "A", "B");
    EXPECT_EQ(printSet(untouched), printSet(parseSet(text))) << "no function id: nothing happens";
}

TEST(ReferenceRenamer, RenamesVariablesWithoutKeys) {
    qsl::TriggerMap set = parseSet(
        "qsl 1\n"
        "variable integer v = 1\n"
        "variable integer u = v + 1\n"
        "initial DepositAmount[object_type(\"Oil\")] = v\n"
        "trigger \"T\" {\n"
        "  events {\n"
        "    time.every(v)\n"
        "  }\n"
        "  conditions {\n"
        "    v > vv and v[1] == 2\n"
        "  }\n"
        "  actions {\n"
        "    set v = v + 1\n"
        "    if v == 2 {\n"
        "      set v[2] = 3\n"
        "    }\n"
        "  }\n"
        "}\n");
    // A reference matches only by its full name and without keys, so vv, v[1] and the written v[2]
    // stay. The target of "set v" is renamed as well as the values that read v.
    ReferenceRenamer().renameVariable(set, "v", "w");
    EXPECT_EQ(printSet(set), printSet(parseSet("qsl 1\n"
                                               "variable integer v = 1\n"
                                               "variable integer u = w + 1\n"
                                               "initial DepositAmount[object_type(\"Oil\")] = w\n"
                                               "trigger \"T\" {\n"
                                               "  events {\n"
                                               "    time.every(w)\n"
                                               "  }\n"
                                               "  conditions {\n"
                                               "    w > vv and v[1] == 2\n"
                                               "  }\n"
                                               "  actions {\n"
                                               "    set w = w + 1\n"
                                               "    if w == 2 {\n"
                                               "      set v[2] = 3\n"
                                               "    }\n"
                                               "  }\n"
                                               "}\n")))
        << "the declaration keeps its name; the editor renames it";
}

TEST(ExpressionWalker, VisitsInTheFixedOrder) {
    qsl::TriggerMap set = parseSet(
        "qsl 1\n"
        "variable integer a = 1\n"
        "// skipped\n"
        "initial DepositAmount[b] = c\n"
        "trigger \"T\" {\n"
        "  events {\n"
        "    time.every(d)\n"
        "  }\n"
        "  conditions {\n"
        "    e + f\n"
        "  }\n"
        "  actions {\n"
        "    message.all(g)\n"
        "    set h[i] = -j\n"
        "    if k {\n"
        "      message.all(l)\n"
        "    } else {\n"
        "      message.all(m)\n"
        "    }\n"
        "  }\n"
        "}\n"
        "trigger \"U\" {\n"
        "  events {\n"
        "    time.every(n)\n"
        "  }\n"
        "  actions {\n"
        "  }\n"
        "}\n");
    std::string order;
    // Both callbacks append to one string, so the order between values read and references written
    // shows too. The prefix "written:" tells the two kinds apart.
    ExpressionWalker walker(
        [&](qsl::Expression& expression) {
            order += ' ';
            order += print(expression);
        },
        [&](qsl::VariableReference& reference) { order += " written:" + reference.name; });
    walker.walk(set);
    // A parent comes before its parts: "e + f", then e, then f; "-j", then j. A written reference
    // comes before its keys, and those before the value, as in h, i, -j. An if gives its
    // condition, then the lines of both branches. The declared name a is not reported, only its
    // initial value 1.
    EXPECT_EQ(order, " 1 written:DepositAmount b c d e + f e f g written:h i -j j k l m n");
}

}  // namespace
