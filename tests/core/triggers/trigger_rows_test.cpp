/*
 * Loads a small trigger set, publishes it to a store together with hand-written check errors,
 * keys, presets and run errors, and reads the tables back. The fixture holds these inputs as
 * members, so a test can change them before it calls publish. Check errors are placed by their
 * position in the whole set text, run errors by a trigger name and a path. Rows refer to each
 * other by id: a line names its trigger and a part names its line. Publishing again replaces the
 * earlier rows under higher ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/qsl/catalogue.h"
#include "core/store/rows.h"
#include "core/triggers/map_triggers.h"
#include "core/triggers/trigger_publisher.h"
#include "core/triggers/value_presets.h"
#include "fixtures/temp_dir.h"
#include "trigger_test_support.h"

using namespace qor_editor;

namespace {

// Line numbers of the canonical text matter below: the check errors name them.
const std::string set =
    "qsl 1\n"                                              // 1
    "\n"                                                   // 2
    "category \"Base\"\n"                                  // 3
    "category \"Empty\"\n"                                 // 4
    "\n"                                                   // 5
    "variable integer v = 0\n"                             // 6
    "variable integer w = 1\n"                             // 7
    "\n"                                                   // 8
    "initial DepositAmount[object_type(\"Oil\")] = 500\n"  // 9
    "initial DepositAmount[object_type(\"Zed\")] = 7\n"    // 10
    "\n"                                                   // 11
    "trigger \"Start\" category \"Base\" {\n"              // 12
    "  // first note\n"                                    // 13
    "  // second note\n"                                   // 14
    "  events {\n"                                         // 15
    "    map.init()\n"                                     // 16
    "    // plain words here\n"                            // 17
    "  }\n"                                                // 18
    "  actions {\n"                                        // 19
    "    message.all(\"Hello\")\n"                         // 20
    "    // set v = 2\n"                                   // 21
    "    if v > 0 {\n"                                     // 22
    "      set v = 1\n"                                    // 23
    "    }\n"                                              // 24
    "    // if v > 1\n"                                    // 25
    "  }\n"                                                // 26
    "}\n"                                                  // 27
    "\n"                                                   // 28
    "// twin\n"                                            // 29
    "trigger \"Twin\" {\n"                                 // 30
    "  events {\n"                                         // 31
    "  }\n"                                                // 32
    "  conditions {\n"                                     // 33
    "    v == 0\n"                                         // 34
    "  }\n"                                                // 35
    "  actions {\n"                                        // 36
    "    set v = 2\n"                                      // 37
    "    if v > 1 {\n"                                     // 38
    "    }\n"                                              // 39
    "  }\n"                                                // 40
    "}\n";                                                 // 41

// The length is fixed at 3, which the error rows are compared with. trigger is an index into the
// entries of the set and is absent for an error on a declaration; Start is 0 and Twin is 2,
// because the comment between them counts as an entry too.
qsl::Error checkError(uint32_t line, uint32_t column, std::string message,
                      std::optional<std::size_t> trigger) {
    return qsl::Error{qsl::ErrorKind::type_mismatch, {line, column, 3}, std::move(message), trigger};
}

// Frame 7 and the position 2, 3, 4 are the same for each error, so the test compares them as
// constants. An empty trigger name goes with a path into the declarations, such as variables/1.
PlayTriggerError runError(std::string trigger, std::string path, std::string message) {
    return PlayTriggerError{7,
                            std::move(trigger),
                            std::move(path),
                            2,
                            3,
                            4,
                            qsl::RuntimeErrorKind::division_by_zero,
                            std::move(message)};
}

class TriggerRows : public ::testing::Test {
protected:
    void SetUp() override {
        openStore(store);
        ASSERT_EQ(triggers.load(set), "");
        // The check errors name positions in this text, so the loaded set must print back exactly
        // as written, or they would point at other lines. A failed assertion here keeps the test
        // body from running.
        ASSERT_EQ(triggers.text(), set);
    }

    // Each call builds a new publisher, so replacing the old rows and raising the ids cannot rest
    // on members kept from the call before.
    uint32_t publish() {
        return TriggerPublisher(store, trigger_test::table())
            .publish(triggers, errors, keys, presets, runErrors);
    }

    std::vector<MapTriggerLineRow> linesOf(int64_t triggerId) {
        return store.getAll<MapTriggerLineRow>(
            sql::Query(sql::eq("trigger_id", triggerId)).orderBy("position"));
    }

    std::vector<MapTriggerPartRow> partsOf(int64_t lineId) {
        return store.getAll<MapTriggerPartRow>(sql::Query(sql::eq("line_id", lineId)).orderBy("position"));
    }

    // Members are built in the order written and destroyed in reverse: the store needs dir's path
    // first, and goes before dir at the end.
    qor_test::TempDir dir;
    Storage store = makeStorage((dir / "store.sqlite").string());
    MapTriggers triggers{trigger_test::table()};
    std::vector<qsl::Error> errors{
        checkError(20, 5, "first on the message", 0),
        checkError(20, 9, "second on the message", 0),
        checkError(12, 1, "on the header", 0),
        checkError(17, 5, "on the comment", 0),
        checkError(6, 18, "on the variable", std::nullopt),
        checkError(9, 9, "on the initial", std::nullopt),
        checkError(30, 9, "on the twin", 2),
    };
    // Oil is offered here and set in the text, Gem is only offered, and Zed is only set in the
    // text; these are the three cases of the predefined variable rows.
    std::vector<PredefinedVariableKey> keys{depositAmountKey("Oil", 500), depositAmountKey("Gem", 300)};
    std::vector<TriggerPreset> presets{{"boolean", "true", "true"},
                                       {"area", "A \"b\"", "area(\"A \\\"b\\\"\")"}};
    // Covers two errors on one line, a trigger that does not exist, and paths to declarations.
    // Their indexes count from 0 and must be digits to the end: variables/01 reads as 1 and gives
    // w, variables/2 is one past v and w, and initials/1x gives nothing although a second initial
    // exists.
    std::vector<PlayTriggerError> runErrors{
        runError("Start", "actions/0", "boom"),  runError("Start", "actions/0", "later"),
        runError("Ghost", "events/0", "ghost"),  runError("", "variables/1", "w"),
        runError("", "variables/01", "w again"), runError("", "variables/x", "letter"),
        runError("", "variables/", "nothing"),   runError("", "variables/2", "past the end"),
        runError("", "initials/0", "initial"),   runError("", "initials/1x", "bad initial"),
    };
};

TEST_F(TriggerRows, CategoriesTriggersAndVariables) {
    // Matches the seven check errors, five in triggers and two on declarations.
    EXPECT_EQ(publish(), 7u);

    auto categories = store.getAll<MapTriggerCategoryRow>(sql::Query().orderBy("position"));
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].name, "Base");
    EXPECT_EQ(categories[0].trigger_count, 1);
    EXPECT_EQ(categories[1].name, "Empty");
    EXPECT_EQ(categories[1].position, 1);
    EXPECT_EQ(categories[1].trigger_count, 0);

    auto rows = store.getAll<MapTriggerRow>(sql::Query().orderBy("position"));
    ASSERT_EQ(rows.size(), 2u);
    const MapTriggerRow& start = rows[0];
    EXPECT_EQ(start.name, "Start");
    EXPECT_EQ(start.category, "Base");
    EXPECT_TRUE(start.enabled);
    EXPECT_TRUE(start.initially_on);
    // Comments at the head of the trigger's body are joined by a line break, without their
    // slashes. Twin's text stays empty because its comment stands above the trigger, not inside
    // it.
    EXPECT_EQ(start.comment, "first note\nsecond note");
    EXPECT_EQ(start.text, triggers.triggerText(triggers.findTrigger("Start")->node));
    EXPECT_EQ(start.error_count, 4);
    // This follows the run errors, not the check errors: Twin has a check error but no run error
    // and is not marked.
    EXPECT_TRUE(start.failed);
    // Comments are counted, but entries inside an if are not: the four actions are the message,
    // the turned-off set, the if and the turned-off if, without the set in its branch.
    EXPECT_EQ(start.event_count, 2);
    EXPECT_EQ(start.condition_count, 0);
    EXPECT_EQ(start.action_count, 4);
    const MapTriggerRow& twin = rows[1];
    EXPECT_EQ(twin.position, 1);
    EXPECT_EQ(twin.comment, "");
    EXPECT_EQ(twin.error_count, 1);
    EXPECT_FALSE(twin.failed);
    EXPECT_EQ(twin.condition_count, 1);

    auto variables = store.getAll<MapTriggerVariableRow>(sql::Query().orderBy("position"));
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[0].name, "v");
    EXPECT_EQ(variables[0].type, "integer");
    EXPECT_EQ(variables[0].initial_value, "0");
    EXPECT_EQ(variables[0].error, "on the variable");
    EXPECT_EQ(variables[1].name, "w");
    EXPECT_EQ(variables[1].initial_value, "1");
    // Check errors alone appear here: run errors name w, and its text is still empty.
    EXPECT_EQ(variables[1].error, "");

    auto presetRows = store.getAll<MapTriggerPresetRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(presetRows.size(), 2u);
    EXPECT_EQ(presetRows[1].value_type, "area");
    EXPECT_EQ(presetRows[1].label, "A \"b\"");
    EXPECT_EQ(presetRows[1].text_form, "area(\"A \\\"b\\\"\")");
}

TEST_F(TriggerRows, LinesInTheEditorsOrder) {
    publish();
    auto rows = store.getAll<MapTriggerRow>(sql::Query().orderBy("position"));
    ASSERT_EQ(rows.size(), 2u);

    // For an ordinary line dropPath is one index past the line itself, and for a header it is
    // index 0 of the list. addPath is filled on headers only and is the append position, events/2
    // for two events.
    struct Expected {
        const char* section;
        const char* kind;
        const char* path;
        const char* dropPath;
        const char* addPath;
        int32_t depth;
        bool enabled;
        const char* text;
        const char* error;
        const char* runError;
    };
    // Empty lists keep their headers, here Conditions and Else, and with them an add path. A
    // comment whose text reads as an action is a turned-off line with enabled false, while other
    // words make a plain comment, which has enabled true. The turned-off if has the kind action
    // and no Then or Else rows of its own.
    const Expected start[] = {
        {"events", "section", "events/0", "events/0", "events/2", 0, true, "", "", ""},
        {"events", "event", "events/0", "events/1", "", 0, true, "map.init()", "", ""},
        {"events", "comment", "events/1", "events/2", "", 0, true, "// plain words here", "on the comment",
         ""},
        {"conditions", "section", "conditions/0", "conditions/0", "conditions/0", 0, true, "", "", ""},
        {"actions", "section", "actions/0", "actions/0", "actions/4", 0, true, "", "", ""},
        {"actions", "action", "actions/0", "actions/1", "", 0, true, "message.all(\"Hello\")",
         "first on the message", "boom"},
        {"actions", "set", "actions/1", "actions/2", "", 0, false, "// set v = 2", "", ""},
        {"actions", "if", "actions/2", "actions/3", "", 0, true, "if v > 0", "", ""},
        {"actions", "then", "actions/2/then/0", "actions/2/then/0", "actions/2/then/1", 1, true, "", "", ""},
        {"actions", "set", "actions/2/then/0", "actions/2/then/1", "", 1, true, "set v = 1", "", ""},
        {"actions", "else", "actions/2/else/0", "actions/2/else/0", "actions/2/else/0", 1, true, "", "", ""},
        {"actions", "action", "actions/3", "actions/4", "", 0, false, "// if v > 1", "", ""},
    };
    auto lines = linesOf(rows[0].id);
    ASSERT_EQ(lines.size(), std::size(start));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MapTriggerLineRow& line = lines[i];
        SCOPED_TRACE(std::to_string(i) + " " + line.path + " " + line.kind);
        EXPECT_EQ(line.position, static_cast<int32_t>(i));
        EXPECT_EQ(line.section, start[i].section);
        EXPECT_EQ(line.kind, start[i].kind);
        EXPECT_EQ(line.path, start[i].path);
        EXPECT_EQ(line.drop_path, start[i].dropPath);
        EXPECT_EQ(line.add_path, start[i].addPath);
        EXPECT_EQ(line.depth, start[i].depth);
        EXPECT_EQ(line.enabled, start[i].enabled);
        EXPECT_EQ(line.text, start[i].text);
        // Where two errors meet on one line, the row shows the first: "first on the message" and
        // "boom". The error on the trigger's header is on none of these rows.
        EXPECT_EQ(line.error, start[i].error);
        EXPECT_EQ(line.run_error, start[i].runError);
        // The phrase is its parts joined; headers have none.
        std::string joined;
        for (const MapTriggerPartRow& part : partsOf(line.id)) {
            joined += part.text;
        }
        const bool header = line.kind == "section" || line.kind == "then" || line.kind == "else";
        EXPECT_EQ(joined, header ? "" : line.phrase);
        EXPECT_FALSE(line.phrase.empty());
    }
    EXPECT_EQ(lines[0].phrase, "Events");
    EXPECT_EQ(lines[3].phrase, "Conditions");
    EXPECT_EQ(lines[8].phrase, "Then");
    EXPECT_EQ(lines[10].phrase, "Else");
    EXPECT_EQ(lines[2].phrase, "// plain words here");
    EXPECT_EQ(lines[2].help, "");
    // The message line names the catalogue's help of message.all.
    EXPECT_FALSE(lines[5].help.empty());

    // A turned-off line reads like the same line switched on, with no slots.
    auto twin = linesOf(rows[1].id);
    // Eight rows: three section headers, the condition, the set, the if, and the Then and Else
    // headers of its empty branches. The set and the if repeat the two lines turned off in Start,
    // which makes the phrases comparable.
    ASSERT_EQ(twin.size(), 8u);
    EXPECT_EQ(twin[4].path, "actions/0");
    EXPECT_EQ(twin[5].path, "actions/1");
    EXPECT_EQ(twin[5].kind, "if");
    EXPECT_EQ(lines[6].phrase, twin[4].phrase);
    EXPECT_EQ(lines[11].phrase, twin[5].phrase);
    EXPECT_EQ(lines[11].help, twin[5].help);
    for (std::size_t i : {std::size_t{6}, std::size_t{11}}) {
        for (const MapTriggerPartRow& part : partsOf(lines[i].id)) {
            EXPECT_EQ(part.path, "") << lines[i].path << ": " << part.text;
            EXPECT_EQ(part.slot, "") << lines[i].path << ": " << part.text;
        }
    }
    // Without this flag the loop would also pass on a phrase that has no slots. The path of a slot
    // extends the path of its line.
    bool slotFound = false;
    for (const MapTriggerPartRow& part : partsOf(twin[4].id)) {
        if (!part.slot.empty()) {
            slotFound = true;
            EXPECT_TRUE(part.path.starts_with("actions/0/")) << part.path;
            EXPECT_EQ(part.help, std::string(qsl::valueTypeHelp(qsl::ValueType::integer))) << part.path;
        }
    }
    EXPECT_TRUE(slotFound);
}

TEST_F(TriggerRows, CheckErrorsBelongToTheirTriggersAndLines) {
    publish();
    auto triggerRows = store.getAll<MapTriggerRow>(sql::Query().orderBy("position"));
    ASSERT_EQ(triggerRows.size(), 2u);
    struct Expected {
        int64_t triggerId;
        const char* subject;
        const char* linePath;
        int32_t line;
        int32_t column;
        const char* message;
    };
    const Expected expected[] = {
        {triggerRows[0].id, "Start", "", 1, 1, "on the header"},
        {triggerRows[0].id, "Start", "events/1", 6, 5, "on the comment"},
        {triggerRows[0].id, "Start", "actions/0", 9, 5, "first on the message"},
        {triggerRows[0].id, "Start", "actions/0", 9, 9, "second on the message"},
        {triggerRows[1].id, "Twin", "", 1, 9, "on the twin"},
    };
    auto rows = store.getAll<MapTriggerErrorRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].message);
        EXPECT_EQ(rows[i].trigger_id, expected[i].triggerId);
        EXPECT_EQ(rows[i].subject, expected[i].subject);
        EXPECT_EQ(rows[i].line_path, expected[i].linePath);
        EXPECT_EQ(rows[i].line, expected[i].line);
        EXPECT_EQ(rows[i].column, expected[i].column);
        EXPECT_EQ(rows[i].length, 3);
        EXPECT_EQ(rows[i].message, expected[i].message);
    }
}

TEST_F(TriggerRows, PredefinedVariablesOfferedAndSet) {
    publish();
    struct Expected {
        const char* reference;
        const char* label;
        const char* defaultValue;
        const char* initialValue;
        const char* error;
        bool purple;
    };
    // Offered keys come first, in the order of keys, then the initials of the set that match none
    // of them. Gem has a default but no initial value. Zed is not offered, so it has no default,
    // its label is the whole reference, and purple is true.
    const Expected expected[] = {
        {"DepositAmount[object_type(\"Oil\")]", "Oil", "500", "500", "on the initial", false},
        {"DepositAmount[object_type(\"Gem\")]", "Gem", "300", "", "", false},
        {"DepositAmount[object_type(\"Zed\")]", "DepositAmount[object_type(\"Zed\")]", "", "7", "", true},
    };
    auto rows = store.getAll<MapPredefinedVariableRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].reference);
        EXPECT_EQ(rows[i].name, "DepositAmount");
        EXPECT_EQ(rows[i].display_name, "Deposit amount");
        EXPECT_EQ(rows[i].value_type, "integer");
        EXPECT_EQ(rows[i].reference, expected[i].reference);
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].default_value, expected[i].defaultValue);
        EXPECT_EQ(rows[i].initial_value, expected[i].initialValue);
        EXPECT_EQ(rows[i].error, expected[i].error);
        EXPECT_EQ(rows[i].purple, expected[i].purple);
    }
}

TEST_F(TriggerRows, RunErrorsFindTheirTriggerLineAndSubject) {
    publish();
    auto triggerRows = store.getAll<MapTriggerRow>(sql::Query().orderBy("position"));
    auto startLines = linesOf(triggerRows[0].id);
    // Index 5 is the message line, behind three section headers and two event lines; the path
    // check below confirms the pick.
    ASSERT_GT(startLines.size(), 5u);
    const int64_t start = triggerRows[0].id;
    const int64_t message = startLines[5].id;
    ASSERT_EQ(startLines[5].path, "actions/0");

    struct Expected {
        int64_t triggerId;
        int64_t lineId;
        const char* subject;
    };
    // One entry for each run error, in input order, where id 0 means no link. An unknown trigger
    // keeps its name as subject, and a valid declaration path yields the variable's name or the
    // initial's reference. A path that cannot be resolved yields an empty subject, but the row is
    // kept with the name and path as received.
    const Expected expected[] = {
        {start, message, "Start"},
        {start, message, "Start"},
        {0, 0, "Ghost"},
        {0, 0, "w"},
        {0, 0, "w"},
        {0, 0, ""},
        {0, 0, ""},
        {0, 0, ""},
        {0, 0, "DepositAmount[object_type(\"Oil\")]"},
        {0, 0, ""},
    };
    auto rows = store.getAll<MapTriggerRunErrorRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(runErrors[i].path + " " + runErrors[i].message);
        EXPECT_EQ(rows[i].trigger_id, expected[i].triggerId);
        EXPECT_EQ(rows[i].line_id, expected[i].lineId);
        EXPECT_EQ(rows[i].subject, expected[i].subject);
        EXPECT_EQ(rows[i].trigger_name, runErrors[i].trigger);
        EXPECT_EQ(rows[i].line_path, runErrors[i].path);
        EXPECT_EQ(rows[i].message, runErrors[i].message);
        EXPECT_EQ(rows[i].line, 2);
        EXPECT_EQ(rows[i].column, 3);
        EXPECT_EQ(rows[i].length, 4);
        EXPECT_EQ(rows[i].frame, 7);
        EXPECT_EQ(rows[i].kind, "division_by_zero");
    }
}

// before must be sorted by id, as its last entry is taken for the highest. With two empty lists
// the loop does not run, so back() is not reached.
template <class Row>
void expectRewritten(Storage& store, const std::vector<Row>& before, const char* table) {
    auto after = store.getAll<Row>(sql::Query().orderBy("id"));
    ASSERT_EQ(after.size(), before.size()) << table;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // With each new id above all the old ones, an id kept from the first publish cannot name a
        // row of the second.
        EXPECT_GT(after[i].id, before.back().id) << table;
    }
}

TEST_F(TriggerRows, PublishingAgainRewritesWithHigherIds) {
    publish();
    auto lines = store.getAll<MapTriggerLineRow>(sql::Query().orderBy("id"));
    auto parts = store.getAll<MapTriggerPartRow>(sql::Query().orderBy("id"));
    auto triggerRows = store.getAll<MapTriggerRow>(sql::Query().orderBy("id"));
    auto presetRows = store.getAll<MapTriggerPresetRow>(sql::Query().orderBy("id"));
    publish();
    expectRewritten(store, lines, "lines");
    expectRewritten(store, parts, "parts");
    expectRewritten(store, triggerRows, "triggers");
    expectRewritten(store, presetRows, "presets");
    // Same texts as before, apart from the ids and what refers to them.
    auto again = store.getAll<MapTriggerLineRow>(sql::Query().orderBy("id"));
    // Asserted again because a failed assertion in expectRewritten leaves only that function, and
    // this test would go on to index both lists.
    ASSERT_EQ(again.size(), lines.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].path, lines[i].path);
        EXPECT_EQ(again[i].phrase, lines[i].phrase);
        EXPECT_EQ(again[i].error, lines[i].error);
    }
}

TEST_F(TriggerRows, ASetWithoutTriggersStillHasItsDeclarations) {
    ASSERT_EQ(triggers.load("qsl 1\n\ncategory \"Base\"\n\nvariable integer v = 0\n\n"
                            "initial DepositAmount[object_type(\"Zed\")] = 7\n"),
              "");
    // The fixture's check errors refer to triggers and text lines that this set does not have, so
    // they are dropped before publishing.
    errors.clear();
    runErrors = {runError("", "variables/0", "v")};
    publish();
    EXPECT_EQ(store.count("map_triggers"), 0);
    EXPECT_EQ(store.count("map_trigger_lines"), 0);
    EXPECT_EQ(store.count("map_trigger_parts"), 0);
    EXPECT_EQ(store.count("map_trigger_errors"), 0);
    auto categories = store.getAll<MapTriggerCategoryRow>();
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].trigger_count, 0);
    EXPECT_EQ(store.count("map_trigger_variables"), 1);
    // Oil and Gem come from the keys, Zed from the initial in the set.
    EXPECT_EQ(store.count("map_predefined_variables"), 3);
    EXPECT_EQ(store.count("map_trigger_presets"), 2);
    auto run = store.getAll<MapTriggerRunErrorRow>();
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].subject, "v");

    // Clearing leaves the catalogue and the apply row alone.
    TriggerPublisher publisher(store, trigger_test::table());
    // The catalogue and the apply row are filled first, so that their counts after clear show they
    // were kept.
    publisher.publishFunctions();
    store.replace(MapTriggerApplyRow{1, 3, "T", true, 0, 0, 0, ""});
    publisher.clear();
    // These tables held 1, 1, 3, 2 and 1 rows before clear. The trigger, line, part and check
    // error tables were already empty, so a zero there would prove nothing.
    for (const char* table : {"map_trigger_categories", "map_trigger_variables", "map_predefined_variables",
                              "map_trigger_presets", "map_trigger_run_errors"}) {
        EXPECT_EQ(store.count(table), 0) << table;
    }
    EXPECT_EQ(store.count("map_trigger_apply"), 1);
    EXPECT_EQ(store.count("trigger_functions"),
              static_cast<int64_t>(trigger_test::table().functions().size()));
}

TEST_F(TriggerRows, TwoTriggersOfOneNameShareTheirRunErrorsAndTheFirstIsLinked) {
    const std::string same =
        "trigger \"Same\" {\n  events {\n  }\n  actions {\n    message.all(\"x\")\n  }\n}\n";
    ASSERT_EQ(triggers.load("qsl 1\n\n" + same + "\n" + same), "");
    errors.clear();
    // A run error identifies its trigger by name only, so this one fits both triggers. Both are
    // marked failed and show its text on their line, but the run error row holds a single trigger
    // id and line id, which are those of the first trigger by position.
    runErrors = {runError("Same", "actions/0", "once")};
    publish();
    auto rows = store.getAll<MapTriggerRow>(sql::Query().orderBy("position"));
    ASSERT_EQ(rows.size(), 2u);
    for (const MapTriggerRow& row : rows) {
        EXPECT_TRUE(row.failed) << row.position;
        auto lines = linesOf(row.id);
        // Three section headers and the message; Conditions has a header although the text has no
        // such section.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3].path, "actions/0");
        EXPECT_EQ(lines[3].run_error, "once") << row.position;
    }
    auto run = store.getAll<MapTriggerRunErrorRow>();
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].trigger_id, rows[0].id);
    EXPECT_EQ(run[0].line_id, linesOf(rows[0].id)[3].id);
}

}  // namespace
