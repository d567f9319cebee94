/*
 * Checks a trigger set that keeps two forms of the same content in step, the parsed map and its
 * canonical text. Content enters through load as text, commit as a built set, run as one edit and
 * readContent as map file rows; writeContent turns the set back into rows. Tests usually start
 * from the sample, push one change through and compare text, map and spans. A refusal is a
 * non-empty string, and what stays behind depends on the entry: a failed load empties the set,
 * while a failed commit, run or readContent keeps the old one.
 */
#include "core/triggers/map_triggers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/node_comparator.h"
#include "core/qsl/parser.h"
#include "core/qsl/trigger_rows_reader.h"
#include "trigger_editor_test_support.h"
#include "trigger_test_support.h"

using namespace qor_editor;

namespace {

// An empty set still has the format line as its text, so a cleared set is compared with this and
// not with an empty string.
const std::string emptyText = "qsl 1\n";

// Two categories, a variable, an initial value, three triggers and a comment
// between the second and the third.
const std::string sample =
    "qsl 1\n"
    "\n"
    "category \"Base\"\n"
    "category \"Attack\"\n"
    "\n"
    "variable integer v = 0\n"
    "\n"
    "initial DepositAmount[object_type(\"Oil\")] = 500\n"
    "\n"
    "trigger \"Start\" category \"Base\" {\n"
    "  // opens the map\n"
    "  events {\n"
    "    map.init()\n"
    "  }\n"
    "  conditions {\n"
    "    v == 0\n"
    "  }\n"
    "  actions {\n"
    "    message.all(\"Hello\")\n"
    "    if v > 0 {\n"
    "      set v = 1\n"
    "    }\n"
    "  }\n"
    "}\n"
    "\n"
    "trigger \"Off\" disabled initially_off {\n"
    "  events {\n"
    "    map.init()\n"
    "  }\n"
    "  actions {\n"
    "  }\n"
    "}\n"
    "\n"
    "// the last one\n"
    "trigger \"Last\" category \"Attack\" {\n"
    "  events {\n"
    "  }\n"
    "  actions {\n"
    "    trigger.enable(trigger(\"Off\"), true)\n"
    "  }\n"
    "}\n";

// Printing uses the same catalogue as the sets under test, so the result can be compared byte for
// byte with text().
std::string printed(const qsl::TriggerMap& set) {
    return qsl::Printer(trigger_test::table()).print(set);
}

// Every span of a line entry names a line of the text that holds it.
void expectSpansInText(const MapTriggers& triggers) {
    const std::string& text = triggers.text();
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The scan needs each line, the last one included, to end in a line feed, as canonical text
    // does. Without it find gives npos, and npos + 1 wraps round to 0.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    // A failed ASSERT leaves only this lambda, which is what keeps its own lookup in lines within
    // range; line numbers start at 1, hence the - 1.
    auto check = [&](const qsl::SourceSpan& span) {
        ASSERT_GE(span.line, 1u);
        ASSERT_LE(span.line, lines.size());
        EXPECT_GE(span.column, 1u);
        // Columns start at 1, so a span over a whole line of 10 characters gives 1 + 10 = 11. The
        // limit here is 10 + 2 = 12, which leaves room for one more place, such as the line feed.
        EXPECT_LE(span.column + span.length, lines[span.line - 1].size() + 2) << lines[span.line - 1];
    };
    for (const auto& entry : triggers.triggerMap().triggers) {
        // Comments and triggers share one list as variant alternatives, so the visit checks the
        // span of either kind.
        std::visit([&](const auto& spanned) { check(spanned.span); }, entry);
        if (const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry)) {
            // The span of a trigger has to begin on its header line, not on a comment above it or
            // on a block inside it.
            EXPECT_TRUE(lines[trigger->span.line - 1].starts_with("trigger ")) << trigger->node.name;
            // Only the outermost actions are checked; a line nested in an if, such as "set v = 1"
            // in the sample, is not visited.
            for (const auto& action : trigger->node.actions) {
                check(action.span);
            }
        }
    }
    for (const auto& entry : triggers.triggerMap().variables) {
        std::visit([&](const auto& spanned) { check(spanned.span); }, entry);
    }
}

