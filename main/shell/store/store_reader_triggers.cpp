// Store queries of the scripts and trigger screens.
#include <sqlite3.h>

#include <unordered_map>

#include "main/shell/store/store_reader.h"

namespace qor_app {

namespace {

const char* const kScriptPlayersQuery =
    "SELECT id, side, name, label, display_name, faction, faction_side, human, group_count, script_count,\n"
    "problem_count, role, hint, hint_source FROM map_script_players ORDER BY id";
// Groups and scripts come as one flat list. The sort puts the members of one group of one player
// next to each other in their position order, and the ids in each row carry the tree.
const char* const kScriptNodesQuery =
    "SELECT id, player_id, group_id, kind, position, name, label, comment, condition_comment, "
    "action_comment,\n"
    "active, one_shot, easy, normal, hard, subroutine, delay_seconds, condition_count, or_count,\n"
    "action_count, false_action_count, script_count, problem_count, problem, search_text\n"
    "FROM map_scripts ORDER BY player_id, group_id, position";
// Takes only hints with both ids 0, those tied to no player and no script; scriptDetail reads the
// hints of a single script through kScriptHintsQuery.
const char* const kMapHintsQuery =
    "SELECT topic, text, source FROM map_script_hints WHERE player_id = 0 AND script_id = 0 ORDER BY id";
// The CASE ranks 'if' as 0, 'then' as 1 and any other section as 2. Sorting by the plain text
// would place a name such as 'else' ahead of 'if'.
const char* const kScriptLinesQuery =
    "SELECT id, section, clause, position, type, internal_name, template_name, status, note, text\n"
    "FROM map_script_lines WHERE script_id = ?1\n"
    "ORDER BY CASE section WHEN 'if' THEN 0 WHEN 'then' THEN 1 ELSE 2 END, clause, position";
// The parts are selected by line, not by script, so the join to the lines is what limits them to
// one script. Sorting by position inside a line lets the reader simply append.
const char* const kScriptPartsQuery =
    "SELECT p.line_id, p.text, p.value, p.parameter_type, p.raw FROM map_script_parts p\n"
    "JOIN map_script_lines l ON l.id = p.line_id WHERE l.script_id = ?1 ORDER BY p.line_id, p.position";
const char* const kScriptHintsQuery =
    "SELECT topic, text, source FROM map_script_hints WHERE script_id = ?1 ORDER BY id";

const char* const kTriggerRevisionQuery = "SELECT trigger_revision FROM map WHERE id = 1";
const char* const kTriggerErrorsTotalQuery = "SELECT trigger_errors FROM map WHERE id = 1";
const char* const kApplySerialQuery = "SELECT serial FROM map_trigger_apply WHERE id = 1";
const char* const kCategoriesQuery =
    "SELECT name, trigger_count, purple FROM map_trigger_categories ORDER BY position";
const char* const kTriggersQuery =
    "SELECT id, position, name, category, enabled, initially_on, comment, text, error_count, purple, failed\n"
    "FROM map_triggers ORDER BY position";
// Sorted by trigger and then position, so the lines of one trigger stand together in mapTriggers'
// flat list; depth and the path columns carry the nesting.
const char* const kTriggerLinesQuery =
    "SELECT id, trigger_id, section, kind, path, drop_path, add_path, depth, enabled, text, phrase, error, "
    "run_error, "
    "help\n"
    "FROM map_trigger_lines ORDER BY trigger_id, position";
const char* const kTriggerPartsQuery =
    "SELECT line_id, text, path, value_type, slot, text_form, depth, help FROM map_trigger_parts ORDER BY "
    "line_id, "
    "position";
const char* const kTriggerCheckErrorsQuery =
    "SELECT trigger_id, subject, line_path, line, column, message FROM map_trigger_errors ORDER BY id";
const char* const kTriggerRunErrorsQuery =
    "SELECT trigger_id, line_id, trigger_name, subject, line_path, line, column, frame, kind, message\n"
    "FROM map_trigger_run_errors ORDER BY id";
const char* const kVariablesQuery =
    "SELECT name, type, initial_value, error, purple FROM map_trigger_variables ORDER BY position";
const char* const kPredefinedQuery =
    "SELECT name, display_name, reference, label, value_type, default_value, initial_value, error, purple\n"
    "FROM map_predefined_variables ORDER BY id";
const char* const kPresetsQuery = "SELECT value_type, label, text_form FROM map_trigger_presets ORDER BY id";
const char* const kFunctionsQuery =
    "SELECT function_id, kind, category, name, phrase, hint, parameter_types, return_type, default_text, "
    "help\n"
    "FROM trigger_functions ORDER BY id";
const char* const kApplyQuery =
    "SELECT serial, trigger_name, ok, line, column, message FROM map_trigger_apply WHERE id = 1";

}  // namespace

// Reads the script tree without the lines of any script: a node has its counts and search text,
// and scriptDetail fetches the lines of one node by its id. Players, nodes and hints stay separate
// lists, with nodes pointing to their player through playerId.
MapScripts StoreReader::mapScripts() const {
    MapScripts scripts;
    rows(kScriptPlayersQuery, [&](sqlite3_stmt* s) {
        scripts.players.push_back(ScriptPlayer{
            integer64(s, 0), integer(s, 1), text(s, 2), text(s, 3), text(s, 4), text(s, 5), text(s, 6),
            flag(s, 7), integer(s, 8), integer(s, 9), integer(s, 10), text(s, 11), text(s, 12), text(s, 13)});
    });
    rows(kScriptNodesQuery, [&](sqlite3_stmt* s) {
        ScriptNode n;
        // The indexes 0 to 24 follow the column order of kScriptNodesQuery. Many neighbours share
        // a type, so a shifted index would still compile and put values in the wrong fields.
        n.id = integer64(s, 0);
        n.playerId = integer64(s, 1);
        n.groupId = integer64(s, 2);
        n.kind = text(s, 3);
        n.position = integer(s, 4);
        n.name = text(s, 5);
        n.label = text(s, 6);
        n.comment = text(s, 7);
        n.conditionComment = text(s, 8);
        n.actionComment = text(s, 9);
        n.active = flag(s, 10);
        n.oneShot = flag(s, 11);
        n.easy = flag(s, 12);
        n.normal = flag(s, 13);
        n.hard = flag(s, 14);
        n.subroutine = flag(s, 15);
        n.delaySeconds = integer(s, 16);
        n.conditionCount = integer(s, 17);
        n.orCount = integer(s, 18);
        n.actionCount = integer(s, 19);
        n.falseActionCount = integer(s, 20);
        n.scriptCount = integer(s, 21);
        n.problemCount = integer(s, 22);
        n.problem = text(s, 23);
        n.searchText = text(s, 24);
        scripts.nodes.push_back(std::move(n));
    });
    rows(kMapHintsQuery, [&](sqlite3_stmt* s) {
        scripts.hints.push_back(ScriptHint{text(s, 0), text(s, 1), text(s, 2)});
    });
    return scripts;
}

// Runs three queries bound to the same id. Lines have to be read before parts, since each part is
// attached to a line already in the list. An id without rows gives an empty detail, not an error.
ScriptDetail StoreReader::scriptDetail(std::int64_t nodeId) const {
    ScriptDetail detail;
    // Maps a line id to its index in detail.lines. An index stays valid while the vector grows,
    // whereas a pointer or reference to a line could dangle after a push_back.
    std::unordered_map<std::int64_t, std::size_t> lineIndex;
    rows(kScriptLinesQuery, {nodeId}, [&](sqlite3_stmt* s) {
        ScriptLine line{integer64(s, 0),
                        text(s, 1),
                        integer(s, 2),
                        integer(s, 3),
                        integer(s, 4),
                        text(s, 5),
                        text(s, 6),
                        text(s, 7),
                        text(s, 8),
                        text(s, 9),
                        {}};
        // The size before the push is the index the line is about to get: 0 for the first, 1 for
        // the second. Recording it after the push would be off by one.
        lineIndex[line.id] = detail.lines.size();
        detail.lines.push_back(std::move(line));
    });
    rows(kScriptPartsQuery, {nodeId}, [&](sqlite3_stmt* s) {
        const auto it = lineIndex.find(integer64(s, 0));
        // A part whose line was not read is dropped. Looking it up with the subscript operator
        // instead would create an entry with index 0 and hand the part to the first line.
        if (it == lineIndex.end()) {
            return;
        }
        detail.lines[it->second].parts.push_back(ScriptPart{text(s, 1), flag(s, 2), text(s, 3), text(s, 4)});
    });
    rows(kScriptHintsQuery, {nodeId}, [&](sqlite3_stmt* s) {
        detail.hints.push_back(ScriptHint{text(s, 0), text(s, 1), text(s, 2)});
    });
    return detail;
}

// Reads just two numbers, the same columns that mapTriggers stores in its revision and apply, so a
// caller can notice a change without loading all the triggers.
TriggerMarks StoreReader::triggerMarks() const {
    // These values stand when a row is missing: revision -1 without a map row, serial 0 without an
    // apply row.
    TriggerMarks marks{-1, 0};
    rows(kTriggerRevisionQuery, [&](sqlite3_stmt* s) { marks.revision = integer64(s, 0); });
    rows(kApplySerialQuery, [&](sqlite3_stmt* s) { marks.applySerial = integer64(s, 0); });
    return marks;
}

// Loads everything the trigger screen shows in one pass. The lists are flat, and lines and errors
// name their trigger by id; only the parts are nested, inside their line. Most lists follow
// position or id order from the queries, which nothing here sorts again.
MapTriggers StoreReader::mapTriggers() const {
    MapTriggers t;
    // Taken before the lists, so that if the store changes between the statements the revision is
    // at worst too old, and comparing it with triggerMarks leads to another read.
    rows(kTriggerRevisionQuery, [&](sqlite3_stmt* s) { t.revision = integer64(s, 0); });
    // The total comes from the map row and is not counted from t.errors, so the two are
    // independent values.
    rows(kTriggerErrorsTotalQuery, [&](sqlite3_stmt* s) { t.errorTotal = integer(s, 0); });
    rows(kCategoriesQuery, [&](sqlite3_stmt* s) {
        t.categories.push_back(TriggerCategoryItem{text(s, 0), integer(s, 1), flag(s, 2)});
    });
    rows(kTriggersQuery, [&](sqlite3_stmt* s) {
        // Columns 4 and 5 are both flags, as are 9 and 10. Swapping either pair in the query would
        // go unnoticed by the compiler.
        t.triggers.push_back(TriggerItem{integer64(s, 0), integer(s, 1), text(s, 2), text(s, 3), flag(s, 4),
                                         flag(s, 5), text(s, 6), text(s, 7), integer(s, 8), flag(s, 9),
                                         flag(s, 10)});
    });
    // One index serves the lines of all triggers and is keyed by line id alone, so it relies on
    // line ids being unique across the whole map, not just within a trigger.
    std::unordered_map<std::int64_t, std::size_t> lineIndex;
    rows(kTriggerLinesQuery, [&](sqlite3_stmt* s) {
        // The trailing empty braces are the parts, which the next query fills in.
        TriggerLineItem line{integer64(s, 0), integer64(s, 1), text(s, 2),    text(s, 3),  text(s, 4),
                             text(s, 5),      text(s, 6),      integer(s, 7), flag(s, 8),  text(s, 9),
                             text(s, 10),     text(s, 11),     text(s, 12),   text(s, 13), {}};
        lineIndex[line.id] = t.lines.size();
        t.lines.push_back(std::move(line));
    });
    // Parts arrive in line id order but lines in trigger and position order, so the two results
    // cannot be walked side by side; each part finds its line through the index. Within a line the
    // parts come by position, so appending keeps their order.
    rows(kTriggerPartsQuery, [&](sqlite3_stmt* s) {
        const auto it = lineIndex.find(integer64(s, 0));
        // Parts that belong to no line read above are skipped.
        if (it == lineIndex.end()) {
            return;
        }
        t.lines[it->second].parts.push_back(TriggerPartItem{text(s, 1), text(s, 2), text(s, 3), text(s, 4),
                                                            text(s, 5), integer(s, 6), text(s, 7)});
    });
    rows(kTriggerCheckErrorsQuery, [&](sqlite3_stmt* s) {
        t.errors.push_back(TriggerErrorItem{integer64(s, 0), text(s, 1), text(s, 2), integer(s, 3),
                                            integer(s, 4), text(s, 5)});
    });
    rows(kTriggerRunErrorsQuery, [&](sqlite3_stmt* s) {
        // Besides the trigger id, a run error carries the id of a line in column 1, which matches
        // TriggerLineItem ids. That id and the frame in column 7 are read as 64-bit values, unlike
        // the line and column numbers between them.
        t.runErrors.push_back(TriggerRunErrorItem{integer64(s, 0), integer64(s, 1), text(s, 2), text(s, 3),
                                                  text(s, 4), integer(s, 5), integer(s, 6), integer64(s, 7),
                                                  text(s, 8), text(s, 9)});
    });
    rows(kVariablesQuery, [&](sqlite3_stmt* s) {
        t.variables.push_back(
            TriggerVariableItem{text(s, 0), text(s, 1), text(s, 2), text(s, 3), flag(s, 4)});
    });
    rows(kPredefinedQuery, [&](sqlite3_stmt* s) {
        t.predefined.push_back(PredefinedVariableItem{text(s, 0), text(s, 1), text(s, 2), text(s, 3),
                                                      text(s, 4), text(s, 5), text(s, 6), text(s, 7),
                                                      flag(s, 8)});
    });
    rows(kPresetsQuery, [&](sqlite3_stmt* s) {
        t.presets.push_back(TriggerPresetItem{text(s, 0), text(s, 1), text(s, 2)});
    });
    rows(kFunctionsQuery, [&](sqlite3_stmt* s) {
        // The parameter types stay one text in column 6, exactly as stored; splitting them is left
        // to the user of the item.
        t.functions.push_back(TriggerFunctionItem{text(s, 0), text(s, 1), text(s, 2), text(s, 3), text(s, 4),
                                                  text(s, 5), text(s, 6), text(s, 7), text(s, 8),
                                                  text(s, 9)});
    });
    rows(kApplyQuery, [&](sqlite3_stmt* s) {
        // Holds the outcome of an apply: its serial, whether it went through, and the place and
        // message. The serial is the column triggerMarks returns as applySerial. Without a row
        // t.apply keeps its initial state.
        t.apply = TriggerApplyItem{integer64(s, 0), text(s, 1),    flag(s, 2),
                                   integer(s, 3),   integer(s, 4), text(s, 5)};
    });
    return t;
}

}  // namespace qor_app
