/*
 * Parses one sample trigger and addresses its entries by paths such as actions/1/then/0, where
 * indexes count from 0 and comments count as entries. Lines are found, taken out and put in, and
 * the printed trigger shows what did or did not change. find and take answer with a variant, index
 * 0 for the line and 1 for the refusal text, while checkInsertion and put answer with a text that
 * is empty on success. firstTrigger refers into the parsed set, so the set must outlive the
 * trigger.
 */
#include "core/triggers/trigger_lines.h"

#include <gtest/gtest.h>

#include "core/triggers/line_parser.h"
#include "core/triggers/line_printer.h"
#include "trigger_test_support.h"

using namespace qor_editor;
using namespace trigger_test;

namespace {

// Two events, one condition and three actions. The if at actions/1 has two then entries, the
// second a comment, and one else entry, an inner if without an else. The expected paths and
// refusals depend on these counts.
constexpr std::string_view sample =
    "qsl 1\n"
    "trigger \"T\" {\n"
    "  events {\n"
    "    time.every(5)\n"
    "    // about the events\n"
    "  }\n"
    "  conditions {\n"
    "    x > 1\n"
    "  }\n"
    "  actions {\n"
    "    set x = x + 1\n"
    "    if x == 2 {\n"
    "      message.all(\"two\")\n"
    "      // in then\n"
    "    } else {\n"
    "      if x == 3 {\n"
    "        message.all(\"three\")\n"
    "      }\n"
    "    }\n"
    "    message.all(\"last\")\n"
    "  }\n"
    "}\n";

// The reference holds a pointer to one of several node types, and the generic lambda lets overload
// resolution pick the matching print. An if prints as its header alone: actions/1 gives "if x ==
// 2".
std::string printLine(const LineReference& line) {
    const LinePrinter printer(table());
    return std::visit([&](auto* node) { return printer.print(*node); }, line);
}

TEST(TriggerLines, FindsEveryReachableLine) {
    struct Row {
        const char* path;
        // 0 is an event, 1 a condition, 2 an action and 3 a comment, whichever section holds the
        // comment.
        std::size_t alternative;  // of LineReference
        const char* text;
    };
    const Row rows[] = {
        {"events/0", 0, "time.every(5)"},
        {"events/1", 3, "// about the events"},
        {"conditions/0", 1, "x > 1"},
        {"actions/0", 2, "set x = x + 1"},
        {"actions/1", 2, "if x == 2"},
        {"actions/1/then/0", 2, "message.all(\"two\")"},
        {"actions/1/then/1", 3, "// in then"},
        {"actions/1/else/0", 2, "if x == 3"},
        {"actions/1/else/0/then/0", 2, "message.all(\"three\")"},
        {"actions/2", 2, "message.all(\"last\")"},
    };
    qsl::TriggerMap set = parseSet(sample);
    for (const Row& row : rows) {
        auto found = TriggerLines().find(firstTrigger(set), linePath(row.path));
        if (auto* refusal = std::get_if<std::string>(&found)) {
            ADD_FAILURE() << row.path << ": " << *refusal;
            // A refusal holds no LineReference, so the row is left before std::get would throw,
            // and the remaining rows still run.
            continue;
        }
        EXPECT_EQ(std::get<LineReference>(found).index(), row.alternative) << row.path;
        EXPECT_EQ(printLine(std::get<LineReference>(found)), row.text) << row.path;
    }
}

TEST(TriggerLines, RefusesPathsThatLeadNowhere) {
    // Three ways to lead nowhere: an index equal to the entry count, as events/2 with two events;
    // a step through an entry that is no if, as actions/0 or the comment at actions/1/then/1; and
    // an empty branch, as the inner if's else.
    const char* paths[] = {
        "events/2",
        "conditions/1",
        "actions/3",
        "actions/0/then/0",
        "actions/2/then/0",
        "actions/1/then/2",
        "actions/1/else/1",
        "actions/1/then/1/then/0",
        "actions/1/else/0/else/0",
    };
    qsl::TriggerMap set = parseSet(sample);
    qsl::Trigger& trigger = firstTrigger(set);
    const std::string before = print(trigger);
    for (const char* path : paths) {
        // The refusal repeats the whole path asked for, not the step that failed.
        const std::string expected = std::string("No line ") + path + " in this trigger";
        auto found = TriggerLines().find(trigger, linePath(path));
        ASSERT_EQ(found.index(), 1u) << path;
        EXPECT_EQ(std::get<std::string>(found), expected);
        auto taken = TriggerLines().take(trigger, linePath(path));
        ASSERT_EQ(taken.index(), 1u) << path;
        EXPECT_EQ(std::get<std::string>(taken), expected);
    }
    EXPECT_EQ(print(trigger), before) << "a refused take changes nothing";
}

TEST(TriggerLines, InsertionMayAppendButNotSkip) {
    qsl::TriggerMap set = parseSet(sample);
    qsl::Trigger& trigger = firstTrigger(set);
    const TriggerLines lines;
    // Inserting allows one index more than finding: with two events, events/2 appends and events/3
    // would leave a gap. An empty list takes index 0, so the inner if's else/0 is allowed here
    // though find refuses it. Only the last step has this allowance: actions/3 is past the end and
    // has no then to enter.
    EXPECT_EQ(lines.checkInsertion(trigger, linePath("events/2")), "");
    EXPECT_EQ(lines.checkInsertion(trigger, linePath("events/3")), "No line events/3 in this trigger");
    EXPECT_EQ(lines.checkInsertion(trigger, linePath("actions/1/then/2")), "");
    EXPECT_EQ(lines.checkInsertion(trigger, linePath("actions/1/else/0/else/0")), "");
    EXPECT_EQ(lines.checkInsertion(trigger, linePath("actions/0/then/0")),
              "No line actions/0/then/0 in this trigger");
    EXPECT_EQ(lines.checkInsertion(trigger, linePath("actions/3/then/0")),
              "No line actions/3/then/0 in this trigger");
}

TEST(TriggerLines, TakeRemovesTheLineAndWhatItHolds) {
    qsl::TriggerMap set = parseSet(sample);
    qsl::Trigger& trigger = firstTrigger(set);
    // The if comes out with both branches, and the entry behind it moves up: message.all("last")
    // goes from actions/2 to actions/1.
    auto taken = TriggerLines().take(trigger, linePath("actions/1"));
    ASSERT_EQ(taken.index(), 0u);
    const TriggerLine& line = std::get<TriggerLine>(taken);
    ASSERT_EQ(line.index(), 2u);
    const auto& decision = std::get<qsl::IfThenElse>(std::get<qsl::Action>(line));
    EXPECT_EQ(decision.thenActions.size(), 2u);
    EXPECT_EQ(decision.elseActions.size(), 1u);
    EXPECT_EQ(print(trigger),
              "trigger \"T\" {\n"
              "  events {\n"
              "    time.every(5)\n"
              "    // about the events\n"
              "  }\n"
              "  conditions {\n"
              "    x > 1\n"
              "  }\n"
              "  actions {\n"
              "    set x = x + 1\n"
              "    message.all(\"last\")\n"
              "  }\n"
              "}\n");

    auto comment = TriggerLines().take(trigger, linePath("events/1"));
    ASSERT_EQ(comment.index(), 0u);
    EXPECT_EQ(std::get<TriggerLine>(comment).index(), 3u) << "a comment comes out as a comment line";
}

TEST(TriggerLines, CommentActionComesOutAsACommentLine) {
    qsl::TriggerMap set = parseSet(sample);
    // Inside a branch the comment is stored as an action node, yet it is handed out as alternative
    // 3, like a comment taken from events. Its text comes without the slashes and the space after
    // them.
    auto taken = TriggerLines().take(firstTrigger(set), linePath("actions/1/then/1"));
    ASSERT_EQ(taken.index(), 0u);
    ASSERT_EQ(std::get<TriggerLine>(taken).index(), 3u);
    EXPECT_EQ(std::get<qsl::Comment>(std::get<TriggerLine>(taken)).text, "in then");
}

TEST(TriggerLines, PutKeepsEachSectionToItsOwnLines) {
    struct Row {
        const char* path;
        // The section the text is parsed as. It may differ from the section in path, and that
        // mismatch is what put has to refuse.
        TriggerSection lineSection;
        const char* line;
        const char* refusal;
    };
    const Row rows[] = {
        {"events/0", TriggerSection::conditions, "x > 2", "Only events go into Events"},
        {"events/0", TriggerSection::actions, "message.all(\"a\")", "Only events go into Events"},
        {"conditions/0", TriggerSection::events, "map.init()", "Only conditions go into Conditions"},
        {"actions/0", TriggerSection::events, "map.init()", "Only actions go into Actions"},
        {"actions/1/then/0", TriggerSection::conditions, "x", "Only actions go into Actions"},
        {"events/0", TriggerSection::conditions, "// fine anywhere", ""},
        {"conditions/1", TriggerSection::events, "// fine anywhere", ""},
        {"actions/3", TriggerSection::events, "// fine anywhere", ""},
        {"events/2", TriggerSection::events, "map.init()", ""},
        {"events/3", TriggerSection::events, "map.init()", "No line events/3 in this trigger"},
        {"actions/0/then/0", TriggerSection::actions, "map.init()",
         "No line actions/0/then/0 in this trigger"},
    };
    for (const Row& row : rows) {
        // Each row needs a fresh set because accepted rows change it: once a comment went in at
        // events/0 there would be three events, and events/3, expected to be refused, would be a
        // valid append.
        qsl::TriggerMap set = parseSet(sample);
        qsl::Trigger& trigger = firstTrigger(set);
        auto parsed = LineParser(table()).parse(row.lineSection, row.line);
        ASSERT_EQ(parsed.index(), 0u) << row.path << " " << row.line;
        EXPECT_EQ(TriggerLines().put(trigger, linePath(row.path), std::move(std::get<TriggerLine>(parsed))),
                  row.refusal)
            << row.path << " " << row.line;
    }
}

TEST(TriggerLines, PutInsertsAndTakeGivesBack) {
    qsl::TriggerMap set = parseSet(sample);
    qsl::Trigger& trigger = firstTrigger(set);
    const std::string before = print(trigger);
    auto parsed = LineParser(table()).parse(TriggerSection::actions, "// added");
    ASSERT_EQ(parsed.index(), 0u);
    ASSERT_EQ(
        TriggerLines().put(trigger, linePath("actions/1/else/0/then/0"), std::move(std::get<0>(parsed))), "");
    auto found = TriggerLines().find(trigger, linePath("actions/1/else/0/then/1"));
    ASSERT_EQ(found.index(), 0u);
    EXPECT_EQ(printLine(std::get<LineReference>(found)), "message.all(\"three\")")
        << "later entries moved down";

    const auto& inner =
        std::get<qsl::IfThenElse>(std::get<qsl::IfThenElse>(trigger.actions[1].node).elseActions[0].node);
    EXPECT_EQ(inner.thenActions[0].span, qsl::SourceSpan{}) << "a put entry has no span of its own";
    EXPECT_TRUE(std::holds_alternative<qsl::Comment>(inner.thenActions[0].node));

    // Moving a line: take it and put it elsewhere.
    auto taken = TriggerLines().take(trigger, linePath("actions/0"));
    ASSERT_EQ(taken.index(), 0u);
    // Two actions are left after the take, so actions/2 is the append position and the set line
    // becomes the last one.
    ASSERT_EQ(TriggerLines().put(trigger, linePath("actions/2"), std::move(std::get<TriggerLine>(taken))),
              "");
    auto last = TriggerLines().find(trigger, linePath("actions/2"));
    ASSERT_EQ(last.index(), 0u);
    EXPECT_EQ(printLine(std::get<LineReference>(last)), "set x = x + 1");

    // The if has moved up from actions/1 to actions/0, so the added comment is now reached through
    // that path. With it gone and the set line back in front, the trigger must print as at the
    // start.
    auto back = TriggerLines().take(trigger, linePath("actions/0/else/0/then/0"));
    ASSERT_EQ(back.index(), 0u);
    auto again = TriggerLines().take(trigger, linePath("actions/2"));
    ASSERT_EQ(again.index(), 0u);
    ASSERT_EQ(TriggerLines().put(trigger, linePath("actions/0"), std::move(std::get<TriggerLine>(again))),
              "");
    EXPECT_EQ(print(trigger), before);
}

}  // namespace

