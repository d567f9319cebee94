/*
 * Runs the script publisher against a throwaway SQLite store and checks the rows it leaves there.
 * Each test fills Script or ScriptGroup values by hand, hands them to a publisher made by the
 * ScriptStore fixture, then reads the script, line and hint tables back through the same storage.
 * Reading in id order is how the tests see the order of writing, so expected lists are order
 * sensitive. Loops over cases make a new store per pass, which lets them take the highest script
 * id, or the first rows, as their own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/editor/publish/map_script_publisher.h"
#include "core/mapfile/script_templates.h"
#include "core/store/rows_scripts.h"
#include "core/store/storage.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

// A fresh database in its own temporary directory. Member order matters: dir is declared before
// storage because the constructor builds the database path from it, and members are destroyed in
// reverse, so the storage goes before the directory that holds its file.
struct ScriptStore {
    ScriptStore() : storage(makeStorage((dir / "store.sqlite").string())) { openStore(storage); }

    // The three name maps stay empty throughout these tests, so labels, texts and hints are
    // checked without names supplied from outside.
    MapScriptPublisher publisher() {
        return MapScriptPublisher(storage, {conditionNames, actionNames, factionSides});
    }

    // Expects the row to exist; an id that was never written makes value() fail instead of giving
    // a blank row.
    MapScriptRow row(std::int64_t id) { return storage.get<MapScriptRow>(id).value(); }
    // Sorted by id because the tests compare the topics as an ordered list.
    std::vector<MapScriptHintRow> hints(std::int64_t scriptId) {
        return storage.getAll<MapScriptHintRow>(sql::Query(sql::eq("script_id", scriptId)).orderBy("id"));
    }
    // Returns the highest id, or 0 for an empty table. After a single writeScript or
    // writeUnreadable into a new store this is the row just written, which is how tests find it
    // without an id from the publisher.
    std::int64_t lastScriptId() {
        auto ids = storage.selectColumn<std::int64_t>("map_scripts", "id", sql::Query().orderBy("id"));
        return ids.empty() ? 0 : ids.back();
    }

    qor_test::TempDir dir;
    Storage storage;
    std::map<std::string, std::string> conditionNames, actionNames, factionSides;
};

// Builds a line as if it had been read cleanly: type and templateIndex are the same number and the
// status is known. The name must exist in the template table for that kind, since value() is
// called on the lookup without a check. The parameters are taken as given and not compared with
// the template.
ScriptLine templateLine(ScriptLineKind kind, std::string_view name, std::vector<ScriptParameter> parameters) {
    ScriptLine line;
    line.templateIndex = static_cast<std::int32_t>(findScriptTemplate(kind, name).value());
    line.type = line.templateIndex;
    line.internalName = std::string(name);
    line.hasInternalName = true;
    line.status = ScriptLineStatus::known;
    line.parameters = std::move(parameters);
    return line;
}

// A parameter carrying only a string; its integer and real parts are zero. The type is passed
// separately so a test can put the same string under different parameter types.
ScriptParameter text(std::int32_t type, std::string value) {
    ScriptParameter p;
    p.type = type;
    p.value = ScriptParameter::Plain{0, 0.0f, std::move(value)};
    return p;
}

// Reduces hints to their topics and keeps order and duplicates, so one comparison covers which
// hints exist, how many, and in what sequence.
std::vector<std::string> topics(const std::vector<MapScriptHintRow>& hints) {
    std::vector<std::string> out;
    for (const auto& hint : hints) {
        out.push_back(hint.topic);
    }
    return out;
}

// Each case checks the label and the hints made from the same flags. In the label, E and N bring a
// trailing space and H does not: easy and hard give "[E H]", normal alone gives "[N ]", and none
// gives "[]". The scripts have no clauses, so no_conditions ends each topic list.
TEST(MapScriptItems, ScriptFlagsMakeLabelAndHints) {
    struct Case {
        const char* name;
        bool active, oneShot, easy, normal, hard, subroutine;
        std::int32_t delay;
        std::string label;
        std::vector<std::string> topics;
        std::string difficulty;  // the difficulty hint's text, when there is one
    };
    // The delays cover both sides of zero: 0 and -3 give no delay hint, while 1 and 5 do. A
    // difficulty hint appears unless all three levels are set.
    const std::vector<Case> cases = {
        {"plain", true, false, true, true, true, false, 0, "[ns A nd] [E N H]Name", {"no_conditions"}, ""},
        {"all off",
         false,
         true,
         false,
         false,
         false,
         true,
         5,
         "[S na D] []Name",
         {"inactive", "subroutine", "one_shot", "delay", "difficulty", "no_conditions"},
         "No difficulty is checked: the game never runs it."},
        {"easy and hard",
         true,
         false,
         true,
         false,
         true,
         false,
         -3,
         "[ns A nd] [E H]Name",
         {"difficulty", "no_conditions"},
         "Runs only at Easy, Hard: the game's difficulty in a mission, an AI player's own in a skirmish."},
        {"normal only",
         true,
         false,
         false,
         true,
         false,
         false,
         1,
         "[ns A nd] [N ]Name",
         {"delay", "difficulty", "no_conditions"},
         "Runs only at Normal: the game's difficulty in a mission, an AI player's own in a skirmish."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptStore store;
        Script script;
        script.name = "Name";
        script.active = c.active;
        script.oneShot = c.oneShot;
        script.easy = c.easy;
        script.normal = c.normal;
        script.hard = c.hard;
        script.subroutine = c.subroutine;
        script.delaySeconds = c.delay;
        // The numbers after the script are the player id, the group id (0 for a script outside a
        // group) and the position.
        store.publisher().writeScript(script, 7, 0, 3);
        const MapScriptRow row = store.row(store.lastScriptId());
        EXPECT_EQ(row.label, c.label);
        EXPECT_EQ(row.kind, "script");
        EXPECT_EQ(row.player_id, 7);
        EXPECT_EQ(row.position, 3);
        const auto hints = store.hints(row.id);
        EXPECT_EQ(topics(hints), c.topics);
        // This loop checks only the hints that are present; the topic comparison before it is what
        // catches a missing one.
        for (const auto& hint : hints) {
            if (hint.topic == "difficulty") {
                EXPECT_EQ(hint.text, c.difficulty);
                EXPECT_EQ(hint.source, "ScriptEngine::executeScript");
            }
            if (hint.topic == "delay") {
                EXPECT_EQ(hint.text,
                          "Evaluate every " + std::to_string(c.delay) +
                              " seconds: its conditions are checked that often (the first time within 2 "
                              "seconds of the start), not every frame.");
            }
        }
    }
}

// Covers the counts, problem text, search text and cost of one script with damage at several
// levels.
TEST(MapScriptItems, ScriptCountsProblemsAndSearchText) {
    ScriptStore store;
    Script script;
    script.name = "Caf\xE9 BASE";  // Latin-1 as stored
    script.comment = "Guards the Gate";
    script.conditionComment = "\xC0 la";
    script.actionComment = "Go";
    // Empty clauses still count towards or_count, but they hold no conditions, so condition_count
    // stays 0 and the no_conditions hint is still given.
    script.orClauses.resize(3);  // all empty
    script.orClauses[1].unknownChunks = {{"ClauseNote", 1, 2}};
    ScriptLine unknown;
    unknown.type = 900;
    unknown.status = ScriptLineStatus::unknown;
    // A known template with a read error: it counts as a problem yet keeps its normal text in the
    // search text.
    ScriptLine cut = templateLine(ScriptLineKind::action, "NO_OP", {});
    cut.readErrors = "ends early";
    script.actions = {templateLine(ScriptLineKind::action, "NO_OP", {}), unknown};
    script.falseActions = {cut};
    script.unknownChunks = {{"ScriptNote", 2, 4}, {"Other", 1, 0}};
    script.readErrors = "field cut";

    const std::uint64_t cost = store.publisher().writeScript(script, 1, 0, 0);
    const MapScriptRow row = store.row(store.lastScriptId());
    EXPECT_EQ(row.name, "Caf\xC3\xA9 BASE");
    EXPECT_EQ(row.condition_comment, "\xC3\x80 la");
    EXPECT_EQ(row.condition_count, 0);
    EXPECT_EQ(row.or_count, 3);
    EXPECT_EQ(row.action_count, 2);
    EXPECT_EQ(row.false_action_count, 1);
    EXPECT_EQ(row.script_count, 0);
    // Two own chunks, the read error, one clause chunk, the unknown and the cut line.
    EXPECT_EQ(row.problem_count, 6);
    // Only the script's own problems are spelled out here, the read error first. The clause chunk
    // and the two bad lines add to the count but not to this text.
    EXPECT_EQ(row.problem,
              "field cut; a chunk \"ScriptNote\" the engine does not read in a Script; a chunk \"Other\" the "
              "engine "
              "does not read in a Script");
    // Only A to Z are lowered; the converted é stays as it is.
    EXPECT_EQ(row.search_text,
              "caf\xC3\xA9 base\nguards the gate\nnull operation. (does nothing.)\nunknown action 900"
              "\nnull operation. (does nothing.)");
    EXPECT_EQ(topics(store.hints(row.id)), (std::vector<std::string>{"no_conditions"}));

    // Name and comment bytes, 200, each line's 3 x text + 100, then the search text.
    std::uint64_t lines = 0;
    for (const auto& line : store.storage.getAll<MapScriptLineRow>()) {
        lines += 3 * line.text.size() + 100;
    }
    // Sizes are taken after conversion to UTF-8, so the name counts 10 bytes, not 9. Here that is
    // 10 + 15 + 200, 300 for three lines, 109 of search text, plus three times the lines' text.
    // The condition and action comments add nothing.
    EXPECT_EQ(cost, row.name.size() + row.comment.size() + 200 + lines + row.search_text.size());
}

// Row ids must follow the script: conditions clause by clause, then the actions, then the false
// actions.
TEST(MapScriptItems, LinesAreWrittenInClauseThenActionOrder) {
    ScriptStore store;
    Script script;
    script.orClauses.resize(2);
    script.orClauses[0].conditions = {templateLine(ScriptLineKind::condition, "CONDITION_TRUE", {})};
    script.orClauses[1].conditions = {templateLine(ScriptLineKind::condition, "CONDITION_TRUE", {}),
                                      templateLine(ScriptLineKind::condition, "CONDITION_FALSE", {})};
    script.actions = {templateLine(ScriptLineKind::action, "NO_OP", {})};
    script.falseActions = {templateLine(ScriptLineKind::action, "DEFEAT", {}),
                           templateLine(ScriptLineKind::action, "NO_OP", {})};
    store.publisher().writeScript(script, 1, 0, 0);
    std::vector<std::string> order;
    for (const auto& line : store.storage.getAll<MapScriptLineRow>(sql::Query().orderBy("id"))) {
        // Section, clause and position are joined into a key: "if11" is the second condition of
        // the second clause. Action lines have clause 0.
        order.push_back(line.section + std::to_string(line.clause) + std::to_string(line.position) + " " +
                        line.internal_name);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"if00 CONDITION_TRUE", "if10 CONDITION_TRUE", "if11 CONDITION_FALSE",
                                        "then00 NO_OP", "else00 DEFEAT", "else01 NO_OP"}));
    const MapScriptRow row = store.row(store.lastScriptId());
    EXPECT_EQ(row.condition_count, 3);
    EXPECT_EQ(row.or_count, 2);
    EXPECT_TRUE(store.hints(row.id).empty());
}

// Hints follow the publisher's own order, not the script's: "<This Player>" is used last but comes
// first. A repeated name gives one hint, and ThePlayer and teamThePlayer share one.
TEST(MapScriptItems, SpecialNamesGiveOneHintPerText) {
    ScriptStore store;
    Script script;
    script.orClauses.resize(1);
    // A condition is present so that no_conditions does not join the expected topics.
    script.orClauses[0].conditions = {templateLine(ScriptLineKind::condition, "CONDITION_TRUE", {})};
    // Values in table order reversed, duplicates, and a near miss in letter case.
    script.actions = {
        templateLine(ScriptLineKind::action, "SET_FLAG",
                     {text(script_param::FLAG, "teamThePlayer"), text(8, "")}),
        templateLine(ScriptLineKind::action, "SET_FLAG",
                     {text(script_param::FLAG, "<This Team>"), text(8, "ThePlayer")}),
        templateLine(ScriptLineKind::action, "SET_FLAG",
                     {text(script_param::TEAM, "<This Team>"), text(8, "<this player>")}),
        templateLine(ScriptLineKind::action, "SET_FLAG", {text(3, "<This Player>"), text(8, "x")}),
    };
    store.publisher().writeScript(script, 1, 0, 0);
    const auto hints = store.hints(store.lastScriptId());
    // Must be an ASSERT, since the lines below index three hints.
    ASSERT_EQ(topics(hints), (std::vector<std::string>{"special", "special", "special"}));
    EXPECT_EQ(hints[0].text,
              "<This Player>: the player whose scripts are running, the one this script belongs to.");
    EXPECT_EQ(hints[1].source, "ScriptEngine::getTeamNamed");
    // rfind with position 0 tests whether the text starts with this prefix.
    EXPECT_EQ(hints[2].text.rfind("ThePlayer (teamThePlayer): ", 0), 0u);
    EXPECT_EQ(hints[2].source, "ScriptEngine::getPlayerFromAsciiString, getTeamNamed");
}

// A group's label has no one-shot or difficulty part, unlike a script's.
TEST(MapScriptItems, GroupRowHintsAndScripts) {
    struct Case {
        const char* name;
        bool active, subroutine;
        std::string label;
        std::vector<std::string> topics;
    };
    const std::vector<Case> cases = {
        {"active", true, false, "[ns A]Grp\xC3\xA9", {}},
        {"inactive subroutine", false, true, "[S na]Grp\xC3\xA9", {"inactive", "subroutine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptStore store;
        ScriptGroup group;
        group.name = "Grp\xE9";
        group.active = c.active;
        group.subroutine = c.subroutine;
        Script inner;
        inner.name = "Inner";
        inner.readErrors = "broken";  // counts for the player, not the group
        group.scripts = {inner, inner};
        group.unknownChunks = {{"GroupNote", 1, 0}, {"More", 1, 0}};
        group.readErrors = "short";
        // As the publisher's steps write it: the group's row, then each script.
        MapScriptPublisher publisher = store.publisher();
        // The group row has to be written first, because its returned id is what ties the scripts
        // to it.
        const std::int64_t groupId = publisher.writeGroupRow(group, 4, 1);
        std::uint64_t cost = 0;
        for (std::size_t i = 0; i < group.scripts.size(); ++i) {
            cost += publisher.writeScript(group.scripts[i], 4, groupId, static_cast<std::int32_t>(i));
        }
        const auto rows = store.storage.getAll<MapScriptRow>(sql::Query().orderBy("id"));
        ASSERT_EQ(rows.size(), 3u);
        const MapScriptRow& g = rows[0];
        EXPECT_EQ(g.kind, "group");
        EXPECT_EQ(g.label, c.label);
        EXPECT_EQ(g.position, 1);
        EXPECT_EQ(g.group_id, 0);
        EXPECT_EQ(g.active, c.active);
        // The group has no difficulty flags set here; its row reports all three levels as on.
        EXPECT_TRUE(g.easy && g.normal && g.hard);
        EXPECT_FALSE(g.one_shot);
        EXPECT_EQ(g.script_count, 2);
        // One read error plus two chunks make 3. Each inner script's error is counted on that
        // script's own row.
        EXPECT_EQ(g.problem_count, 3);
        EXPECT_EQ(g.problem,
                  "short; a chunk \"GroupNote\" the engine does not read; a chunk \"More\" the engine does "
                  "not read");
        EXPECT_EQ(g.search_text, "grp\xC3\xA9");
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(rows[i].group_id, g.id);
            EXPECT_EQ(rows[i].player_id, 4);
            EXPECT_EQ(rows[i].position, static_cast<std::int32_t>(i - 1));
            EXPECT_EQ(rows[i].problem_count, 1);
        }
        EXPECT_EQ(topics(store.hints(g.id)), c.topics);
        // The group's own hints come before its scripts' hints.
        const auto all = store.storage.getAll<MapScriptHintRow>(sql::Query().orderBy("id"));
        ASSERT_FALSE(all.empty());
        // The active group has no hints, so the first one belongs to its first script, which lacks
        // conditions.
        EXPECT_EQ(all.front().script_id, c.topics.empty() ? rows[1].id : g.id);
        // Two scripts cost at least 200 each, and their names push the sum above 400.
        EXPECT_GT(cost, 2u * 200u);
    }
}

// An entry that could not be read still takes a place in the list: its chunk name in brackets
// serves as name and label. The braces hold name, version and byte count, followed by player and
// position. It gets no search text and no hints, not even no_conditions.
TEST(MapScriptItems, UnreadableEntryRow) {
    ScriptStore store;
    store.publisher().writeUnreadable({"FutureScriptThing", 3, 6}, 9, 2);
    const MapScriptRow row = store.row(store.lastScriptId());
    EXPECT_EQ(row.kind, "script");
    EXPECT_EQ(row.name, "(FutureScriptThing)");
    EXPECT_EQ(row.label, "(FutureScriptThing)");
    EXPECT_EQ(row.position, 2);
    EXPECT_EQ(row.player_id, 9);
    EXPECT_TRUE(row.active && row.easy && row.normal && row.hard);
    EXPECT_FALSE(row.one_shot || row.subroutine);
    EXPECT_EQ(row.problem_count, 1);
    EXPECT_EQ(row.problem,
              "a chunk \"FutureScriptThing\" (version 3, 6 bytes) the engine does not read in a ScriptList");
    EXPECT_EQ(row.search_text, "");
    EXPECT_TRUE(store.hints(row.id).empty());
}

}  // namespace
}  // namespace qor_editor