TEST(MapTriggers, NewAndClearedHoldTheEmptySet) {
    MapTriggers triggers(trigger_test::table());
    EXPECT_TRUE(triggers.empty());
    EXPECT_EQ(triggers.text(), emptyText);
    EXPECT_EQ(triggers.triggerMap().formatVersion, 1);

    // The set is filled first so that clear has something to remove; on a new set the checks after
    // it would hold without any work by clear.
    ASSERT_EQ(triggers.load(sample), "");
    EXPECT_FALSE(triggers.empty());
    triggers.clear();
    EXPECT_TRUE(triggers.empty());
    EXPECT_EQ(triggers.text(), emptyText);
}

TEST(MapTriggers, LoadKeepsTheCanonicalTextAndItsSpans) {
    MapTriggers triggers(trigger_test::table());
    ASSERT_EQ(triggers.load(sample), "");
    // The sample is itself written in the canonical layout, so it must come back byte for byte. A
    // change to the printer's layout therefore has to be made in the sample as well.
    EXPECT_EQ(triggers.text(), sample);
    EXPECT_EQ(printed(triggers.triggerMap()), sample);
    expectSpansInText(triggers);

    // Loading what it already holds changes nothing.
    EXPECT_EQ(triggers.load(triggers.text()), "");
    EXPECT_EQ(triggers.text(), sample);

    // A text in another layout is stored in the canonical one.
    ASSERT_EQ(triggers.load("qsl 1\ncategory   \"Base\"\n\n\n"), "");
    EXPECT_EQ(triggers.text(), "qsl 1\n\ncategory \"Base\"\n");

    // Nothing but one comment is still content.
    ASSERT_EQ(triggers.load("qsl 1\n\n// note\n"), "");
    EXPECT_FALSE(triggers.empty());
}

// The parser is run on its own to get the expected message, so the test pins that load hands the
// message on with nothing added, and does not fix its wording.
TEST(MapTriggers, LoadOfBrokenTextEmptiesTheSet) {
    MapTriggers triggers(trigger_test::table());
    ASSERT_EQ(triggers.load(sample), "");
    const std::string broken = "qsl 1\n\ncat\"Base\"\n";
    auto expected = qsl::Parser(trigger_test::table()).parseTriggerMap(broken);
    ASSERT_TRUE(std::holds_alternative<qsl::Error>(expected));
    const qsl::Error& error = std::get<qsl::Error>(expected);
    EXPECT_EQ(error.span.line, 3u);

    EXPECT_EQ(triggers.load(broken), error.describe());
    // The sample was loaded before, so this shows that a failed load drops the earlier content and
    // does not fall back to it.
    EXPECT_TRUE(triggers.empty());
    EXPECT_EQ(triggers.text(), emptyText);
}

// Gives the sample plus one category that was never parsed. Its span is left empty and its name is
// not checked, so a name that breaks the text form can reach commit.
qsl::TriggerMap withCategory(std::string name) {
    qsl::TriggerMap set = trigger_test::parseSet(sample);
    set.categories.push_back(qsl::Spanned<qsl::Category>{{}, qsl::Category{std::move(name)}});
    return set;
}

// Appends to the category list, where comments may stand between categories. The text goes in as
// it is, line feeds included.
qsl::TriggerMap withCategoryComment(std::string text) {
    qsl::TriggerMap set = trigger_test::parseSet(sample);
    set.categories.push_back(qsl::Spanned<qsl::Comment>{{}, qsl::Comment{std::move(text)}});
    return set;
}

