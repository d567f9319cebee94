/*
 * Exercises the trigger editor's line edits (add, set, move, delete, turn on or off, set an
 * argument) by comparing printed set text. Most tests are tables: a case gives a starting text, a
 * callable that builds the edit, the expected refusal, and for an accepted edit the expected
 * message and resulting text. The texts are put together from a few shared fragments, so the
 * expected strings must match the printer's layout to the last space. Lines are addressed by paths
 * such as actions/1/else/0, with indexes counted from 0. The last test drives the editor directly
 * and checks that turning a line off and on again restores the text exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "trigger_editor_test_support.h"

using namespace qor_editor;
using namespace trigger_editor_test;
using trigger_test::argumentPath;
using trigger_test::linePath;

namespace {

constexpr TriggerSection events = TriggerSection::events;
constexpr TriggerSection conditions = TriggerSection::conditions;
constexpr TriggerSection actions = TriggerSection::actions;

// The canonical text of a set with the variable x and one trigger "T" holding
// these section bodies (each line indented and ended).
std::string withT(std::string_view eventLines, std::string_view conditionLines,
                  std::string_view actionLines) {
    // The fixed head declares x, which the fragments below read and set. Events and actions are
    // written even when their bodies are empty; only the conditions block can be missing.
    std::string text = "qsl 1\n\nvariable integer x = 0\n\ntrigger \"T\" {\n  events {\n";
    text += eventLines;
    text += "  }\n";
    // A trigger without conditions has no conditions block in its text, so an empty body must drop
    // the whole block here, not leave an empty pair of braces.
    if (!conditionLines.empty()) {
        text += "  conditions {\n";
        text += conditionLines;
        text += "  }\n";
    }
    text += "  actions {\n";
    text += actionLines;
    text += "  }\n}\n";
    return text;
}

// Two lines on purpose: events/0 is a real event and events/1 is a comment, which has its own
// index and can be addressed like any other line.
constexpr std::string_view ev = "    time.every(5)\n    // note\n";
constexpr std::string_view co = "    x > 1\n";
constexpr std::string_view a0 = "    set x = x + 1\n";
// The only block line among the fragments. In base it is actions/1, its messages are
// actions/1/then/0 and actions/1/else/0, and the line after the whole block is actions/2.
constexpr std::string_view a1 =
    "    if x == 2 {\n      message.all(\"two\")\n    } else {\n      message.all(\"other\")\n    }\n";
constexpr std::string_view a2 = "    message.all(\"last\")\n";

// Joins fragments in the order given and adds nothing between them, so each piece must bring its
// own indentation and line end.
std::string cat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

// The starting point of most cases: two event lines, one condition and three action lines.
// Changing the number or order of lines here shifts the paths used throughout the tables.
const std::string base = withT(ev, co, cat({a0, a1, a2}));

TEST(TriggerEditorLines, Add) {
    // A refused case stops after the refusal text; an accepted one has an empty refusal followed
    // by the message and the new text.
    const std::vector<EditCase> cases = {
        {"an event first", base,
         [] {
             // Adding at an index puts the new line before the one now there, so time.every(9)
             // ends up above time.every(5).
             return TriggerEdit{AddTriggerLine{"T", linePath("events/0"), line(events, "time.every(9)")}};
         },
         "", "\"T\": added time.every(9)", withT(cat({"    time.every(9)\n", ev}), co, cat({a0, a1, a2}))},
        {"a comment into events", base,
         [] {
             return TriggerEdit{AddTriggerLine{"T", linePath("events/0"), line(events, "// hi")}};
         },
         "", "\"T\": added // hi", withT(cat({"    // hi\n", ev}), co, cat({a0, a1, a2}))},
        {"a condition into events", base,
         [] {
             return TriggerEdit{AddTriggerLine{"T", linePath("events/0"), line(conditions, "x < 3")}};
         },
         "Only events go into Events"},
        {"the section is checked before the place", base,
         [] {
             // Both things are wrong here: events has no place 9 and a set line is no event.
             // Expecting the section's refusal pins the order of the two checks.
             return TriggerEdit{AddTriggerLine{"T", linePath("events/9"), line(actions, "set x = 1")}};
         },
         "Only events go into Events"},
        {"an action into conditions", base,
         [] {
             return TriggerEdit{AddTriggerLine{"T", linePath("conditions/0"), line(actions, "set x = 1")}};
         },
         "Only conditions go into Conditions"},
        {"an event into actions", base,
         [] {
             return TriggerEdit{AddTriggerLine{"T", linePath("actions/0"), line(events, "time.every(1)")}};
         },
         "Only actions go into Actions"},
        {"one past the last appends", base,
         [] {
             // The actions list has indexes 0 to 2, so 3 equals its length and is a valid place
             // meaning the end. The added if starts with an empty block and prints no else.
             return TriggerEdit{AddTriggerLine{"T", linePath("actions/3"), line(actions, "if x == 3")}};
         },
         "", "\"T\": added if x == 3", withT(ev, co, cat({a0, a1, a2, "    if x == 3 {\n    }\n"}))},
        {"further out is no place", base,
         [] {
             // With three lines, place 3 is the last one accepted; 5 lies beyond it and the edit
             // is refused, not moved back to the end.
             return TriggerEdit{AddTriggerLine{"T", linePath("actions/5"), line(actions, "set x = 1")}};
         },
         "No line actions/5 in this trigger"},
        {"into an else list", base,
         [] {
             // The place is inside the else list, so the new line lands before
             // message.all("other") and is indented one level deeper, while the then list stays as
             // it was.
             return TriggerEdit{
                 AddTriggerLine{"T", linePath("actions/1/else/0"), line(actions, "set x = 9")}};
         },
         "", "\"T\": added set x = 9",
         withT(ev, co,
               cat({a0,
                    "    if x == 2 {\n      message.all(\"two\")\n    } else {\n      set x = 9\n"
                    "      message.all(\"other\")\n    }\n",
                    a2}))},
        {"steps go through if blocks only", base,
         [] {
             // actions/0 is a set line and has no then list, so the path cannot be followed past
             // its first index.
             return TriggerEdit{
                 AddTriggerLine{"T", linePath("actions/0/then/0"), line(actions, "set x = 9")}};
         },
         "No line actions/0/then/0 in this trigger"},
        {"a missing trigger", base,
         [] {
             // Trigger names are matched by case: "t" does not find "T".
             return TriggerEdit{AddTriggerLine{"t", linePath("actions/0"), line(actions, "set x = 9")}};
         },
         "No trigger \"t\""},
    };
    runCases(cases);
}

TEST(TriggerEditorLines, SetKeepsAnIfsLines) {
    // An if whose blocks hold no lines, for the case in which replacing it loses nothing.
    const std::string emptyIf = withT("", "", "    if x {\n    }\n");
    const std::vector<EditCase> cases = {
        {"a set line", base,
         [] {
             return TriggerEdit{SetTriggerLine{"T", linePath("actions/0"), line(actions, "set x = 5")}};
         },
         "", "\"T\": set x = 5", withT(ev, co, cat({"    set x = 5\n", a1, a2}))},
        {"an if stays an if with its lines", base,
         [] {
             // The new line is given as a bare if without blocks. Only the condition is replaced;
             // the lines under then and else are kept from the old if.
             return TriggerEdit{SetTriggerLine{"T", linePath("actions/1"), line(actions, "if x >= 3")}};
         },
         "", "\"T\": if x >= 3",
         withT(ev, co,
               cat({a0,
                    "    if x >= 3 {\n      message.all(\"two\")\n    } else {\n      "
                    "message.all(\"other\")\n    }\n",
                    a2}))},
        {"an if with lines cannot become a call", base,
         [] {
             // A call has nowhere to keep the two messages inside the if, so the edit is refused
             // and the lines are not dropped silently.
             return TriggerEdit{
                 SetTriggerLine{"T", linePath("actions/1"), line(actions, "message.all(\"x\")")}};
         },
         "This if has lines in its blocks; delete them first or keep it an if"},
        {"an empty if can become a call", emptyIf,
         [] {
             return TriggerEdit{
                 SetTriggerLine{"T", linePath("actions/0"), line(actions, "message.all(\"x\")")}};
         },
         "", "\"T\": message.all(\"x\")", withT("", "", "    message.all(\"x\")\n")},
        {"a comment becomes an event", base,
         [] {
             // events/1 is the comment line. A comment can be replaced by an event because it
             // holds a place in the list like any other line.
             return TriggerEdit{SetTriggerLine{"T", linePath("events/1"), line(events, "map.init()")}};
         },
         "", "\"T\": map.init()", withT("    time.every(5)\n    map.init()\n", co, cat({a0, a1, a2}))},
        {"a line of another section", base,
         [] {
             return TriggerEdit{SetTriggerLine{"T", linePath("conditions/0"), line(actions, "set x = 1")}};
         },
         "Only conditions go into Conditions"},
        {"no line there", base,
         [] {
             // Setting needs an existing line. The conditions list has one line, so conditions/1
             // would be a valid place to add at, but there is nothing there to set.
             return TriggerEdit{SetTriggerLine{"T", linePath("conditions/1"), line(conditions, "x < 1")}};
         },
         "No line conditions/1 in this trigger"},
        {"a missing trigger", base,
         [] {
             return TriggerEdit{SetTriggerLine{"U", linePath("conditions/0"), line(conditions, "x < 1")}};
         },
         "No trigger \"U\""},
    };
    runCases(cases);
}

// The target path is read against the lists as they stand before the line is taken out. Moving A
// from 0 to 2 in A, B, C means before C and gives B, A, C; the end of that list is therefore 3,
// not 2.
TEST(TriggerEditorLines, Move) {
    constexpr std::string_view la = "    message.all(\"A\")\n";
    constexpr std::string_view lb = "    message.all(\"B\")\n";
    constexpr std::string_view lc = "    message.all(\"C\")\n";
    const std::string abc = withT("", "", cat({la, lb, lc}));
    // The inner if sits at actions/0/then/0 with one message after it, so that list has two lines
    // and then/2 is its end.
    const std::string nested =
        withT("", "", "    if x == 1 {\n      if x == 2 {\n      }\n      message.all(\"m\")\n    }\n");
    // Returns a callable that builds the edit later. It captures the two pointers by value, as the
    // parameters are gone by then; the string literals they point to last for the whole program.
    const auto move = [](const char* from, const char* to) {
        return [from, to] { return TriggerEdit{MoveTriggerLine{"T", linePath(from), linePath(to)}}; };
    };
    // Moving actions/1 to 1 or to 2 leaves the order unchanged yet is accepted with its usual
    // message. Moving actions/0 into actions/1/then/0 must still find the if, although removing
    // the set line shifts it to index 0. Taking the only line out of then keeps an empty then
    // block because else still has a line, whereas emptying else makes the else part vanish from
    // the text. A comment may change section; an event may not.
    const std::vector<EditCase> cases = {
        {"first before the third", abc, move("actions/0", "actions/2"), "", "\"T\": moved message.all(\"A\")",
         withT("", "", cat({lb, la, lc}))},
        {"first to the end", abc, move("actions/0", "actions/3"), "", "\"T\": moved message.all(\"A\")",
         withT("", "", cat({lb, lc, la}))},
        {"last to the front", abc, move("actions/2", "actions/0"), "", "\"T\": moved message.all(\"C\")",
         withT("", "", cat({lc, la, lb}))},
        {"onto its own place", abc, move("actions/1", "actions/1"), "", "\"T\": moved message.all(\"B\")",
         abc},
        {"just before the next line", abc, move("actions/1", "actions/2"), "",
         "\"T\": moved message.all(\"B\")", abc},
        {"an if into itself", base, move("actions/1", "actions/1/then/0"), "A line cannot go into itself"},
        {"a nested if into itself", nested, move("actions/0/then/0", "actions/0/then/0/then/0"),
         "A line cannot go into itself"},
        {"a nested if later in its list", nested, move("actions/0/then/0", "actions/0/then/2"), "",
         "\"T\": moved if x == 2",
         withT("", "", "    if x == 1 {\n      message.all(\"m\")\n      if x == 2 {\n      }\n    }\n")},
        {"into a later if", base, move("actions/0", "actions/1/then/0"), "", "\"T\": moved set x = x + 1",
         withT(ev, co,
               cat({"    if x == 2 {\n      set x = x + 1\n      message.all(\"two\")\n    } else {\n"
                    "      message.all(\"other\")\n    }\n",
                    a2}))},
        {"out of an if to the end", base, move("actions/1/then/0", "actions/3"), "",
         "\"T\": moved message.all(\"two\")",
         withT(ev, co,
               cat({a0, "    if x == 2 {\n    } else {\n      message.all(\"other\")\n    }\n", a2,
                    "    message.all(\"two\")\n"}))},
        {"from else to then", base, move("actions/1/else/0", "actions/1/then/0"), "",
         "\"T\": moved message.all(\"other\")",
         withT(ev, co,
               cat({a0, "    if x == 2 {\n      message.all(\"other\")\n      message.all(\"two\")\n    }\n",
                    a2}))},
        {"a comment between sections", base, move("events/1", "actions/0"), "", "\"T\": moved // note",
         withT("    time.every(5)\n", co, cat({"    // note\n", a0, a1, a2}))},
        {"an event into conditions", base, move("events/0", "conditions/0"),
         "Only conditions go into Conditions"},
        {"to no place", base, move("actions/0", "actions/9"), "No line actions/9 in this trigger"},
        {"from no line", base, move("actions/7", "actions/0"), "No line actions/7 in this trigger"},
    };
    runCases(cases);
}

TEST(TriggerEditorLines, DeleteAndTurnOffAndOn) {
    // The text of base with its first action turned off: the line keeps its place and indentation
    // and gains a leading "// ". It is the result of one case and the start of the reverse one.
    const std::string offSet = withT(ev, co, cat({"    // set x = x + 1\n", a1, a2}));
    // Comments as a user might type them: a call cut short, a comment within a comment, a valid
    // condition and an empty comment. Only the condition can be turned on.
    const std::string hand = withT("    // time.every(\n    // // twice\n", "    // x < 4\n", "    //\n");
    const auto enable = [](const char* path, bool on) {
        return [path, on] { return TriggerEdit{EnableTriggerLine{"T", linePath(path), on}}; };
    };
    const auto erase = [](const char* path) {
        return [path] { return TriggerEdit{DeleteTriggerLine{"T", linePath(path)}}; };
    };
    // Turning off rewrites a line as a comment, and turning on parses the comment's text as a line
    // of its section. That is why "// note" fails with the parser's message: as an event it lacks
    // the '(' after the name. An if is refused even when empty, since it spans more than one line.
    // Asking for the state a line already has is a refusal too, not a silent success. Deleting an
    // if takes its inner lines along, and deleting the only else line removes the else part.
    const std::vector<EditCase> cases = {
        {"delete an if with its lines", base, erase("actions/1"), "", "\"T\": deleted if x == 2",
         withT(ev, co, cat({a0, a2}))},
        {"delete a comment", base, erase("events/1"), "", "\"T\": deleted // note",
         withT("    time.every(5)\n", co, cat({a0, a1, a2}))},
        {"delete inside an else", base, erase("actions/1/else/0"), "",
         "\"T\": deleted message.all(\"other\")",
         withT(ev, co, cat({a0, "    if x == 2 {\n      message.all(\"two\")\n    }\n", a2}))},
        {"delete no line", base, erase("actions/3"), "No line actions/3 in this trigger"},
        {"delete in a missing trigger", base,
         [] {
             return TriggerEdit{DeleteTriggerLine{"U", linePath("actions/0")}};
         },
         "No trigger \"U\""},

        {"turn off a set line", base, enable("actions/0", false), "", "\"T\": turned off set x = x + 1",
         offSet},
        {"turn it on again", offSet, enable("actions/0", true), "", "\"T\": turned on set x = x + 1", base},
        {"turn off an event", base, enable("events/0", false), "", "\"T\": turned off time.every(5)",
         withT("    // time.every(5)\n    // note\n", co, cat({a0, a1, a2}))},
        {"turn off inside a block", base, enable("actions/1/then/0", false), "",
         "\"T\": turned off message.all(\"two\")",
         withT(ev, co,
               cat({a0,
                    "    if x == 2 {\n      // message.all(\"two\")\n    } else {\n      "
                    "message.all(\"other\")\n    }\n",
                    a2}))},
        {"turn on a written condition", hand, enable("conditions/0", true), "", "\"T\": turned on x < 4",
         withT("    // time.every(\n    // // twice\n", "    x < 4\n", "    //\n")},
        {"an if cannot be turned off", base, enable("actions/1", false),
         "An if block cannot be turned off as one line; turn off its lines"},
        {"not even an empty one", withT("", "", "    if x {\n    }\n"), enable("actions/0", false),
         "An if block cannot be turned off as one line; turn off its lines"},
        {"a comment is off already", base, enable("events/1", false), "This line is off already"},
        {"a line is on already", base, enable("actions/2", true), "This line is on already"},
        {"a comment of words is not a line", base, enable("events/1", true),
         "This comment is not a line: expected '(' after the function's name, found the end of the line"},
        {"a broken line is not a line", hand, enable("events/0", true),
         "This comment is not a line: expected an expression, found the end of the line"},
        {"an empty comment is not a line", hand, enable("actions/0", true),
         "This comment is not a line: one line: a single event, condition or action"},
        {"a comment of a comment", hand, enable("events/1", true), "This comment is not a line"},
        {"no line to turn on", base, enable("conditions/4", true), "No line conditions/4 in this trigger"},
        {"a missing trigger", base,
         [] {
             return TriggerEdit{EnableTriggerLine{"U", linePath("actions/0"), false}};
         },
         "No trigger \"U\""},
    };
    runCases(cases);
}

TEST(TriggerEditorLines, Arguments) {
    // Parses the value into an expression when the case builds its edit, so the table itself holds
    // plain text only.
    const auto arg = [](const char* path, const char* value) {
        return [path, value] {
            return TriggerEdit{SetTriggerArgument{"T", argumentPath(path), expression(value)}};
        };
    };
    // The steps after the line depend on its kind: argument/N for calls, condition for conditions
    // and ifs, value or variable for set lines, and left or right within a comparison. Values are
    // not checked for type, so time.every(true) is accepted, and y may be set although the set
    // declares only x. The target of a set line must still be a variable, so 7 is refused there.
    // events/0 has one argument, which makes argument/1 the first index out of range.
    const std::vector<EditCase> cases = {
        {"an action's argument", base, arg("actions/2/argument/0", "\"end\""), "",
         "\"T\": actions/2/argument/0 = \"end\"", withT(ev, co, cat({a0, a1, "    message.all(\"end\")\n"}))},
        {"an event's argument", base, arg("events/0/argument/0", "10"), "", "\"T\": events/0/argument/0 = 10",
         withT("    time.every(10)\n    // note\n", co, cat({a0, a1, a2}))},
        {"no type check", base, arg("events/0/argument/0", "true"), "", "\"T\": events/0/argument/0 = true",
         withT("    time.every(true)\n    // note\n", co, cat({a0, a1, a2}))},
        {"an operand", base, arg("conditions/0/condition/right", "3 * 2"), "",
         "\"T\": conditions/0/condition/right = 3 * 2", withT(ev, "    x > 3 * 2\n", cat({a0, a1, a2}))},
        {"a whole condition", base, arg("conditions/0/condition", "true"), "",
         "\"T\": conditions/0/condition = true", withT(ev, "    true\n", cat({a0, a1, a2}))},
        {"an if's condition", base, arg("actions/1/condition/left", "x + 1"), "",
         "\"T\": actions/1/condition/left = x + 1",
         withT(ev, co,
               cat({a0,
                    "    if x + 1 == 2 {\n      message.all(\"two\")\n    } else {\n      "
                    "message.all(\"other\")\n    }\n",
                    a2}))},
        {"a set's value", base, arg("actions/0/value", "7"), "", "\"T\": actions/0/value = 7",
         withT(ev, co, cat({"    set x = 7\n", a1, a2}))},
        {"a set's variable to another one", base, arg("actions/0/variable", "y"), "",
         "\"T\": actions/0/variable = y", withT(ev, co, cat({"    set y = x + 1\n", a1, a2}))},
        {"a set's variable to a number", base, arg("actions/0/variable", "7"),
         "A set line sets a variable: 7 is not one"},
        {"an argument past the last", base, arg("events/0/argument/1", "1"),
         "No argument events/0/argument/1 in this trigger"},
        {"a step that does not fit", base, arg("conditions/0/condition/operand", "1"),
         "No argument conditions/0/condition/operand in this trigger"},
        {"a line that is not there", base, arg("actions/9/argument/0", "1"),
         "No line actions/9 in this trigger"},
        {"a missing trigger", base,
         [] {
             return TriggerEdit{SetTriggerArgument{"U", argumentPath("actions/0/value"), expression("1")}};
         },
         "No trigger \"U\""},
    };
    runCases(cases);
}

TEST(TriggerEditorLines, TurningOffAndOnLosesNothing) {
    // These are all the lines of base that can be turned off. The comment at events/1 and the if
    // at actions/1 are left out because both edits would be refused for them.
    const char* paths[] = {"events/0",         "conditions/0",     "actions/0",
                           "actions/1/then/0", "actions/1/else/0", "actions/2"};
    const DepositDefaults defaults;
    for (const char* path : paths) {
        // Names the path in any failure below, as the checks in the loop are the same for each
        // one.
        SCOPED_TRACE(path);
        // Parsed afresh for each path, so a line that fails to come back cannot spoil the checks
        // of the next one.
        qsl::TriggerMap set = trigger_test::parseSet(base);
        // The editor works on this set itself: the edits show up when set is printed afterwards.
        TriggerEditor editor(set, trigger_test::table(), defaults);
        EXPECT_EQ(editor.edit(EnableTriggerLine{"T", linePath(path), false}).refusal, "");
        // Proves that the first edit changed the text. Without it, two edits that did nothing
        // would pass the comparison with base at the end.
        EXPECT_NE(qsl::Printer(trigger_test::table()).print(set), base);
        EXPECT_EQ(editor.edit(EnableTriggerLine{"T", linePath(path), true}).refusal, "");
        // Compares the complete text, so a lost argument, a changed indentation or a line back in
        // the wrong place would all show.
        EXPECT_EQ(qsl::Printer(trigger_test::table()).print(set), base);
    }
}

}  // namespace
