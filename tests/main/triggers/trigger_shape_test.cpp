// The Triggers pane's shaping without widgets: quoting, the tree's grouping,
// run-error texts, the text view's problems and draft keeping, following a
// rename by text, the sheets' candidate lists and the drop target.

#include "main/triggers/trigger_shape.h"

#include <gtest/gtest.h>

namespace qor_app::triggers {
namespace {

// Checks the functions that turn published trigger data into the texts, groups and lists the pane
// shows, and the TextDraft that guards typed text. Data is built by hand, so nothing here waits
// for an answer. Most tests walk a table of inputs and expected results and name the failing row
// in the message; the draft test is a sequence in which each step starts from the state the last
// one left. The helper below builds an enabled trigger, and the last two tests share one small
// catalogue of functions, variables and presets.
TriggerItem trigger(std::int64_t id, int position, std::string name, std::string category = {}) {
    TriggerItem t;
    t.id = id;
    t.position = position;
    t.name = std::move(name);
    t.category = std::move(category);
    t.enabled = true;
    return t;
}

// Quotes and backslashes each get a backslash in front, the whole is put in quotes, and line feeds
// and tabs stay as they are. The four characters a, backslash, quote, b give three backslashes
// before the quote: two for the backslash, one for the quote.
TEST(TriggerShape, QuotedTexts) {
    const struct {
        std::string in;
        std::string out;
    } rows[] = {
        {"", "\"\""},
        {"\\", "\"\\\\\""},
        {"\"", "\"\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},  // the backslash added for the quote is not doubled again
        {"two\nlines\tand tab", "\"two\nlines\tand tab\""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(triggerQuoted(row.in), row.out) << row.in;
    }
}

TEST(TriggerShape, HeadersAreExactlyTheThreeWords) {
    for (const char* kind : {"section", "then", "else"}) {
        EXPECT_TRUE(isHeader(TriggerLineItem{.kind = kind})) << kind;
    }
    // The match is case-sensitive, and an empty kind is no header.
    for (const char* kind : {"if", "comment", "Section", "THEN", ""}) {
        EXPECT_FALSE(isHeader(TriggerLineItem{.kind = kind})) << kind;
    }
}

// Groups hold indexes into the trigger list, not ids: B and E have ids 2 and 5 but appear as 1 and
// 4. C names a category that is not in the list, so its index 2 is in no group.
TEST(TriggerShape, TreeGroupsPutTheUncategorisedFirstAndDropUnknownCategories) {
    MapTriggers t;
    t.categories = {{"Base", 2, false}, {"Empty", 0, true}};
    t.triggers = {trigger(1, 0, "A", "Base"), trigger(2, 1, "B"), trigger(3, 2, "C", "Gone"),
                  trigger(4, 3, "D", "Base"), trigger(5, 4, "E")};
    // Index 3 is D, which lies in Base, so the failure must show on that group and not on the
    // uncategorised one.
    t.triggers[3].failed = true;
    const auto groups = treeGroups(t);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].category, "");
    EXPECT_EQ(groups[0].triggers, (std::vector<std::size_t>{1, 4}));
    EXPECT_FALSE(groups[0].failed);
    EXPECT_EQ(groups[1].category, "Base");
    EXPECT_EQ(groups[1].triggers, (std::vector<std::size_t>{0, 3}));
    EXPECT_TRUE(groups[1].failed);
    EXPECT_EQ(groups[2].category, "Empty");
    EXPECT_TRUE(groups[2].triggers.empty()) << "an empty category still shows its group";
    EXPECT_TRUE(groups[2].purple);
    // The count covers the whole list, including C, which the tree leaves out.
    EXPECT_EQ(countsLine(t), "triggers: 5, variables: 0, errors: 0");
}

TEST(TriggerShape, RunErrorTexts) {
    EXPECT_EQ(runErrorsHeading(1), "Last test play: 1 runtime error");
    EXPECT_EQ(runErrorsHeading(2), "Last test play: 2 runtime errors");
    // The singular is for exactly 1; zero takes the plural.
    EXPECT_EQ(runErrorsHeading(0), "Last test play: 0 runtime errors");

    // No trigger is named here, so the label opens with "Start values" where a trigger's name
    // would stand.
    const TriggerRunErrorItem start{.linePath = "initial/0", .frame = 7, .message = "bad"};
    EXPECT_EQ(runErrorLabel(start), "Start values, initial/0, frame 7: bad");
    EXPECT_EQ(runErrorHelp(start), "Show the line");
    // A name with the id 0 is a trigger the map no longer has, so the help says that and does not
    // offer to show a line.
    const TriggerRunErrorItem gone{
        .triggerId = 0, .triggerName = "Old", .subject = "Old", .linePath = "actions/0", .frame = 12, .message = "x"};
    EXPECT_EQ(runErrorLabel(gone), "Old, actions/0, frame 12: x");
    EXPECT_EQ(runErrorHelp(gone), "This map has no trigger Old any more");
}

TEST(TriggerShape, ProblemsOfTheTextView) {
    MapTriggers t;
    TriggerItem win = trigger(4, 0, "Win");
    win.text = "stored";
    // Two triggers have errors; the one of trigger 9 must not turn up among the problems of Win,
    // whose id is 4.
    t.errors = {{4, "Win", "actions/0", 3, 5, "check"}, {9, "Other", "", 1, 1, "not ours"}};
    t.runErrors = {{.triggerId = 4, .line = 2, .column = 1, .message = "boom"}};
    t.apply = {.serial = 6, .triggerName = "Win", .ok = false, .line = 3, .column = 5, .message = "parse"};

    // A refused apply comes first, then the stored errors, then the runtime errors with "test
    // play: " in front. The last two hold positions in the stored text, so they are left out once
    // the draft differs from it.
    const struct {
        const char* name;
        std::string draft;
        // The serial of the apply being waited for. The published result has serial 6, so -1 and 5
        // do not match it and its message stays out.
        std::int64_t awaited;
        std::vector<Problem> expected;
    } rows[] = {
        {"stored text, no apply of ours", "stored", -1, {{3, 5, "check"}, {2, 1, "test play: boom"}}},
        {"stored text after our refused apply", "stored", 6,
         {{3, 5, "parse"}, {3, 5, "check"}, {2, 1, "test play: boom"}}},
        {"a draft hides the stored errors", "typed", 6, {{3, 5, "parse"}}},
        {"an apply result of another serial", "typed", 5, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(textProblems(t, win, row.draft, row.awaited), row.expected) << row.name;
    }
    // The serial still fits here, so this shows that the apply result is matched by trigger name
    // as well.
    TriggerItem other = win;
    other.name = "Lose";
    EXPECT_EQ(textProblems(t, other, "typed", 6), std::vector<Problem>{}) << "another trigger's apply";

    // The core's check of the draft stands in for the stored errors.
    const DraftCheck typed{"Win", "typed", {{3, 5, "parse"}, {2, 7, "no string label \"X\""}}};
    // A check counts for the very name and draft it was made from. "type" is the draft one key
    // before "typed", and its positions may no longer fit.
    const DraftCheck older{"Win", "type", {{1, 1, "old"}}};
    const DraftCheck renamed{"Lose", "typed", {{1, 1, "old"}}};
    // In the second row the apply result and the check both report "parse" at 3, 5; the list must
    // hold it once.
    const struct {
        const char* name;
        std::string draft;
        std::int64_t awaited;
        const DraftCheck* checked;
        std::vector<Problem> expected;
    } drafts[] = {
        {"a checked draft", "typed", -1, &typed, {{3, 5, "parse"}, {2, 7, "no string label \"X\""}}},
        {"its refused apply shows once", "typed", 6, &typed, {{3, 5, "parse"}, {2, 7, "no string label \"X\""}}},
        {"the check of an older draft", "typed", -1, &older, {}},
        {"the check of another trigger", "typed", -1, &renamed, {}},
        {"the stored text ignores the check", "stored", -1, &typed, {{3, 5, "check"}, {2, 1, "test play: boom"}}},
    };
    for (const auto& row : drafts) {
        EXPECT_EQ(textProblems(t, win, row.draft, row.awaited, row.checked), row.expected) << row.name;
    }

    // Lines count from 1. A number before the first or after the last line gives an empty text and
    // not an error.
    EXPECT_EQ(sourceLine("a\nbb\nccc", 2), "bb");
    EXPECT_EQ(sourceLine("a\nbb", 0), "");
    EXPECT_EQ(sourceLine("a\nbb", 3), "");
    // Columns count from 1 too: column 5 needs four spaces before the caret. Column 0 is treated
    // like the first column.
    EXPECT_EQ(caretLine(5), "    ^");
    EXPECT_EQ(caretLine(0), "^");
}

TEST(TriggerShape, EditorTextKeepsNonBreakingSpacesAndTurnsOnlyBlockBreaksIntoLineFeeds) {
    // A text document separates its blocks with U+2029, which has to become a line feed. The
    // non-breaking space must not turn into a plain one, and the emoji, two UTF-16 units in a
    // QString, must come through whole.
    const QString raw = QString::fromUtf8("a\u00A0b") + QChar::ParagraphSeparator + QString::fromUtf8("c\U0001F600");
    EXPECT_EQ(editorText(raw), QString::fromUtf8("a\u00A0b\nc\U0001F600"));
}

TEST(TriggerShape, DraftIsKeptAgainstOtherEdits) {
    TextDraft d;
    d.start("one");
    // The result says whether the draft took the published text.
    EXPECT_TRUE(d.published("two")) << "an untouched draft follows the store";
    EXPECT_EQ(d.draft(), "two");
    EXPECT_FALSE(d.dirty());

    d.edit("typed");
    // The new text is turned down for the draft but remembered, which the revert below depends on.
    EXPECT_FALSE(d.published("three")) << "an unsent draft is never overwritten";
    EXPECT_EQ(d.draft(), "typed");
    EXPECT_TRUE(d.changedElsewhere());
    EXPECT_FALSE(d.published("three")) << "the same publication again changes nothing";
    // Goes back to the latest published text, "three", not to the one the typing started from.
    d.revert();
    EXPECT_EQ(d.draft(), "three");
    EXPECT_FALSE(d.changedElsewhere());

    d.edit("mine");
    // Makes the given text both the draft and the stored state, so "mine" is gone and nothing is
    // left to send.
    d.adopt("core form");
    EXPECT_EQ(d.draft(), "core form");
    EXPECT_FALSE(d.dirty());
    d.edit("core form");
    EXPECT_FALSE(d.changedElsewhere());
}

// The last argument is the position the trigger had before the apply. An unchanged name is
// returned as it is; if the name is gone, a name that was not there before takes its place.
TEST(TriggerShape, AppliedNameFollowsARenameByText) {
    MapTriggers before;
    before.triggers = {trigger(1, 0, "A"), trigger(2, 1, "B")};
    MapTriggers renamed;
    // The ids differ from the ones before, so they cannot be used to find the renamed trigger.
    renamed.triggers = {trigger(7, 0, "A"), trigger(8, 1, "Bee")};
    EXPECT_EQ(appliedName(before, renamed, "B", 1), "Bee");
    EXPECT_EQ(appliedName(before, before, "B", 1), "B");
    MapTriggers alsoAdded = renamed;
    alsoAdded.triggers.push_back(trigger(9, 2, "New"));
    EXPECT_EQ(appliedName(before, alsoAdded, "B", 1), "Bee") << "two new names: the old position decides";
    EXPECT_EQ(appliedName(before, MapTriggers{}, "B", 1), std::nullopt);
}

TEST(TriggerShape, DropTargetSkipsTheDraggedRowAndRowsWithoutFrames) {
    const std::vector<TriggerLineItem> lines{{.id = 1, .kind = "section"}, {.id = 2, .kind = "event"},
                                             {.id = 3, .kind = "event"}, {.id = 4, .kind = "event"}};
    const std::map<std::int64_t, QRect> frames{
        {1, QRect(0, 0, 100, 20)}, {2, QRect(0, 20, 100, 20)}, {3, QRect(0, 40, 100, 20)}};
    const struct {
        QPoint at;
        std::int64_t dragging;
        std::int64_t expected;  // 0: none
    } rows[] = {{{5, 5}, 2, 1}, {{5, 25}, 2, 0}, {{5, 45}, 2, 3}, {{5, 65}, 2, 0}, {{150, 5}, 2, 0}, {{5, 25}, 3, 2}};
    for (const auto& row : rows) {
        const TriggerLineItem* t = dropTarget(lines, frames, row.dragging, row.at);
        // No line has the id 0, so it can stand for "no target".
        EXPECT_EQ(t ? t->id : 0, row.expected) << row.at.x() << "," << row.at.y() << " dragging " << row.dragging;
    }
}

// A line of kind "if" or "comment" offers no entry while it is on, yet once off it can be turned
// on like an action.
TEST(TriggerShape, LineMenuOnOffEntry) {
    const struct {
        const char* kind;
        bool enabled;
        const char* entry;
    } rows[] = {{"if", true, ""},       {"comment", true, ""},      {"action", true, "Turn Off"},
                {"if", false, "Turn On"}, {"action", false, "Turn On"}, {"comment", false, "Turn On"}};
    for (const auto& row : rows) {
        EXPECT_EQ(onOffEntry(TriggerLineItem{.kind = row.kind, .enabled = row.enabled}), row.entry)
            << row.kind << " " << row.enabled;
    }
    EXPECT_EQ(newLineHelp("events"), "New event");
    EXPECT_EQ(newLineHelp("conditions"), "New condition");
    EXPECT_EQ(newLineHelp("then"), "New action");
}

// One event, one action and three calls that differ in return type: boolean, integer and none. The
// lists below depend on that difference.
MapTriggers catalogue() {
    MapTriggers t;
    t.functions = {
        {.functionId = "map.init", .kind = "event", .category = "Map", .name = "Map starts"},
        {.functionId = "player.alive", .kind = "call", .category = "Player", .name = "Is alive", .returnType = "boolean"},
        {.functionId = "player.money", .kind = "call", .category = "Player", .name = "Money", .returnType = "integer"},
        {.functionId = "message.all", .kind = "action", .category = "Message", .name = "Show a message"},
        {.functionId = "unit.any", .kind = "call", .category = "Unit", .name = "Any unit", .returnType = ""},
    };
    t.variables = {{"count", "integer"}, {"flag", "boolean"}, {"n2", "integer"}};
    t.predefined = {{.reference = "Money[player(1)]", .valueType = "integer"},
                    {.reference = "Alive[player(1)]", .valueType = "boolean"}};
    t.presets = {{"integer", "Ten", "10"}, {"", "Anything", "x"}, {"boolean", "Yes", "true"}};
    return t;
}

// Keeps the order, so the comparisons check the sequence too.
std::vector<std::string> ids(const std::vector<TriggerFunctionItem>& fs) {
    std::vector<std::string> out;
    for (const auto& f : fs) {
        out.push_back(f.functionId);
    }
    return out;
}

TEST(TriggerShape, NewLineChoicesAndSearch) {
    const MapTriggers t = catalogue();
    EXPECT_EQ(ids(lineChoices(t, "events")), std::vector<std::string>{"map.init"});
    // Conditions take calls that return a boolean, so Money and the call without a return type are
    // missing.
    EXPECT_EQ(ids(lineChoices(t, "conditions")), std::vector<std::string>{"player.alive"});
    EXPECT_EQ(ids(lineChoices(t, "actions")), std::vector<std::string>{"message.all"});

    const auto calls = argumentCalls(t, TriggerPartItem{});
    // The search ignores case and looks through name, space, category: "ive pla" is found in "Is
    // alive Player". A single space therefore matches each function.
    const struct {
        const char* search;
        std::vector<std::string> expected;
    } rows[] = {
        {"", {"player.alive", "player.money", "unit.any"}},
        {"MONEY", {"player.money"}},
        {"player", {"player.alive", "player.money"}},  // the category matches every function of it
        {"ive pla", {"player.alive"}},                 // across the joining space
        {" ", {"player.alive", "player.money", "unit.any"}},
        {"nothing", {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ids(searchFunctions(calls, QString::fromUtf8(row.search))), row.expected) << row.search;
    }
    // Takes the first variable of the map, or a placeholder name when there is none.
    EXPECT_EQ(setVariableText(t), "set count = 0");
    EXPECT_EQ(setVariableText(MapTriggers{}), "set Variable = 0");
}

TEST(TriggerShape, ArgumentCandidatesFollowTheValueType) {
    const MapTriggers t = catalogue();
    const TriggerPartItem integer{.valueType = "integer", .slot = "argument"};
    const TriggerPartItem any{.slot = "argument"};
    const TriggerPartItem assigned{.valueType = "integer", .slot = "variable"};
    const TriggerPartItem boolean{.valueType = "boolean", .slot = "argument"};

    EXPECT_EQ(argumentKinds(integer),
              (std::vector<std::string>{"Preset", "Variable", "Function", "Value", "Arithmetic", "Text"}));
    EXPECT_EQ(argumentKinds(boolean), (std::vector<std::string>{"Preset", "Variable", "Function", "Value", "Text"}));
    // The slot outweighs the type: this part is an integer as well, but only a variable can be
    // assigned to.
    EXPECT_EQ(argumentKinds(assigned), (std::vector<std::string>{"Variable", "Text"}));

    // The map's own variables come first, then the predefined references, each in list order.
    EXPECT_EQ(argumentVariables(t, integer), (std::vector<std::string>{"count", "n2", "Money[player(1)]"}));
    // Without a value type nothing is filtered out here; presets behave differently, as checked
    // below.
    EXPECT_EQ(argumentVariables(t, any),
              (std::vector<std::string>{"count", "flag", "n2", "Money[player(1)]", "Alive[player(1)]"}));
    EXPECT_EQ(argumentPresets(t, integer).size(), 1u);
    ASSERT_EQ(argumentPresets(t, any).size(), 1u) << "an empty type lists only presets of the empty type";
    EXPECT_EQ(argumentPresets(t, any)[0].label, "Anything");
    EXPECT_EQ(ids(argumentCalls(t, integer)), std::vector<std::string>{"player.money"});
    EXPECT_EQ(ids(argumentCalls(t, any)).size(), 3u);

    const TriggerPartItem text{.valueType = "text"};
    // For the type text the input is quoted and escaped; for an integer it is passed on exactly as
    // typed.
    EXPECT_EQ(valueText(text, "say \"hi\" \\"), "\"say \\\"hi\\\" \\\\\"");
    EXPECT_EQ(valueText(integer, "say \"hi\" \\"), "say \"hi\" \\");
    // Each operand gets its own brackets, so an operand with operators in it stays together. The
    // text is put together without being calculated: a zero on the right is no special case.
    EXPECT_EQ(arithmeticText("0", "%", "0"), "(0) % (0)");
    EXPECT_EQ(arithmeticText("5", "%", "0"), "(5) % (0)");
}

}  // namespace
}  // namespace qor_app::triggers