// commit writes the candidate as text, parses that text and compares the outcome with the
// candidate. The cases fail at different points of this path, and after each refusal both the text
// and the map must still be the sample.
TEST(MapTriggers, TheGateRefusesSetsTheTextCannotCarry) {
    struct Case {
        const char* name;
        std::function<qsl::TriggerMap()> candidate;
        std::string reasonStart;
    };
    const Case cases[] = {
        {"a line feed in a quoted name", [] { return withCategory("a\nb"); },
         "cannot be written as text: 5:"},
        {"a comment that swallows a declaration", [] { return withCategoryComment("x\ncategory \"Z\""); },
         "cannot be written as text: it reads back as something else"},
        {"a call outside the catalogue",
         [] {
             qsl::TriggerMap set = trigger_test::parseSet(sample);
             // Both get calls throw if the first entry is a comment, so this depends on the sample
             // opening with a trigger whose first event is a real call.
             auto& trigger = std::get<qsl::Spanned<qsl::Trigger>>(set.triggers[0]).node;
             std::get<qsl::Spanned<qsl::Event>>(trigger.events[0]).node.call.function = 60000;
             return set;
         },
         "cannot be written as text: "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets a set of its own, so a candidate taken by mistake in one case cannot
        // change the outcome of the next.
        MapTriggers triggers(trigger_test::table());
        ASSERT_EQ(triggers.load(sample), "");
        const std::string reason = triggers.commit(row.candidate());
        EXPECT_TRUE(reason.starts_with(row.reasonStart)) << reason;
        EXPECT_EQ(triggers.text(), sample);
        EXPECT_EQ(printed(triggers.triggerMap()), sample);
    }
}

TEST(MapTriggers, TheGateTakesTheReadBackSet) {
    MapTriggers triggers(trigger_test::table());
    qsl::TriggerMap candidate = withCategory("Defence");
    ASSERT_EQ(triggers.commit(std::move(candidate)), "");
    // The built category had no span; the stored one points at its line.
    const auto& category = std::get<qsl::Spanned<qsl::Category>>(triggers.triggerMap().categories.back());
    EXPECT_EQ(category.node.name, "Defence");
    EXPECT_EQ(category.span.line, 5u);
    expectSpansInText(triggers);
}

// Each edit runs twice, once by the editor on a plain copy and once through run. Where the gate
// has nothing to object to, both must agree on the message or refusal and on the resulting text.
TEST(MapTriggers, RunTakesOrRefusesOneEdit) {
    const trigger_editor_test::DepositDefaults defaults;
    // The edit is a factory because every row needs two separate values, one for each run. An
    // empty refusalStart means that the editor's own answer is expected; an empty message means
    // that only agreement with the editor is checked.
    struct Case {
        const char* name;
        std::function<TriggerEdit()> edit;
        std::string refusalStart;
        std::string message;
    };
    const Case cases[] = {
        {"a taken edit", [] { return TriggerEdit{AddTriggerCategory{"Defence"}}; }, "",
         "Added the category \"Defence\""},
        {"a rename reaching references",
         [] {
             // The sample's trigger "Last" refers to "Off" in its action, so the new name has to
             // show up there as well as in the header.
             return TriggerEdit{RenameTrigger{"Off", "Later"}};
         },
         "", ""},
        {"the editor's refusal unchanged", [] { return TriggerEdit{DeleteTrigger{"Nobody"}}; }, "", ""},
        {"a whole set the text cannot carry",
         [] {
             // The replacement set is valid until its event is given a function index outside the
             // catalogue. The expected refusal is the gate's reason with run's own opening words
             // put before it.
             qsl::TriggerMap set = trigger_test::parseSet(
                 "qsl 1\n\ntrigger \"T\" {\n  events {\n    map.init()\n  }\n  actions {\n  }\n}\n");
             auto& trigger = std::get<qsl::Spanned<qsl::Trigger>>(set.triggers[0]).node;
             std::get<qsl::Spanned<qsl::Event>>(trigger.events[0]).node.call.function = 60000;
             return TriggerEdit{SetTriggerSetText{std::move(set)}};
         },
         "Not changed: the trigger set cannot be written as text: ", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MapTriggers triggers(trigger_test::table());
        ASSERT_EQ(triggers.load(sample), "");

        // What the editor alone says of the same edit on a copy.
        qsl::TriggerMap copy = trigger_test::parseSet(sample);
        // apply works on copy in place, so after a taken edit copy holds the result that the text
        // is compared with further down.
        const TriggerEditResult direct =
            TriggerEditor(copy, trigger_test::table(), defaults).apply(row.edit());

        const TriggerEditResult result = triggers.run(row.edit(), defaults);
        // Exactly one of the two strings is filled: a taken edit has a message and no refusal, a
        // refused one the reverse.
        EXPECT_NE(result.refusal.empty(), result.message.empty());
        if (!row.refusalStart.empty()) {
            EXPECT_TRUE(result.refusal.starts_with(row.refusalStart)) << result.refusal;
            EXPECT_EQ(result.message, "");
        } else if (!direct.refusal.empty()) {
            EXPECT_EQ(result.refusal, direct.refusal);
        } else {
            EXPECT_EQ(result.message, direct.message);
            if (!row.message.empty()) {
                EXPECT_EQ(result.message, row.message);
            }
        }
        if (result.refusal.empty()) {
            // The text is checked against the editor's copy and the map against the text, so text
            // and map cannot drift apart unnoticed.
            EXPECT_EQ(triggers.text(), printed(copy));
            EXPECT_TRUE(qsl::NodeComparator().compare(trigger_test::parseSet(triggers.text()),
                                                      triggers.triggerMap()));
            expectSpansInText(triggers);
        } else {
            EXPECT_EQ(triggers.text(), sample);
        }
    }
}

TEST(MapTriggers, FindTriggerSkipsCommentsAndTakesTheFirst) {
    MapTriggers triggers(trigger_test::table());
    ASSERT_EQ(triggers.load(sample + "\ntrigger \"Off\" {\n  events {\n  }\n  actions {\n  }\n}\n"), "");
    const auto* found = triggers.findTrigger("Off");
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->node.enabled);
    EXPECT_EQ(found->span.line, 26u);
    EXPECT_EQ(triggers.findTrigger("off"), nullptr);
    EXPECT_EQ(triggers.findTrigger("the last one"), nullptr);
    // The text of one trigger uses the layout it has inside the whole set, ends in a line feed and
    // leaves out the blank line around it.
    EXPECT_EQ(
        triggers.triggerText(found->node),
        "trigger \"Off\" disabled initially_off {\n  events {\n    map.init()\n  }\n  actions {\n  }\n}\n");
}

// Fills all six tables with one row each. The four trigger tables hold stale values that must
// vanish, while the strings and the ini entry belong to others and must survive.
qor_map::MapContent contentWithOtherTables() {
    qor_map::MapContent content;
    content.mapStrings.push_back({0, "LABEL", "text"});
    content.mapIni.push_back({0, "map.ini", {}});
    content.triggerCategories.push_back({0, "Stale"});
    content.triggers.push_back({0, "Stale", "", true, true, "trigger \"Stale\" {\n}\n"});
    content.triggerVariables.push_back({0, "old", "integer", "1"});
    content.predefinedInitials.push_back({0, "x", "y"});
    return content;
}

TEST(MapTriggers, WriteContentReplacesTheFourTables) {
    MapTriggers triggers(trigger_test::table());
    ASSERT_EQ(triggers.load(sample), "");
    qor_map::MapContent content = contentWithOtherTables();
    // Taken before the write, so the two tables that must stay can be compared with their earlier
    // rows.
    const qor_map::MapContent before = content;
    triggers.writeContent(content);

    EXPECT_EQ(content.mapStrings, before.mapStrings);
    EXPECT_EQ(content.mapIni, before.mapIni);
    const std::vector<qor_map::TriggerCategoryRow> categories{{0, "Base"}, {1, "Attack"}};
    EXPECT_EQ(content.triggerCategories, categories);
    // The type and the value travel as text, the value in the form an expression has in the set.
    const std::vector<qor_map::TriggerVariableRow> variables{{0, "v", "integer", "0"}};
    EXPECT_EQ(content.triggerVariables, variables);
    const std::vector<qor_map::PredefinedInitialRow> initials{
        {0, "DepositAmount[object_type(\"Oil\")]", "500"}};
    EXPECT_EQ(content.predefinedInitials, initials);

    ASSERT_EQ(content.triggers.size(), 3u);
    struct Expected {
        int64_t position;
        const char* name;
        const char* category;
        bool enabled;
        bool initiallyOn;
    };
    // Positions count triggers only. The comment between "Off" and "Last" takes no number, so
    // "Last" is at 2 and not 3. A trigger without a category gets an empty string.
    const Expected expected[] = {
        {0, "Start", "Base", true, true},
        {1, "Off", "", false, false},
        {2, "Last", "Attack", true, true},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const qor_map::TriggerRow& row = content.triggers[i];
        EXPECT_EQ(row.position, expected[i].position);
        EXPECT_EQ(row.name, expected[i].name);
        EXPECT_EQ(row.category, expected[i].category);
        EXPECT_EQ(row.enabled, expected[i].enabled);
        EXPECT_EQ(row.initially_on, expected[i].initiallyOn);
        // Name, category and flags are in the row's columns and once more in the header of its
        // text, so writer and reader have to keep the two in agreement.
        EXPECT_EQ(row.text, triggers.triggerText(triggers.findTrigger(row.name)->node));
    }
}

TEST(MapTriggers, ContentRoundTripsThroughASecondSet) {
    // The top-level comment does not travel in the rows; a comment inside a
    // trigger does.
    std::string withoutTopComment = sample;
    // The 16 characters are the comment's 15 and its line feed. The blank line above stays and
    // separates the two triggers, so the rest is still canonical.
    withoutTopComment.erase(withoutTopComment.find("// the last one\n"), 16);

    MapTriggers written(trigger_test::table());
    ASSERT_EQ(written.load(sample), "");
    qor_map::MapContent content;
    written.writeContent(content);

    MapTriggers read(trigger_test::table());
    ASSERT_EQ(read.readContent(content), "");
    EXPECT_EQ(read.text(), withoutTopComment);
    expectSpansInText(read);

    // Writing a second time must give equal rows, which shows that nothing further is lost once
    // the top-level comment is gone.
    qor_map::MapContent again;
    read.writeContent(again);
    EXPECT_EQ(again, content);
}

// Each case spoils one field in a copy of good rows. The message must be the row reader's own,
// word for word, and the set must keep what it held before.
TEST(MapTriggers, ReadContentRefusesBadRowsAndKeepsTheSet) {
    struct Case {
        const char* name;
        std::function<void(qor_map::MapContent&)> spoil;
        std::string prefix;
    };
    const Case cases[] = {
        {"a trigger text that does not parse",
         [](qor_map::MapContent& content) { content.triggers[0].text = "trigger \"Start\" {"; }, ""},
        {"a trigger row that disagrees with its text",
         [](qor_map::MapContent& content) { content.triggers[1].name = "Other"; }, ""},
        {"a bad variable type",
         [](qor_map::MapContent& content) { content.triggerVariables[0].type = "number"; }, ""},
        {"a bad initial value",
         [](qor_map::MapContent& content) { content.predefinedInitials[0].value = "1 +"; }, ""},
    };
    MapTriggers source(trigger_test::table());
    ASSERT_EQ(source.load(sample), "");
    qor_map::MapContent good;
    source.writeContent(good);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        qor_map::MapContent content = good;
        row.spoil(content);
        auto expected = qsl::TriggerRowsReader(trigger_test::table()).read(content);
        ASSERT_TRUE(std::holds_alternative<std::string>(expected));

        MapTriggers triggers(trigger_test::table());
        // The set holds content unlike the sample's, so a set that was emptied, or partly filled
        // from the rows, would show in the text.
        ASSERT_EQ(triggers.load("qsl 1\n\ncategory \"Keep\"\n"), "");
        EXPECT_EQ(triggers.readContent(content), std::get<std::string>(expected));
        EXPECT_EQ(triggers.text(), "qsl 1\n\ncategory \"Keep\"\n");
    }
}

