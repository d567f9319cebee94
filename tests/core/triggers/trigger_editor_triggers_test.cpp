/*
 * Checks the edits on categories and triggers: adding, renaming, deleting, moving, reordering and
 * replacing by text. Small builders write canonical text, and most tests are tables that start
 * from one shared set and compare the printed result or the refusal. Since the comparison is of
 * whole texts, a row also proves that the parts it does not mention stayed as they were. Where an
 * input breaks two rules at once, the expected refusal fixes which check comes first.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "trigger_editor_test_support.h"

using namespace qor_editor;
using namespace trigger_editor_test;

namespace {

// Canonical pieces: a trigger block with empty events and the given actions,
// and a whole set of categories, variables and trigger blocks.
std::string block(std::string_view head, std::string_view actions = "") {
    // The actions go in as they are, so the caller supplies their four-space indent and the
    // closing line feed of each.
    return "trigger " + std::string(head) + " {\n  events {\n  }\n  actions {\n" + std::string(actions) +
           "  }\n}\n";
}

// Writes the sections in canonical order: categories, variables, triggers. The result is compared
// byte for byte with printed text, so the blank lines matter: one before the categories as a
// group, one before the variables and one before each trigger.
std::string setOf(std::initializer_list<std::string_view> categories, std::string_view variables,
                  std::initializer_list<std::string> triggers) {
    std::string text = "qsl 1\n";
    // An empty section must not leave its blank line behind; with nothing in it the set is just
    // the `qsl 1` line.
    if (categories.size() > 0) {
        text += '\n';
        for (std::string_view name : categories) {
            text += "category \"" + std::string(name) + "\"\n";
        }
    }
    if (!variables.empty()) {
        text += '\n';
        text += variables;
    }
    for (const std::string& trigger : triggers) {
        text += '\n';
        text += trigger;
    }
    return text;
}

constexpr std::string_view variableT = "variable trigger t = trigger(\"C\")\n";

// Holds a reference to C inside an action, next to the one in the variable t, so that a rename has
// two different places to reach.
const std::string triggerA = block("\"A\" category \"Base\"", "    trigger.enable(trigger(\"C\"), false)\n");
const std::string triggerB = block("\"B\"");
// The message text "C" is a plain string that happens to equal the trigger's name; a rename must
// leave it alone.
const std::string triggerC = block("\"C\" category \"Base\"", "    message.all(\"C\")\n");

// Base and Attack; A and C in Base, B in none; A and t refer to C.
const std::string base = setOf({"Base", "Attack"}, variableT, {triggerA, triggerB, triggerC});

std::string in(std::string_view head, const std::string& trigger) {
    // The same block under another header line.
    const std::size_t brace = trigger.find(" {\n");
    // The head replaces everything up to the first " {" that ends a line, so flags and category
    // must be given again if they are to stay. A block without such a brace makes substr throw,
    // because find then returns npos.
    return "trigger " + std::string(head) + trigger.substr(brace);
}

TEST(TriggerEditorCategories, AddRenameAndDelete) {
    // Exactly the longest name allowed; the refusal row below uses 201 bytes, so the two rows pin
    // both sides of the limit.
    const std::string longName(200, 'n');
    const std::vector<EditCase> cases = {
        {"add appends", base, [] { return TriggerEdit{AddTriggerCategory{"Defence"}}; }, "",
         "Added the category \"Defence\"",
         setOf({"Base", "Attack", "Defence"}, variableT, {triggerA, triggerB, triggerC})},
        {"add takes another case as another name", base,
         [] { return TriggerEdit{AddTriggerCategory{"base"}}; }, "", "Added the category \"base\"",
         setOf({"Base", "Attack", "base"}, variableT, {triggerA, triggerB, triggerC})},
        {"add takes 200 bytes", base, [=] { return TriggerEdit{AddTriggerCategory{longName}}; }, "",
         "Added the category \"" + longName + "\"",
         setOf({"Base", "Attack", longName}, variableT, {triggerA, triggerB, triggerC})},
        {"add takes bytes above the controls", base,
         [] { return TriggerEdit{AddTriggerCategory{"B\xc3\xb6se \x7f ~"}}; }, "",
         "Added the category \"B\xc3\xb6se \x7f ~\"",
         setOf({"Base", "Attack", "B\xc3\xb6se \x7f ~"}, variableT, {triggerA, triggerB, triggerC})},
        {"add needs a name", base, [] { return TriggerEdit{AddTriggerCategory{""}}; },
         "A category needs a name"},
        {"add refuses 201 bytes", base, [] { return TriggerEdit{AddTriggerCategory{std::string(201, 'n')}}; },
         "Category names are at most 200 bytes"},
        {"add refuses a tab", base, [] { return TriggerEdit{AddTriggerCategory{"a\tb"}}; },
         "Category names are one line without tabs"},
        {"add refuses a line feed", base, [] { return TriggerEdit{AddTriggerCategory{"a\nb"}}; },
         "Category names are one line without tabs"},
        {"add refuses a name taken", base, [] { return TriggerEdit{AddTriggerCategory{"Base"}}; },
         "There is a category \"Base\" already"},

        {"rename carries the triggers along", base,
         [] {
             // Both the category line and the headers of A and C must change together, or the
             // triggers would name a category that the set no longer lists.
             return TriggerEdit{RenameTriggerCategory{"Base", "Home"}};
         },
         "", "Renamed the category \"Base\" to \"Home\"",
         setOf({"Home", "Attack"}, variableT,
               {in("\"A\" category \"Home\"", triggerA), triggerB, in("\"C\" category \"Home\"", triggerC)})},
        {"rename to its own name changes nothing", base,
         [] {
             // The name is taken, but by the category itself, so the check for duplicates has to
             // leave out the one being renamed.
             return TriggerEdit{RenameTriggerCategory{"Base", "Base"}};
         },
         "", "Renamed the category \"Base\" to \"Base\"", base},
        {"rename of a missing category", base,
         [] {
             // Wrong in two ways: names are compared by case, so "base" is not "Base", and the new
             // name is empty. The missing category is reported, so the lookup comes before the
             // check of the new name.
             return TriggerEdit{RenameTriggerCategory{"base", ""}};
         },
         "No category \"base\""},
        {"rename to an empty name", base,
         [] {
             return TriggerEdit{RenameTriggerCategory{"Base", ""}};
         },
         "A category needs a name"},
        {"rename to a name taken", base,
         [] {
             return TriggerEdit{RenameTriggerCategory{"Base", "Attack"}};
         },
         "There is a category \"Attack\" already"},

        {"delete an empty category", base, [] { return TriggerEdit{DeleteTriggerCategory{"Attack"}}; }, "",
         "Deleted the category \"Attack\"", setOf({"Base"}, variableT, {triggerA, triggerB, triggerC})},
        {"delete refuses while triggers name it", base,
         [] { return TriggerEdit{DeleteTriggerCategory{"Base"}}; },
         "The category \"Base\" has triggers: 2; move or delete them first"},
        {"delete of a missing category", base, [] { return TriggerEdit{DeleteTriggerCategory{"Nope"}}; },
         "No category \"Nope\""},
    };
    runCases(cases);
}

// Runs several edits through one editor, each working on the set the last one left. Base holds A
// and C: moving A away lowers the count in the refusal from 2 to 1, and deleting C brings it to 0,
// after which the category can go.
TEST(TriggerEditorCategories, DeletedOnceItsTriggersAreGone) {
    const DepositDefaults defaults;
    qsl::TriggerMap set = trigger_test::parseSet(base);
    TriggerEditor editor(set, trigger_test::table(), defaults);
    EXPECT_EQ(editor.edit(MoveTrigger{"A", "", 0}).refusal, "");
    EXPECT_EQ(editor.edit(DeleteTriggerCategory{"Base"}).refusal,
              "The category \"Base\" has triggers: 1; move or delete them first");
    EXPECT_EQ(editor.edit(DeleteTrigger{"C"}).refusal, "");
    EXPECT_EQ(editor.edit(DeleteTriggerCategory{"Base"}).message, "Deleted the category \"Base\"");
}

// Covers the edits that change one trigger's existence, name, flags or comment. Deleting C is
// expected to succeed although A and t refer to it, and both references stay in the text as they
// were.
TEST(TriggerEditorTriggers, AddRenameDeleteFlagsAndComment) {
    const std::vector<EditCase> cases = {
        {"add without a category runs last", base,
         [] {
             return TriggerEdit{AddTrigger{"", "D"}};
         },
         "", "Added the trigger \"D\"",
         setOf({"Base", "Attack"}, variableT, {triggerA, triggerB, triggerC, block("\"D\"")})},
        {"add into a category runs last too", base,
         [] {
             // Attack has no triggers yet, and the new one goes to the end of the whole set, not
             // next to its category.
             return TriggerEdit{AddTrigger{"Attack", "D"}};
         },
         "", "Added the trigger \"D\"",
         setOf({"Base", "Attack"}, variableT,
               {triggerA, triggerB, triggerC, block("\"D\" category \"Attack\"")})},
        {"add takes another case as another name", base,
         [] {
             return TriggerEdit{AddTrigger{"", "a"}};
         },
         "", "Added the trigger \"a\"",
         setOf({"Base", "Attack"}, variableT, {triggerA, triggerB, triggerC, block("\"a\"")})},
        {"add checks the category before the name", base,
         [] {
             // The name A is taken and the category is missing; the category is reported.
             return TriggerEdit{AddTrigger{"Nope", "A"}};
         },
         "No category \"Nope\""},
        {"add refuses a name taken", base,
         [] {
             return TriggerEdit{AddTrigger{"", "A"}};
         },
         "There is a trigger \"A\" already"},
        {"add needs a name", base,
         [] {
             // Here the category is missing too, yet the empty name is reported. With the row for
             // "Nope" and "A" this fixes the order of the checks: the form of the name, then the
             // category, then whether the name is taken.
             return TriggerEdit{AddTrigger{"Nope", ""}};
         },
         "A trigger needs a name"},
        {"add refuses 201 bytes", base,
         [] {
             return TriggerEdit{AddTrigger{"", std::string(201, 'x')}};
         },
         "Trigger names are at most 200 bytes"},

        {"rename follows the references", base,
         [] {
             // The value of t and the action in A now say Z, while the message inside the renamed
             // trigger still says "C", because `in` swaps only the header line.
             return TriggerEdit{RenameTrigger{"C", "Z"}};
         },
         "", "Renamed the trigger \"C\" to \"Z\"",
         setOf({"Base", "Attack"}, "variable trigger t = trigger(\"Z\")\n",
               {block("\"A\" category \"Base\"", "    trigger.enable(trigger(\"Z\"), false)\n"), triggerB,
                in("\"Z\" category \"Base\"", triggerC)})},
        {"rename to its own name changes nothing", base,
         [] {
             return TriggerEdit{RenameTrigger{"C", "C"}};
         },
         "", "Renamed the trigger \"C\" to \"C\"", base},
        {"rename of a missing trigger", base,
         [] {
             // The lookup is by case, so "c" does not find C.
             return TriggerEdit{RenameTrigger{"c", "Z"}};
         },
         "No trigger \"c\""},
        {"rename to a tab", base,
         [] {
             return TriggerEdit{RenameTrigger{"C", "x\ty"}};
         },
         "Trigger names are one line without tabs"},
        {"rename to a name taken", base,
         [] {
             return TriggerEdit{RenameTrigger{"C", "A"}};
         },
         "There is a trigger \"A\" already"},

        {"delete leaves the references", base, [] { return TriggerEdit{DeleteTrigger{"C"}}; }, "",
         "Deleted the trigger \"C\"", setOf({"Base", "Attack"}, variableT, {triggerA, triggerB})},
        {"delete of a missing trigger", base, [] { return TriggerEdit{DeleteTrigger{"Nope"}}; },
         "No trigger \"Nope\""},

        {"flags off", base,
         [] {
             // The first flag is enabled, the second initially on. The canonical header has a word
             // only for a flag that is off, so this one gains `disabled` and nothing for the
             // second.
             return TriggerEdit{SetTriggerFlags{"B", false, true}};
         },
         "", "\"B\": enabled no, initially on yes",
         setOf({"Base", "Attack"}, variableT, {triggerA, block("\"B\" disabled"), triggerC})},
        {"flags initially off", base,
         [] {
             return TriggerEdit{SetTriggerFlags{"B", true, false}};
         },
         "", "\"B\": enabled yes, initially on no",
         setOf({"Base", "Attack"}, variableT, {triggerA, block("\"B\" initially_off"), triggerC})},
        {"flags of a missing trigger", base,
         [] {
             return TriggerEdit{SetTriggerFlags{"Nope", true, true}};
         },
         "No trigger \"Nope\""},

        {"comment lines in order", base,
         [] {
             // The empty middle line must survive as a bare `//` with no blank after it.
             return TriggerEdit{SetTriggerComment{"B", {"first", "", "second"}}};
         },
         "", "\"B\": comment changed",
         setOf({"Base", "Attack"}, variableT,
               {triggerA,
                "trigger \"B\" {\n  // first\n  //\n  // second\n  events {\n  }\n  actions {\n  }\n}\n",
                triggerC})},
        {"an empty comment removes it",
         "qsl 1\n\ntrigger \"B\" {\n  // old\n  events {\n  }\n  actions {\n  }\n}\n",
         [] {
             // An empty list leaves no comment line at all, unlike a list with one empty string,
             // which stands for one empty line.
             return TriggerEdit{SetTriggerComment{"B", {}}};
         },
         "", "\"B\": comment changed", setOf({}, "", {triggerB})},
        {"comment of a missing trigger", base,
         [] {
             return TriggerEdit{SetTriggerComment{"Nope", {"x"}}};
         },
         "No trigger \"Nope\""},
    };
    runCases(cases);
}

// The index of a move counts only the triggers of the target category, while the result is a place
// in the run order of the whole set. Base starts as A, B, C, with A and C in the category Base and
// B in none.
TEST(TriggerEditorTriggers, MovesAmongAFoldersTriggers) {
    const std::string bInBase = in("\"B\" category \"Base\"", triggerB);
    const std::vector<EditCase> cases = {
        {"index 0 goes before the folder's first", base,
         [] {
             // Index 0 of Base is A, so B goes in front of it: B, A, C.
             return TriggerEdit{MoveTrigger{"B", "Base", 0}};
         },
         "", "Moved the trigger \"B\" to \"Base\"",
         setOf({"Base", "Attack"}, variableT, {bInBase, triggerA, triggerC})},
        {"index 1 goes before its second", base,
         [] {
             // Index 1 of Base is C. B already stands right before it, so the order stays A, B, C
             // and only the header changes.
             return TriggerEdit{MoveTrigger{"B", "Base", 1}};
         },
         "", "Moved the trigger \"B\" to \"Base\"",
         setOf({"Base", "Attack"}, variableT, {triggerA, bInBase, triggerC})},
        {"a large index goes after its last", base,
         [] {
             // Base has two triggers, so any index from 2 up means after C, the last of them.
             return TriggerEdit{MoveTrigger{"B", "Base", 1000000}};
         },
         "", "Moved the trigger \"B\" to \"Base\"",
         setOf({"Base", "Attack"}, variableT, {triggerA, triggerC, bInBase})},
        {"an empty folder puts it last", base,
         [] {
             // An empty category has no trigger to be placed against, so A goes to the end of the
             // set.
             return TriggerEdit{MoveTrigger{"A", "Attack", 0}};
         },
         "", "Moved the trigger \"A\" to \"Attack\"",
         setOf({"Base", "Attack"}, variableT,
               {triggerB, triggerC, in("\"A\" category \"Attack\"", triggerA)})},
        {"no category is a folder too", base,
         [] {
             // The empty name stands for the triggers without a category. B is the first of these,
             // so C goes before it: A, C, B.
             return TriggerEdit{MoveTrigger{"C", "", 0}};
         },
         "", "Moved the trigger \"C\" to no category",
         setOf({"Base", "Attack"}, variableT, {triggerA, in("\"C\"", triggerC), triggerB})},
        {"the place is counted without the moved trigger", base,
         [] {
             // A is taken out first, which leaves C as index 0 of Base. A lands right before C and
             // so passes B: the run order changes from A, B, C to B, A, C, though A was first in
             // its category before and after.
             return TriggerEdit{MoveTrigger{"A", "Base", 0}};
         },
         "", "Moved the trigger \"A\" to \"Base\"",
         setOf({"Base", "Attack"}, variableT, {triggerB, triggerA, triggerC})},
        {"the only trigger of its folder to index 0 goes last", base,
         [] {
             // With B taken out, no trigger without a category is left, so the rule for an empty
             // category applies and B goes last: A, C, B.
             return TriggerEdit{MoveTrigger{"B", "", 0}};
         },
         "", "Moved the trigger \"B\" to no category",
         setOf({"Base", "Attack"}, variableT, {triggerA, triggerC, triggerB})},
        {"it goes after the comments before its place",
         "qsl 1\n\ntrigger \"A\" {\n  events {\n  }\n  actions {\n  }\n}\n\n// about B\ntrigger \"B\" {\n  "
         "events {\n  }\n"
         "  actions {\n  }\n}\n\ntrigger \"C\" {\n  events {\n  }\n  actions {\n  }\n}\n",
         [] {
             // A free-standing comment is an item of the set but has no index. Without C the
             // candidates are A and B, so index 1 is B, and C goes directly before B, after the
             // comment that precedes it.
             return TriggerEdit{MoveTrigger{"C", "", 1}};
         },
         "", "Moved the trigger \"C\" to no category",
         "qsl 1\n\ntrigger \"A\" {\n  events {\n  }\n  actions {\n  }\n}\n\n// about B\ntrigger \"C\" {\n  "
         "events {\n  }\n"
         "  actions {\n  }\n}\n\ntrigger \"B\" {\n  events {\n  }\n  actions {\n  }\n}\n"},
        {"move of a missing trigger", base,
         [] {
             // Trigger and category are both missing; the trigger is looked up first.
             return TriggerEdit{MoveTrigger{"Nope", "Nada", 0}};
         },
         "No trigger \"Nope\""},
        {"move into a missing category", base,
         [] {
             return TriggerEdit{MoveTrigger{"B", "Nada", 0}};
         },
         "No category \"Nada\""},
    };
    runCases(cases);
}

// Here the index counts all triggers of the set, whatever their category, and the categories stay
// as they are. The index starts at 0 and the message at 1, so index 0 reads as "runs 1 of 3". An
// edit that would change nothing is refused, unlike a rename to the same name, which is accepted.
TEST(TriggerEditorTriggers, RunOrderCrossesFolders) {
    const std::vector<EditCase> cases = {
        {"last to first", base,
         [] {
             return TriggerEdit{SetTriggerRunOrder{"C", 0}};
         },
         "", "\"C\" runs 1 of 3", setOf({"Base", "Attack"}, variableT, {triggerC, triggerA, triggerB})},
        {"first past the end", base,
         [] {
             // With three triggers the last index is 2, so 7 is taken as 2 and reported as 3 of 3.
             return TriggerEdit{SetTriggerRunOrder{"A", 7}};
         },
         "", "\"A\" runs 3 of 3", setOf({"Base", "Attack"}, variableT, {triggerB, triggerC, triggerA})},
        {"first to the middle", base,
         [] {
             // The index is the place A has afterwards: with A taken out, B and C remain, and
             // place 1 lies between them.
             return TriggerEdit{SetTriggerRunOrder{"A", 1}};
         },
         "", "\"A\" runs 2 of 3", setOf({"Base", "Attack"}, variableT, {triggerB, triggerA, triggerC})},
        {"last to last", base,
         [] {
             return TriggerEdit{SetTriggerRunOrder{"C", 2}};
         },
         "\"C\" runs 3 of 3 already"},
        {"last far past the end", base,
         [] {
             // The index is brought down to the last place before it is compared with the present
             // one, so this is the same refusal as for index 2. Adding 1 to this value first would
             // wrap round to 0.
             return TriggerEdit{SetTriggerRunOrder{"C", UINT64_MAX}};
         },
         "\"C\" runs 3 of 3 already"},
        {"middle to its own place", base,
         [] {
             return TriggerEdit{SetTriggerRunOrder{"B", 1}};
         },
         "\"B\" runs 2 of 3 already"},
        {"comments do not count",
         "qsl 1\n\ntrigger \"A\" {\n  events {\n  }\n  actions {\n  }\n}\n\n// about B\ntrigger \"B\" {\n  "
         "events {\n  }\n"
         "  actions {\n  }\n}\n\ntrigger \"C\" {\n  events {\n  }\n  actions {\n  }\n}\n",
         [] {
             // The comment is not counted in the place or in the total: C takes place 1 from B,
             // lands after the comment, and the message says 2 of 3.
             return TriggerEdit{SetTriggerRunOrder{"C", 1}};
         },
         "", "\"C\" runs 2 of 3",
         "qsl 1\n\ntrigger \"A\" {\n  events {\n  }\n  actions {\n  }\n}\n\n// about B\ntrigger \"C\" {\n  "
         "events {\n  }\n"
         "  actions {\n  }\n}\n\ntrigger \"B\" {\n  events {\n  }\n  actions {\n  }\n}\n"},
        {"run order of a missing trigger", base,
         [] {
             return TriggerEdit{SetTriggerRunOrder{"Nope", 0}};
         },
         "No trigger \"Nope\""},
    };
    runCases(cases);
}

// Replaces one trigger by a parsed block, whose header brings its own name, category and flags.
// The edit names the trigger by its old name, and the result stays at the same place in the run
// order.
TEST(TriggerEditorTriggers, TextOfOneTrigger) {
    const std::vector<EditCase> cases = {
        {"a new name keeps the place and the references follow", base,
         [] {
             // The name in the block differs from the old one, so this is a rename as well: t and
             // the action in A follow to Z. The message uses the new name.
             return TriggerEdit{SetTriggerText{
                 "C",
                 trigger("trigger \"Z\" category \"Attack\" disabled {\n  events {\n    time.every(1)\n  }\n"
                         "  actions {\n  }\n}\n")}};
         },
         "", "\"Z\": text applied",
         setOf({"Base", "Attack"}, "variable trigger t = trigger(\"Z\")\n",
               {block("\"A\" category \"Base\"", "    trigger.enable(trigger(\"Z\"), false)\n"), triggerB,
                "trigger \"Z\" category \"Attack\" disabled {\n  events {\n    time.every(1)\n  }\n  actions "
                "{\n  }\n}\n"})},
        {"the same name", base,
         [] {
             // Keeping the name must not count as a clash with the trigger being replaced.
             return TriggerEdit{SetTriggerText{"B", trigger(block("\"B\"", "    message.all(\"B\")\n"))}};
         },
         "", "\"B\": text applied",
         setOf({"Base", "Attack"}, variableT,
               {triggerA, block("\"B\"", "    message.all(\"B\")\n"), triggerC})},
        {"a name another trigger has", base,
         [] {
             return TriggerEdit{SetTriggerText{"C", trigger(block("\"A\""))}};
         },
         "There is a trigger \"A\" already"},
        {"an empty name", base,
         [] {
             // The block parses with an empty name, since `trigger` would otherwise report a
             // failure; it is the editor that refuses it.
             return TriggerEdit{SetTriggerText{"C", trigger(block("\"\""))}};
         },
         "A trigger needs a name"},
        {"a category the set lacks", base,
         [] {
             // Applying a trigger's text does not create categories, so the header may only name
             // one that the set has already.
             return TriggerEdit{SetTriggerText{"C", trigger(block("\"C\" category \"Nope\""))}};
         },
         "No category \"Nope\"; add it first"},
        {"a missing trigger", base,
         [] {
             return TriggerEdit{SetTriggerText{"Nope", trigger(block("\"Nope\""))}};
         },
         "No trigger \"Nope\""},
    };
    runCases(cases);
}

// Replaces everything at once, so nothing of the old categories, variables or triggers remains.
// The new set is checked as a whole: comments outside triggers, names that are empty or there
// twice, and categories that triggers use without the text listing them.
TEST(TriggerEditorTriggers, TextOfTheWholeSet) {
    const std::string one = setOf({}, "variable integer n = 0\n", {block("\"Only\"")});
    const std::string comment =
        "The map file has no place for a comment outside a trigger: put it inside one (its first lines are "
        "the "
        "trigger's comment)";
    // The returned function keeps its own copy of the text because it runs after this call has
    // ended, when its row is reached.
    const auto whole = [](std::string text) {
        return [text] { return TriggerEdit{SetTriggerSetText{trigger_test::parseSet(text)}}; };
    };
    // In the second row A refers to a trigger C that the new text lacks, and the edit is still
    // accepted: references are not checked here. In the last row the old set does have the
    // category Base, but only the categories listed in the new text count.
    const std::vector<EditCase> cases = {
        {"one trigger and no categories", base, whole(one), "",
         "The trigger set: 1 triggers in 0 categories, in their written order", one},
        {"the written order is the run order", base,
         whole(setOf({"Z"}, "", {triggerB, in("\"A\" category \"Z\"", triggerA)})), "",
         "The trigger set: 2 triggers in 1 categories, in their written order",
         setOf({"Z"}, "", {triggerB, in("\"A\" category \"Z\"", triggerA)})},
        {"a comment among the categories", base, whole("qsl 1\n// c\ncategory \"Z\"\n"), comment},
        {"a comment among the variables", base, whole("qsl 1\n// v\nvariable integer n = 0\n"), comment},
        {"a comment among the initial values", base, whole("qsl 1\n// i\ninitial DepositAmount = 10\n"),
         comment},
        {"a comment among the triggers", base, whole("qsl 1\n" + block("\"A\"") + "// after\n"), comment},
        {"a category twice", base, whole(setOf({"Z", "Y", "Z"}, "", {})),
         "The category \"Z\" is there twice"},
        {"a category without a name", base, whole(setOf({"Z", ""}, "", {})), "A category needs a name"},
        {"a trigger twice", base, whole(setOf({}, "", {triggerB, block("\"A\""), triggerB})),
         "The trigger \"B\" is there twice"},
        {"a trigger without a name", base, whole(setOf({}, "", {block("\"\"")})), "A trigger needs a name"},
        {"a trigger in an unlisted category", base, whole(setOf({"Z"}, "", {triggerA})),
         "The trigger \"A\" is in the category \"Base\", which the text does not list"},
    };
    runCases(cases);
}

}  // namespace
