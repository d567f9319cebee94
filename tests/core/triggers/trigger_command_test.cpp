/*
 * Checks the step from a command word and its arguments to either one TriggerEdit record or one
 * Error. Tables of rows drive most cases: accepted commands are turned into one line of text by
 * Describe and compared whole, while refused ones are compared by code, message and position.
 * Where a refusal comes from reading trigger language text, the expected error is taken from the
 * language's own parser, so the rows don't repeat its wording. The remaining cases cover positions
 * inside arguments, moving of records and the small static helpers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/triggers/line_parser.h"
#include "core/triggers/line_printer.h"
#include "core/triggers/trigger_command_parser.h"
#include "trigger_test_support.h"

using namespace qor_editor;
using namespace trigger_test;
using commands::CommandArguments;
using commands::Error;

namespace {

CommandArguments args(std::vector<std::string> values) {
    return CommandArguments(std::move(values));
}

// The variant holds the record at index 0 and the refusal at index 1; the checks below rely on
// that order. A new parser is made for each call, so no case can depend on what an earlier one
// parsed.
std::variant<TriggerEdit, Error> parse(std::string_view word, std::vector<std::string> values) {
    return TriggerCommandParser(table()).parse(word, args(std::move(values)));
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

// The brackets make empty lines visible. {"a", ""} gives "[a][]", while a comment without lines
// gives an empty string, so the two can't be mistaken for each other.
std::string linesOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += "[" + line + "]";
    }
    return out;
}

// The type is shown by its enum number, so rows depend on the order of qsl::ValueType: integer is
// 0, boolean 1 and radar_event_type 11. Inserting a type before one of these changes the expected
// records.
std::string typeOf(qsl::ValueType type) {
    return std::to_string(static_cast<int>(type));
}

// One line per record: its name and its fields, joined by "|", trees printed
// in canonical form, so a row of the table states the whole record.
struct Describe {
    std::string operator()(const AddTriggerCategory& e) const { return "AddTriggerCategory|" + e.name; }
    std::string operator()(const RenameTriggerCategory& e) const {
        return "RenameTriggerCategory|" + e.name + "|" + e.newName;
    }
    std::string operator()(const DeleteTriggerCategory& e) const { return "DeleteTriggerCategory|" + e.name; }
    std::string operator()(const AddTrigger& e) const { return "AddTrigger|" + e.category + "|" + e.name; }
    std::string operator()(const RenameTrigger& e) const {
        return "RenameTrigger|" + e.name + "|" + e.newName;
    }
    std::string operator()(const DeleteTrigger& e) const { return "DeleteTrigger|" + e.name; }
    std::string operator()(const MoveTrigger& e) const {
        // Written back as a plain decimal, so the argument "000000001" shows as 1. That proves the
        // record holds a number and not the text of the argument.
        return "MoveTrigger|" + e.name + "|" + e.category + "|" + std::to_string(e.index);
    }
    std::string operator()(const SetTriggerFlags& e) const {
        return "SetTriggerFlags|" + e.name + "|" + flag(e.enabled) + "|" + flag(e.initiallyOn);
    }
    std::string operator()(const SetTriggerComment& e) const {
        return "SetTriggerComment|" + e.name + "|" + linesOf(e.lines);
    }
    std::string operator()(const SetTriggerText& e) const {
        return "SetTriggerText|" + e.name + "|" + print(e.trigger);
    }
    std::string operator()(const SetTriggerRunOrder& e) const {
        return "SetTriggerRunOrder|" + e.name + "|" + std::to_string(e.position);
    }
    std::string operator()(const SetTriggerSetText& e) const {
        return "SetTriggerSetText|" + qsl::Printer(table()).print(e.map);
    }
    std::string operator()(const AddTriggerLine& e) const {
        // The path is printed from its parsed form, not from the argument: "events/007" comes out
        // as "events/7". The same holds for each record below that carries a path.
        return "AddTriggerLine|" + e.trigger + "|" + e.path.describe() + "|" + line(e.line);
    }
    std::string operator()(const SetTriggerLine& e) const {
        return "SetTriggerLine|" + e.trigger + "|" + e.path.describe() + "|" + line(e.line);
    }
    std::string operator()(const MoveTriggerLine& e) const {
        return "MoveTriggerLine|" + e.trigger + "|" + e.from.describe() + "|" + e.to.describe();
    }
    std::string operator()(const DeleteTriggerLine& e) const {
        return "DeleteTriggerLine|" + e.trigger + "|" + e.path.describe();
    }
    std::string operator()(const EnableTriggerLine& e) const {
        return "EnableTriggerLine|" + e.trigger + "|" + e.path.describe() + "|" + flag(e.enabled);
    }
    std::string operator()(const SetTriggerArgument& e) const {
        return "SetTriggerArgument|" + e.trigger + "|" + e.path.describe() + "|" + print(e.value.node);
    }
    std::string operator()(const AddTriggerVariable& e) const {
        return "AddTriggerVariable|" + e.name + "|" + typeOf(e.type) + "|" + print(e.initialValue.node);
    }
    std::string operator()(const SetTriggerVariable& e) const {
        return "SetTriggerVariable|" + e.name + "|" + e.newName + "|" + typeOf(e.type) + "|" +
               print(e.initialValue.node);
    }
    std::string operator()(const DeleteTriggerVariable& e) const { return "DeleteTriggerVariable|" + e.name; }
    std::string operator()(const SetPredefinedInitial& e) const {
        return "SetPredefinedInitial|" + qsl::Printer(table()).print(e.variable.node) + "|" +
               print(e.value.node);
    }
    std::string operator()(const ClearPredefinedInitial& e) const {
        return "ClearPredefinedInitial|" + qsl::Printer(table()).print(e.variable.node);
    }

    // The section's alternative and the line as the line list shows it.
    static std::string line(const TriggerLine& value) {
        return std::to_string(value.index()) + ":" + LinePrinter(table()).print(value);
    }
};

// std::visit needs a call for each alternative of TriggerEdit, so a new kind of record does not
// compile here until Describe can print it.
std::string describe(const TriggerEdit& edit) {
    return std::visit(Describe{}, edit);
}

// Already a complete trigger with one event and one action. Rows use it as valid text, and twice
// in a row as text that must be refused for holding two triggers.
const char* const oneTrigger =
    "trigger \"Oil\" {\n"
    "  events {\n"
    "    time.every(5)\n"
    "  }\n"
    "  actions {\n"
    "    message.all(\"hi\")\n"
    "  }\n"
    "}\n";

// One accepted command. The field alternative is the record's position in the TriggerEdit variant
// and is checked apart from the text, so a changed order of the alternatives is noticed even when
// the records themselves are equal.
struct AcceptedRow {
    const char* name;
    const char* word;
    std::vector<std::string> arguments;
    std::size_t alternative;
    std::string record;
};

TEST(TriggerCommandParser, EveryWordGivesItsRecord) {
    // The last argument of a command takes whatever follows it, joined by tabs: {"A", "B"} for a
    // delete names the trigger "A\tB". An empty category is a valid choice for add and move, not a
    // missing argument. An index may have up to nine digits, leading zeros included. A comment
    // that is absent and one that is empty both give no lines, while "a\n" gives two, the second
    // empty.
    const AcceptedRow rows[] = {
        {"category add", "triggers.category.add", {"Base"}, 0, "AddTriggerCategory|Base"},
        {"category rename",
         "triggers.category.rename",
         {"Base", "Main"},
         1,
         "RenameTriggerCategory|Base|Main"},
        {"category delete", "triggers.category.delete", {"Base"}, 2, "DeleteTriggerCategory|Base"},
        {"add without category", "triggers.add", {"", "Oil"}, 3, "AddTrigger||Oil"},
        {"add in category", "triggers.add", {"Cat", "Oil"}, 3, "AddTrigger|Cat|Oil"},
        {"rename", "triggers.rename", {"Oil", "Gas"}, 4, "RenameTrigger|Oil|Gas"},
        {"delete", "triggers.delete", {"Oil"}, 5, "DeleteTrigger|Oil"},
        {"delete takes the rest", "triggers.delete", {"A", "B"}, 5, "DeleteTrigger|A\tB"},
        {"move nine digits", "triggers.move", {"Oil", "Cat", "000000001"}, 6, "MoveTrigger|Oil|Cat|1"},
        {"move out of category", "triggers.move", {"Oil", "", "1000000"}, 6, "MoveTrigger|Oil||1000000"},
        {"move largest", "triggers.move", {"Oil", "", "999999999"}, 6, "MoveTrigger|Oil||999999999"},
        {"flags words", "triggers.flags", {"Oil", "true", "0"}, 7, "SetTriggerFlags|Oil|1|0"},
        {"flags digits", "triggers.flags", {"Oil", "0", "1"}, 7, "SetTriggerFlags|Oil|0|1"},
        {"flags false", "triggers.flags", {"Oil", "false", "false"}, 7, "SetTriggerFlags|Oil|0|0"},
        {"comment absent", "triggers.comment", {"Oil"}, 8, "SetTriggerComment|Oil|"},
        {"comment empty", "triggers.comment", {"Oil", ""}, 8, "SetTriggerComment|Oil|"},
        {"comment crlf", "triggers.comment", {"Oil", "a\r\nb"}, 8, "SetTriggerComment|Oil|[a][b]"},
        {"comment final feed", "triggers.comment", {"Oil", "a\n"}, 8, "SetTriggerComment|Oil|[a][]"},
        {"comment blank line kept",
         "triggers.comment",
         {"Oil", "a\n\nb"},
         8,
         "SetTriggerComment|Oil|[a][][b]"},
        {"comment keeps tabs", "triggers.comment", {"Oil", "a", "b"}, 8, "SetTriggerComment|Oil|[a\tb]"},
        {"set text",
         "triggers.set_text",
         {"Oil", oneTrigger},
         9,
         std::string("SetTriggerText|Oil|") + print([] {
             // This lambda runs while the table is being built. std::get<0> throws if oneTrigger
             // does not parse, so a broken sample stops the test here instead of giving a wrong
             // expected record. The tree is moved out of the local result before that goes away.
             auto parsed = qsl::Parser(table()).parseTrigger(oneTrigger);
             return std::move(std::get<0>(parsed).node);
         }())},
        {"run order", "triggers.run_order", {"Oil", "0"}, 10, "SetTriggerRunOrder|Oil|0"},
        {"run order leading zeros", "triggers.run_order", {"Oil", "007"}, 10, "SetTriggerRunOrder|Oil|7"},
        {"set all text",
         "triggers.set_all_text",
         {"qsl 1\ncategory \"A\"\n"},
         11,
         "SetTriggerSetText|qsl 1\n\ncategory \"A\"\n"},
        {"line add event",
         "triggers.line.add",
         {"Oil", "events/0", "time.every( 5 )"},
         12,
         "AddTriggerLine|Oil|events/0|0:time.every(5)"},
        {"line add condition",
         "triggers.line.add",
         {"Oil", "conditions/1", "x > 1"},
         12,
         "AddTriggerLine|Oil|conditions/1|1:x > 1"},
        {"line add nested action",
         "triggers.line.add",
         {"Oil", "actions/0/then/1", "set x = x+1"},
         12,
         "AddTriggerLine|Oil|actions/0/then/1|2:set x = x + 1"},
        {"line add bare if",
         "triggers.line.add",
         {"Oil", "actions/2", "if x == 2"},
         12,
         "AddTriggerLine|Oil|actions/2|2:if x == 2"},
        {"line add comment",
         "triggers.line.add",
         {"Oil", "conditions/0", "// later"},
         12,
         "AddTriggerLine|Oil|conditions/0|3:// later"},
        {"line set",
         "triggers.line.set",
         {"Oil", "actions/0/else/3", "message.all(\"x\")"},
         13,
         "SetTriggerLine|Oil|actions/0/else/3|2:message.all(\"x\")"},
        {"line move",
         "triggers.line.move",
         {"Oil", "actions/0/then/1", "actions/3"},
         14,
         "MoveTriggerLine|Oil|actions/0/then/1|actions/3"},
        {"line delete", "triggers.line.delete", {"Oil", "events/007"}, 15, "DeleteTriggerLine|Oil|events/7"},
        {"line enable",
         "triggers.line.enable",
         {"Oil", "actions/1", "false"},
         16,
         "EnableTriggerLine|Oil|actions/1|0"},
        {"arg set",
         "triggers.arg.set",
         {"Oil", "actions/0/argument/1", "x+1"},
         17,
         "SetTriggerArgument|Oil|actions/0/argument/1|x + 1"},
        {"variable add",
         "triggers.variable.add",
         {"x", "integer", "1 + 2"},
         18,
         "AddTriggerVariable|x|0|1 + 2"},
        {"variable add last type",
         "triggers.variable.add",
         {"r", "radar_event_type", "radar_event_type(\"INFORMATION\")"},
         18,
         "AddTriggerVariable|r|11|radar_event_type(\"INFORMATION\")"},
        {"variable set",
         "triggers.variable.set",
         {"x", "y", "boolean", "true"},
         19,
         "SetTriggerVariable|x|y|1|true"},
        {"variable delete", "triggers.variable.delete", {"x"}, 20, "DeleteTriggerVariable|x"},
        {"initial set",
         "triggers.initial.set",
         {"DepositAmount[object_type(\"Oil\")]", "500"},
         21,
         "SetPredefinedInitial|DepositAmount[object_type(\"Oil\")]|500"},
        {"initial set bare name",
         "triggers.initial.set",
         {"Anything", "-1"},
         21,
         "SetPredefinedInitial|Anything|-1"},
        {"initial clear",
         "triggers.initial.clear",
         {"DepositAmount[object_type(\"Oil\")]"},
         22,
         "ClearPredefinedInitial|DepositAmount[object_type(\"Oil\")]"},
    };
    for (const AcceptedRow& row : rows) {
        auto result = parse(row.word, row.arguments);
        // A refusal is reported with its code and message, and the loop goes on, so one run shows
        // all rows that fail. Without the continue, the std::get below would throw on the first of
        // them.
        if (auto* error = std::get_if<Error>(&result)) {
            ADD_FAILURE() << row.name << ": refused " << error->code << " " << error->message;
            continue;
        }
        const TriggerEdit& edit = std::get<TriggerEdit>(result);
        EXPECT_EQ(edit.index(), row.alternative) << row.name;
        EXPECT_EQ(describe(edit), row.record) << row.name;
    }
}

// One refused command. The message is an owned string because some rows build it from a path and a
// shared list of examples; the code only views one of the constants below.
struct RefusedRow {
    const char* name;
    const char* word;
    std::vector<std::string> arguments;
    std::string_view code;
    std::string message;
};

constexpr std::string_view bad = commands::kBadArgument;
constexpr std::string_view missing = commands::kMissingArgument;
constexpr std::string_view unknown = commands::kUnknownCommand;

TEST(TriggerCommandParser, RefusalsCarryTheirCodeAndExactMessage) {
    // The examples that end a refusal of a path. A line path and an argument path have different
    // examples, so a row also shows which of the two kinds the command expected.
    const std::string linePaths = " (events/0, conditions/1, actions/2/then/0)";
    const std::string argumentPaths = " (actions/0/argument/1, conditions/0/condition/left)";
    // What counts as missing differs by argument. Too few arguments or an empty name is missing,
    // and so is an empty predefined value or an empty full text. An empty index, flag, path or
    // type is present but wrong, and gives the bad argument code. An unknown word has an empty
    // message. Words match exactly, with case and spaces counted.
    const RefusedRow rows[] = {
        {"unknown word", "triggers.undo", {}, unknown, ""},
        {"prefix alone", "triggers.", {"x"}, unknown, ""},
        {"case matters", "triggers.Add", {"", "Oil"}, unknown, ""},
        {"trailing space", "triggers.add ", {"", "Oil"}, unknown, ""},
        {"longer word", "triggers.category.added", {"x"}, unknown, ""},
        {"category add none",
         "triggers.category.add",
         {},
         missing,
         "triggers.category.add: missing argument"},
        {"category add empty",
         "triggers.category.add",
         {""},
         missing,
         "triggers.category.add: missing argument"},
        {"category rename one",
         "triggers.category.rename",
         {"A"},
         missing,
         "triggers.category.rename: missing argument"},
        {"category rename empty new",
         "triggers.category.rename",
         {"A", ""},
         missing,
         "triggers.category.rename: missing argument"},
        {"category rename empty old",
         "triggers.category.rename",
         {"", "B"},
         missing,
         "triggers.category.rename: missing argument"},
        {"category delete",
         "triggers.category.delete",
         {""},
         missing,
         "triggers.category.delete: missing argument"},
        {"add category only", "triggers.add", {"Cat"}, missing, "triggers.add: missing argument"},
        {"add empty name", "triggers.add", {"Cat", ""}, missing, "triggers.add: missing argument"},
        {"rename one", "triggers.rename", {"Oil"}, missing, "triggers.rename: missing argument"},
        {"delete none", "triggers.delete", {}, missing, "triggers.delete: missing argument"},
        {"move two", "triggers.move", {"Oil", ""}, missing, "triggers.move: missing argument"},
        {"move no name", "triggers.move", {"", "", "1"}, missing, "triggers.move: missing argument"},
        {"move ten digits",
         "triggers.move",
         {"Oil", "", "0000000001"},
         bad,
         "triggers.move: the index is a whole number"},
        {"move signed",
         "triggers.move",
         {"Oil", "", "-1"},
         bad,
         "triggers.move: the index is a whole number"},
        {"move plus", "triggers.move", {"Oil", "", "+1"}, bad, "triggers.move: the index is a whole number"},
        {"move spaced",
         "triggers.move",
         {"Oil", "", " 1"},
         bad,
         "triggers.move: the index is a whole number"},
        {"move empty index",
         "triggers.move",
         {"Oil", "", ""},
         bad,
         "triggers.move: the index is a whole number"},
        {"move index then more",
         "triggers.move",
         {"Oil", "", "1", "2"},
         bad,
         "triggers.move: the index is a whole number"},
        {"flags two", "triggers.flags", {"Oil", "1"}, missing, "triggers.flags: missing argument"},
        {"flags yes", "triggers.flags", {"Oil", "yes", "1"}, bad, "triggers.flags: the flags are 0 or 1"},
        {"flags True", "triggers.flags", {"Oil", "1", "True"}, bad, "triggers.flags: the flags are 0 or 1"},
        {"flags spaced", "triggers.flags", {"Oil", " 1", "1"}, bad, "triggers.flags: the flags are 0 or 1"},
        {"flags empty", "triggers.flags", {"Oil", "1", ""}, bad, "triggers.flags: the flags are 0 or 1"},
        {"flags extra",
         "triggers.flags",
         {"Oil", "1", "1", "1"},
         bad,
         "triggers.flags: the flags are 0 or 1"},
        {"comment no name", "triggers.comment", {"", "text"}, missing, "triggers.comment: missing argument"},
        {"set text one", "triggers.set_text", {"Oil"}, missing, "triggers.set_text: missing argument"},
        {"set text no name",
         "triggers.set_text",
         {"", oneTrigger},
         missing,
         "triggers.set_text: missing argument"},
        {"run order one", "triggers.run_order", {"Oil"}, missing, "triggers.run_order: missing argument"},
        {"run order word",
         "triggers.run_order",
         {"Oil", "first"},
         bad,
         "triggers.run_order: the position is a whole number (0 runs first)"},
        {"run order ten digits",
         "triggers.run_order",
         {"Oil", "1000000000"},
         bad,
         "triggers.run_order: the position is a whole number (0 runs first)"},
        {"set all text none",
         "triggers.set_all_text",
         {},
         missing,
         "triggers.set_all_text: missing argument"},
        {"set all text empty",
         "triggers.set_all_text",
         {""},
         missing,
         "triggers.set_all_text: missing argument"},
        {"line add two",
         "triggers.line.add",
         {"Oil", "events/0"},
         missing,
         "triggers.line.add: missing argument"},
        {"line add no trigger",
         "triggers.line.add",
         {"", "events/0", "time.every(5)"},
         missing,
         "triggers.line.add: missing argument"},
        {"line add condition branch",
         "triggers.line.add",
         {"Oil", "conditions/0/then/0", "x"},
         bad,
         "triggers.line.add: not a line path: \"conditions/0/then/0\"" + linePaths},
        {"line add argument path",
         "triggers.line.add",
         {"Oil", "actions/0/argument/1", "x"},
         bad,
         "triggers.line.add: not a line path: \"actions/0/argument/1\"" + linePaths},
        {"line set empty path",
         "triggers.line.set",
         {"Oil", "", "x"},
         bad,
         "triggers.line.set: not a line path: \"\"" + linePaths},
        {"line move bad from",
         "triggers.line.move",
         {"Oil", "events", "events/1"},
         bad,
         "triggers.line.move: not a line path: \"events\"" + linePaths},
        {"line move bad to",
         "triggers.line.move",
         {"Oil", "events/0", "events/1/"},
         bad,
         "triggers.line.move: not a line path: \"events/1/\"" + linePaths},
        {"line move to takes the rest",
         "triggers.line.move",
         {"Oil", "events/0", "events/1", "x"},
         bad,
         "triggers.line.move: not a line path: \"events/1\tx\"" + linePaths},
        {"line move two",
         "triggers.line.move",
         {"Oil", "events/0"},
         missing,
         "triggers.line.move: missing argument"},
        {"line delete one",
         "triggers.line.delete",
         {"Oil"},
         missing,
         "triggers.line.delete: missing argument"},
        {"line delete past limit",
         "triggers.line.delete",
         {"Oil", "events/100001"},
         bad,
         "triggers.line.delete: not a line path: \"events/100001\"" + linePaths},
        {"line enable two",
         "triggers.line.enable",
         {"Oil", "actions/0"},
         missing,
         "triggers.line.enable: missing argument"},
        {"line enable bad path first",
         "triggers.line.enable",
         {"Oil", "action/0", "maybe"},
         bad,
         "triggers.line.enable: not a line path: \"action/0\"" + linePaths},
        {"line enable bad flag",
         "triggers.line.enable",
         {"Oil", "actions/0", "on"},
         bad,
         "triggers.line.enable: on is 0 or 1"},
        {"arg set two",
         "triggers.arg.set",
         {"Oil", "actions/0/argument/0"},
         missing,
         "triggers.arg.set: missing argument"},
        {"arg set bare line path",
         "triggers.arg.set",
         {"Oil", "actions/0", "1"},
         bad,
         "triggers.arg.set: not an argument path: \"actions/0\"" + argumentPaths},
        {"arg set no index",
         "triggers.arg.set",
         {"Oil", "actions/0/argument", "1"},
         bad,
         "triggers.arg.set: not an argument path: \"actions/0/argument\"" + argumentPaths},
        {"variable add two",
         "triggers.variable.add",
         {"x", "integer"},
         missing,
         "triggers.variable.add: missing argument"},
        {"variable add no name",
         "triggers.variable.add",
         {"", "integer", "1"},
         missing,
         "triggers.variable.add: missing argument"},
        {"variable add bad type",
         "triggers.variable.add",
         {"x", "Integer", "1"},
         bad,
         "triggers.variable.add: not a type: \"Integer\""},
        {"variable add empty type",
         "triggers.variable.add",
         {"x", "", "1"},
         bad,
         "triggers.variable.add: not a type: \"\""},
        {"variable set three",
         "triggers.variable.set",
         {"x", "y", "integer"},
         missing,
         "triggers.variable.set: missing argument"},
        {"variable set no new name",
         "triggers.variable.set",
         {"x", "", "integer", "1"},
         missing,
         "triggers.variable.set: missing argument"},
        {"variable set bad type",
         "triggers.variable.set",
         {"x", "y", "number", "1"},
         bad,
         "triggers.variable.set: not a type: \"number\""},
        {"variable delete",
         "triggers.variable.delete",
         {},
         missing,
         "triggers.variable.delete: missing argument"},
        {"initial set one",
         "triggers.initial.set",
         {"DepositAmount"},
         missing,
         "triggers.initial.set: missing argument"},
        {"initial set empty value",
         "triggers.initial.set",
         {"DepositAmount", ""},
         missing,
         "triggers.initial.set: missing argument"},
        {"initial set sum",
         "triggers.initial.set",
         {"1 + 2", "5"},
         bad,
         "triggers.initial.set: not a predefined variable: \"1 + 2\""},
        {"initial set call",
         "triggers.initial.set",
         {"player(1)", "5"},
         bad,
         "triggers.initial.set: not a predefined variable: \"player(1)\""},
        {"initial clear none",
         "triggers.initial.clear",
         {},
         missing,
         "triggers.initial.clear: missing argument"},
        {"initial clear literal",
         "triggers.initial.clear",
         {"5"},
         bad,
         "triggers.initial.clear: not a predefined variable: \"5\""},
    };
    // The order of checks shows in the rows as well: "line enable bad path first" has both a wrong
    // path and the wrong flag "maybe", and must be refused for the path.
    for (const RefusedRow& row : rows) {
        auto result = parse(row.word, row.arguments);
        auto* error = std::get_if<Error>(&result);
        // An accepted row leaves no error to look at, so the continue also keeps the checks below
        // from using a null pointer.
        if (error == nullptr) {
            ADD_FAILURE() << row.name << ": accepted as " << describe(std::get<TriggerEdit>(result));
            continue;
        }
        EXPECT_EQ(error->code, row.code) << row.name;
        EXPECT_EQ(error->message, row.message) << row.name;
        // These refusals concern the command and not a text in the trigger language, so they carry
        // no position and no separate apply message. The text failures further down have both.
        EXPECT_FALSE(error->span.has_value()) << row.name;
        EXPECT_EQ(error->applyMessage, "") << row.name;
    }
}

// The trigger language's own error, as the parser that reads the text gives it.
using ReadError = std::function<qsl::Error(std::string_view)>;

// Index 1 is the parser's error. If the text parses after all, the EXPECT records a failure and an
// empty error is returned, because std::get<1> would throw and end the whole table.
qsl::Error triggerError(std::string_view text) {
    auto parsed = qsl::Parser(table()).parseTrigger(text);
    EXPECT_EQ(parsed.index(), 1u) << text;
    return parsed.index() == 1 ? std::get<1>(parsed) : qsl::Error{};
}

// Reads a whole set, header line included, where triggerError reads a single trigger. "qsl 2\n"
// must therefore be judged here.
qsl::Error setError(std::string_view text) {
    auto parsed = qsl::Parser(table()).parseTriggerMap(text);
    EXPECT_EQ(parsed.index(), 1u) << text;
    return parsed.index() == 1 ? std::get<1>(parsed) : qsl::Error{};
}

qsl::Error expressionError(std::string_view text) {
    auto parsed = qsl::Parser(table()).parseExpression(text);
    EXPECT_EQ(parsed.index(), 1u) << text;
    return parsed.index() == 1 ? std::get<1>(parsed) : qsl::Error{};
}

// Returns a reader bound to one section, since the same line can be right in one and wrong in
// another: "x > 1" is a condition but no action. The section is captured by value because the
// returned function is called after this one has ended.
ReadError lineError(TriggerSection section) {
    return [section](std::string_view text) {
        auto parsed = LineParser(table()).parse(section, text);
        EXPECT_EQ(parsed.index(), 1u) << text;
        return parsed.index() == 1 ? std::get<1>(parsed) : qsl::Error{};
    };
}

// One command whose text the language refuses. The label is the start of the message, and
// failedText is the text after tabs have been put back, which may differ from each single
// argument: {"qsl 1", "category"} is read as "qsl 1\tcategory".
struct TextFailureRow {
    const char* name;
    const char* word;
    std::vector<std::string> arguments;
    std::string label;
    std::string failedText;  // the argument the language read
    ReadError read;
};

TEST(TriggerCommandParser, TextFailuresFrameTheLanguageError) {
    // The label names the part that failed, such as "The line" or "The initial value". For a
    // predefined variable's reference it is the command word itself. An empty trigger text or
    // initial value reaches the language parser and fails there; it is not reported as a missing
    // argument.
    const TextFailureRow rows[] = {
        {"trigger text",
         "triggers.set_text",
         {"Oil", "trigger \"Oil\" {"},
         "The text",
         "trigger \"Oil\" {",
         triggerError},
        {"empty trigger text", "triggers.set_text", {"Oil", ""}, "The text", "", triggerError},
        {"two triggers",
         "triggers.set_text",
         {"Oil", std::string(oneTrigger) + oneTrigger},
         "The text",
         std::string(oneTrigger) + oneTrigger,
         triggerError},
        {"set text", "triggers.set_all_text", {"qsl 2\n"}, "The text", "qsl 2\n", setError},
        {"set text across tabs",
         "triggers.set_all_text",
         {"qsl 1", "category"},
         "The text",
         "qsl 1\tcategory",
         setError},
        {"unknown function in event",
         "triggers.line.add",
         {"Oil", "events/0", "time.evry(5)"},
         "The line",
         "time.evry(5)",
         lineError(TriggerSection::events)},
        {"condition is no action",
         "triggers.line.set",
         {"Oil", "actions/0", "x > 1"},
         "The line",
         "x > 1",
         lineError(TriggerSection::actions)},
        {"two lines",
         "triggers.line.add",
         {"Oil", "actions/0", "a()\nb()"},
         "The line",
         "a()\nb()",
         lineError(TriggerSection::actions)},
        {"open brace",
         "triggers.line.add",
         {"Oil", "actions/0", "if x {"},
         "The line",
         "if x {",
         lineError(TriggerSection::actions)},
        {"argument",
         "triggers.arg.set",
         {"Oil", "actions/0/argument/0", "1 +"},
         "The argument",
         "1 +",
         expressionError},
        {"initial value",
         "triggers.variable.add",
         {"x", "integer", "(1"},
         "The initial value",
         "(1",
         expressionError},
        {"initial value of set",
         "triggers.variable.set",
         {"x", "y", "integer", ""},
         "The initial value",
         "",
         expressionError},
        {"predefined value",
         "triggers.initial.set",
         {"DepositAmount", "1 2"},
         "The value",
         "1 2",
         expressionError},
        {"reference", "triggers.initial.set", {"(", "5"}, "triggers.initial.set", "(", expressionError},
        {"reference to clear",
         "triggers.initial.clear",
         {"A["},
         "triggers.initial.clear",
         "A[",
         expressionError},
    };
    for (const TextFailureRow& row : rows) {
        auto result = parse(row.word, row.arguments);
        auto* error = std::get_if<Error>(&result);
        if (error == nullptr) {
            ADD_FAILURE() << row.name << ": accepted as " << describe(std::get<TriggerEdit>(result));
            continue;
        }
        // The expected error is made by reading the same text directly. A change in the language's
        // wording then moves both sides together, and the row still checks that the command passes
        // it on unchanged.
        const qsl::Error expected = row.read(row.failedText);
        // Guards the comparison itself: two empty messages would agree and prove nothing.
        EXPECT_FALSE(expected.message.empty()) << row.name;
        EXPECT_EQ(error->code, bad) << row.name;
        // The message joins the label and describe(), which includes the position. applyMessage is
        // the bare message without label or position, so both forms are checked.
        EXPECT_EQ(error->message, row.label + ": " + expected.describe()) << row.name;
        // This ASSERT ends the whole test, not just the row, because the next check reads the
        // optional's value.
        ASSERT_TRUE(error->span.has_value()) << row.name;
        EXPECT_EQ(*error->span, expected.span) << row.name;
        EXPECT_EQ(error->applyMessage, expected.message) << row.name;
    }
}

TEST(TriggerCommandParser, LineErrorsPointIntoTheTypedLine) {
    // The line parser stands the text inside a trigger; the refusal must
    // still point at the column of the text as typed.
    auto typo = parse("triggers.line.add", {"Oil", "events/0", "time.every(5, @)"});
    ASSERT_EQ(typo.index(), 1u);
    const Error& error = std::get<Error>(typo);
    ASSERT_TRUE(error.span.has_value());
    EXPECT_EQ(error.span->line, 1u);
    // In "time.every(5, @)" the "@" is the 15th character, counted from 1. Any offset from the
    // trigger placed around the line would show here as another line or column.
    EXPECT_EQ(error.span->column, 15u);
    // "The line: " has ten characters and "1:15: " six, so the first 16 cover the label and the
    // position but leave the wording of the error open.
    EXPECT_EQ(error.message.substr(0, 16), "The line: 1:15: ") << error.message;

    auto open = parse("triggers.line.add", {"Oil", "actions/0", "if x {"});
    ASSERT_EQ(open.index(), 1u);
    ASSERT_TRUE(std::get<Error>(open).span.has_value());
    // "if x {" has six characters, so the error stands at column 7, just past the end of the text,
    // and has no length.
    EXPECT_EQ(*std::get<Error>(open).span, (qsl::SourceSpan{1, 7, 0}));
}

TEST(TriggerCommandParser, ValueSpansArePositionsInTheirArgument) {
    // The two spaces in front are kept when the argument is read, so x stands at column 3. If the
    // argument were trimmed first, the column would be 1 and no longer fit the text as typed.
    auto argument = parse("triggers.arg.set", {"Oil", "actions/0/argument/0", "  x + 1"});
    ASSERT_EQ(argument.index(), 0u);
    const auto& value = std::get<SetTriggerArgument>(std::get<TriggerEdit>(argument)).value;
    EXPECT_EQ(value.span.line, 1u);
    EXPECT_EQ(value.span.column, 3u);

    // Each argument is counted from its own start: the name follows one space and is at column 2,
    // the 7 follows three and is at column 4. The length of the first argument does not shift the
    // second.
    auto initial = parse("triggers.initial.set", {" DepositAmount[object_type(\"Oil\")]", "   7"});
    ASSERT_EQ(initial.index(), 0u);
    const auto& record = std::get<SetPredefinedInitial>(std::get<TriggerEdit>(initial));
    EXPECT_EQ(record.variable.span.line, 1u);
    EXPECT_EQ(record.variable.span.column, 2u);
    EXPECT_EQ(record.variable.node.name, "DepositAmount");
    // The key stays part of the reference, as one expression, and is not folded into the name.
    ASSERT_EQ(record.variable.node.keys.size(), 1u);
    EXPECT_EQ(record.value.span.column, 4u);
}

TEST(TriggerCommandParser, SetTextKeepsTheWholeTrigger) {
    const std::string text =
        "trigger \"Oil\" disabled {\n"
        "  // why\n"
        "  events {\n"
        "    time.every(5)\n"
        "  }\n"
        "  actions {\n"
        "    if x > 1 {\n"
        "      message.all(\"a\tb\")\n"
        "    }\n"
        "  }\n"
        "}\n";
    auto result = parse("triggers.set_text", {"Other", text});
    // The streamed message is evaluated only when the assertion fails, and index 1 then holds the
    // Error. On success std::get<Error> is not reached, so it can't throw.
    ASSERT_EQ(result.index(), 0u) << std::get<Error>(result).message;
    const auto& record = std::get<SetTriggerText>(std::get<TriggerEdit>(result));
    // The command's name argument is the trigger addressed; the text's own
    // name is kept for the editor to judge.
    EXPECT_EQ(record.name, "Other");
    // Name, disabled flag and comment are checked one by one, then the whole tree by its printed
    // form. The single checks say which part was lost; the last one covers events, the if and the
    // tab inside the text.
    EXPECT_EQ(record.trigger.name, "Oil");
    EXPECT_FALSE(record.trigger.enabled);
    ASSERT_EQ(record.trigger.comments.size(), 1u);
    EXPECT_EQ(print(record.trigger), print([&] {
                  auto parsed = qsl::Parser(table()).parseTrigger(text);
                  return std::move(std::get<0>(parsed).node);
              }()));
}

TEST(TriggerCommandParser, TextSplitOverArgumentsIsRejoinedWithTabs) {
    // A tab inside free text arrives as an argument break; the last argument
    // takes the rest of the line, so the trigger reads as it was written.
    auto result = parse(
        "triggers.set_text",
        {"Oil", "trigger \"Oil\" {\n  events {\n  }\n  actions {\n    message.all(\"a", "b\")\n  }\n}\n"});
    // The two arguments split the literal "a\tb" in its middle, so neither half would parse alone.
    // Index 0 already shows that they were joined before the language read them.
    ASSERT_EQ(result.index(), 0u) << std::get<Error>(result).message;
    const auto& trigger = std::get<SetTriggerText>(std::get<TriggerEdit>(result)).trigger;
    ASSERT_EQ(trigger.actions.size(), 1u);
    const auto& call = std::get<qsl::Call>(trigger.actions[0].node);
    ASSERT_EQ(call.arguments.size(), 1u);
    // The tab is back inside the literal's value. Joining with a space or with nothing would also
    // give a valid trigger, so the exact text has to be checked.
    EXPECT_EQ(std::get<qsl::TextLiteral>(call.arguments[0].node).text, "a\tb");
}

TEST(TriggerCommandParser, RecordsMoveWithTheirTrees) {
    auto result = parse("triggers.arg.set", {"Oil", "actions/0/argument/0", "-(x + 1) * 2"});
    ASSERT_EQ(result.index(), 0u);
    TriggerEdit first = std::move(std::get<TriggerEdit>(result));
    // Starts as another alternative on purpose: the assignment below must drop this record and
    // take over the other one with its nested expression tree. The printed result then shows that
    // the whole tree came along. first is not read again after the move.
    TriggerEdit second = AddTriggerCategory{"placeholder"};
    second = std::move(first);
    EXPECT_EQ(describe(second), "SetTriggerArgument|Oil|actions/0/argument/0|-(x + 1) * 2");
}

TEST(TriggerCommandParser, NumberFlagAndLineHelpers) {
    struct IndexRow {
        const char* text;
        std::optional<uint64_t> value;
    };
    // The limit is nine digits and is set by length, not by value: "000000000" is 0, while ten
    // digits are refused. Signs, a decimal point and a full-width digit are refused too, so there
    // is no partial reading in which "1a" would count as 1.
    const IndexRow indexes[] = {
        {"0", 0},
        {"000000000", 0},
        {"999999999", 999999999},
        {"1000000000", std::nullopt},
        {"", std::nullopt},
        {"1a", std::nullopt},
        {"1.0", std::nullopt},
        {"-0", std::nullopt},
        {"１", std::nullopt},
    };
    for (const IndexRow& row : indexes) {
        EXPECT_EQ(TriggerCommandParser::parseIndex(row.text), row.value) << "\"" << row.text << "\"";
    }

    struct FlagRow {
        const char* text;
        std::optional<bool> value;
    };
    // Just four spellings are known: 1, true, 0 and false. No case is folded and no space trimmed,
    // and "01" is not taken as a number. An unknown word gives nullopt, which keeps it apart from
    // a real false.
    const FlagRow flags[] = {
        {"1", true},          {"true", true},         {"0", false},
        {"false", false},     {"True", std::nullopt}, {"TRUE", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt},   {"", std::nullopt},
        {"01", std::nullopt}, {"yes", std::nullopt},
    };
    for (const FlagRow& row : flags) {
        EXPECT_EQ(TriggerCommandParser::parseFlag(row.text), row.value) << "\"" << row.text << "\"";
    }

    struct SplitRow {
        const char* text;
        std::vector<std::string> lines;
    };
    // An empty text has no lines, but each line feed separates two, so "\n" gives two empty ones
    // and "a\n\n" gives three lines. One carriage return at the end of a line is dropped, also on
    // a last line without a line feed; one in the middle of a line stays.
    const SplitRow splits[] = {
        {"", {}},
        {"a", {"a"}},
        {"\n", {"", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\r\nb", {"a\r", "b"}},  // only the one closing carriage return goes
        {"a\rb", {"a\rb"}},
        {"a\n\n", {"a", "", ""}},
        {"a\r", {"a"}},
    };
    for (const SplitRow& row : splits) {
        EXPECT_EQ(TriggerCommandParser::splitLines(row.text), row.lines) << "\"" << row.text << "\"";
    }
}

TEST(TriggerCommandParser, HandlesOnlyTheTriggerWords) {
    struct Row {
        const char* word;
        bool handled;
    };
    // Only the prefix "triggers." with its dot and exact case decides. "triggers.undo" is
    // therefore handled here although parse refuses it as an unknown command, while "triggers"
    // without the dot is not, nor is a word that has the prefix further in.
    const Row rows[] = {
        {"triggers.add", true}, {"triggers.undo", true}, {"triggers.", true},       {"triggers", false},
        {"trigger.add", false}, {"Triggers.add", false}, {"map.triggers.x", false}, {"", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TriggerCommandParser::handles(row.word), row.handled) << row.word;
    }
}

}  // namespace