// The rows can be refused at two points, by the reader or by the later check that the set survives
// being written as text. Both are accepted, as long as the message matches the point that refused.
TEST(MapTriggers, ReadContentRefusesRowsTheTextCannotCarry) {
    MapTriggers source(trigger_test::table());
    ASSERT_EQ(source.load(sample), "");
    qor_map::MapContent content;
    source.writeContent(content);
    content.triggerCategories[0].name = "a\nb";

    MapTriggers triggers(trigger_test::table());
    const std::string reason = triggers.readContent(content);
    if (!reason.starts_with("the trigger set cannot be written as text: ")) {
        // The reader may catch the name itself; then it is its own message.
        auto expected = qsl::TriggerRowsReader(trigger_test::table()).read(content);
        ASSERT_TRUE(std::holds_alternative<std::string>(expected)) << reason;
        EXPECT_EQ(reason, std::get<std::string>(expected));
    }
    // Nothing was loaded into this set, so keeping the old content means that it is still empty.
    EXPECT_TRUE(triggers.empty());
}

}  // namespace

namespace {

TEST(MapTriggers, EditsSurviveTheMapFileRows) {
    // Each row: an edit on the sample without its top-level comment; the
    // edited set written into rows and read by a second set is the same text.
    std::string withoutTopComment = sample;
    // Removes the comment together with its line feed, 16 characters in all, since a top-level
    // comment is not carried by the rows and would make each comparison fail.
    withoutTopComment.erase(withoutTopComment.find("// the last one\n"), 16);
    const trigger_editor_test::DepositDefaults defaults;
    struct Case {
        const char* name;
        std::function<TriggerEdit()> edit;
    };
    const Case cases[] = {
        {"a category", [] { return TriggerEdit{AddTriggerCategory{"Defence"}}; }},
        {"a trigger",
         [] {
             return TriggerEdit{AddTrigger{"Attack", "Rush"}};
         }},
        {"flags",
         [] {
             return TriggerEdit{SetTriggerFlags{"Start", false, false}};
         }},
        {"a renamed trigger",
         [] {
             return TriggerEdit{RenameTrigger{"Off", "Later"}};
         }},
        {"a comment",
         [] {
             return TriggerEdit{SetTriggerComment{"Last", {"one", "two"}}};
         }},
        {"a line",
         [] {
             // "Last" has a single action at index 0, so actions/1 is the place right after it.
             return TriggerEdit{
                 AddTriggerLine{"Last", trigger_test::linePath("actions/1"),
                                trigger_editor_test::line(TriggerSection::actions, "set v = 3")}};
         }},
        {"a turned-off line",
         [] {
             return TriggerEdit{EnableTriggerLine{"Start", trigger_test::linePath("actions/0"), false}};
         }},
        {"an initial value",
         [] {
             // The sample sets a deposit only for "Oil", so this adds an entry for another key.
             return TriggerEdit{
                 SetPredefinedInitial{trigger_editor_test::reference("DepositAmount[object_type(\"Gem\")]"),
                                      trigger_editor_test::expression("20")}};
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MapTriggers triggers(trigger_test::table());
        ASSERT_EQ(triggers.load(withoutTopComment), "");
        const TriggerEditResult result = triggers.run(row.edit(), defaults);
        ASSERT_EQ(result.refusal, "");
        // Guards against an edit that does nothing, for which the round trip below would prove
        // nothing about the edit.
        ASSERT_NE(triggers.text(), withoutTopComment);

        qor_map::MapContent content;
        triggers.writeContent(content);
        MapTriggers read(trigger_test::table());
        ASSERT_EQ(read.readContent(content), "");
        EXPECT_EQ(read.text(), triggers.text());
    }
}

// The rows go through the same printing as any other text, so spacing is normalised inside
// expressions too: "1+2" becomes "1 + 2" and "v*2" becomes "v * 2".
TEST(MapTriggers, AReadSetIsStoredCanonical) {
    // Rows written by hand, spaced unlike the canonical text.
    qor_map::MapContent content;
    content.triggerCategories = {{0, "Base"}};
    content.triggerVariables = {{0, "v", "integer", "1+2"}};
    // The columns agree with the header in the text: category "Base", enabled, and initially off
    // as the last flag says. The text has no line feed at its end and is still accepted.
    content.triggers = {
        {0, "T", "Base", true, false,
         "trigger \"T\"   category \"Base\" initially_off {\nevents {\n}\nactions {\nset v = v*2\n}\n}"}};
    MapTriggers triggers(trigger_test::table());
    ASSERT_EQ(triggers.readContent(content), "");
    EXPECT_EQ(triggers.text(),
              "qsl 1\n\ncategory \"Base\"\n\nvariable integer v = 1 + 2\n\n"
              "trigger \"T\" category \"Base\" initially_off {\n  events {\n  }\n  actions {\n    set v = v "
              "* 2\n  }\n}\n");
    expectSpansInText(triggers);
}

}  // namespace