namespace {

// Every line taken out of a trigger prints as a text that reads back, in its
// own section, to a line that prints the same: the line list relies on it.
TEST(TriggerLines, EveryLinePrintsAndReadsBack) {
    const char* paths[] = {
        "events/0",         "events/1",         "conditions/0",
        "actions/0",        "actions/1",        "actions/1/then/0",
        "actions/1/then/1", "actions/1/else/0", "actions/1/else/0/then/0",
        "actions/2",
    };
    qsl::TriggerMap set = parseSet(sample);
    const LinePrinter printer(table());
    const LineParser parser(table());
    for (const char* text : paths) {
        const LinePath path = linePath(text);
        auto taken = TriggerLines().take(firstTrigger(set), path);
        ASSERT_EQ(taken.index(), 0u) << text;
        const std::string printed = printer.print(std::get<TriggerLine>(taken));
        // The section decides what kind of line a text becomes, so it must be the one the path
        // names.
        auto again = parser.parse(path.section, printed);
        ASSERT_EQ(again.index(), 0u) << text << ": " << printed;
        EXPECT_EQ(printer.print(std::get<TriggerLine>(again)), printed) << text;
        // Compared before the taken line is moved away. That line goes back, not the re-read one,
        // because it holds the nested entries that later paths such as actions/1/then/0 need.
        EXPECT_EQ(std::get<TriggerLine>(again).index(), std::get<TriggerLine>(taken).index()) << text;
        // Put it back so the later paths still hold.
        ASSERT_EQ(TriggerLines().put(firstTrigger(set), path, std::move(std::get<TriggerLine>(taken))), "")
            << text;
    }
}

}  // namespace
