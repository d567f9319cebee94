/*
 * Maps script row structs to SQL tables by pairing each column name with a member of the struct. A
 * caller passes a RowTag for the row type it wants, overload resolution picks the matching
 * tableOf, and that function returns a table description built on its first call. The descriptions
 * share no state, so they can be asked for in any order. Rows refer to one another through plain
 * columns such as player_id, script_id and line_id, and no link is declared behind these columns
 * here.
 */
#include "core/store/rows_scripts.h"

namespace qor_editor {

// The tag argument has no name because its value is never read: its type alone selects this
// overload. A new row type needs an overload of its own beside this one.
const sql::Table<MapScriptPlayerRow>& tableOf(sql::RowTag<MapScriptPlayerRow>) {
    using R = MapScriptPlayerRow;
    // A function-local static is built once, on the first call, and threads that arrive meanwhile
    // wait until it is complete. If building it throws, the next call tries again.
    static const sql::Table<R> table{"map_script_players",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("side", &R::side),
                                         sql::column("name", &R::name),
                                         sql::column("label", &R::label),
                                         sql::column("display_name", &R::display_name),
                                         sql::column("faction", &R::faction),
                                         sql::column("faction_side", &R::faction_side),
                                         sql::column("human", &R::human),
                                         sql::column("group_count", &R::group_count),
                                         sql::column("script_count", &R::script_count),
                                         sql::column("problem_count", &R::problem_count),
                                         sql::column("role", &R::role),
                                         sql::column("hint", &R::hint),
                                         sql::column("hint_source", &R::hint_source),
                                     }};
    // The reference stays valid until static objects are destroyed at exit, so a caller can keep
    // it instead of copying the table.
    return table;
}

// A string and its member are tied only by standing in the same entry. Renaming a member in the
// struct breaks the build here, but a misspelt string, or two members of one type swapped by
// mistake, would still compile and put values under the wrong column.
const sql::Table<MapScriptRow>& tableOf(sql::RowTag<MapScriptRow>) {
    using R = MapScriptRow;
    // script_count and problem_count are also column names in map_script_players, so a query that
    // joins the two tables has to qualify them.
    static const sql::Table<R> table{"map_scripts",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("player_id", &R::player_id),
                                         sql::column("group_id", &R::group_id),
                                         sql::column("kind", &R::kind),
                                         sql::column("position", &R::position),
                                         sql::column("name", &R::name),
                                         sql::column("label", &R::label),
                                         sql::column("comment", &R::comment),
                                         sql::column("condition_comment", &R::condition_comment),
                                         sql::column("action_comment", &R::action_comment),
                                         sql::column("active", &R::active),
                                         sql::column("one_shot", &R::one_shot),
                                         sql::column("easy", &R::easy),
                                         sql::column("normal", &R::normal),
                                         sql::column("hard", &R::hard),
                                         sql::column("subroutine", &R::subroutine),
                                         sql::column("delay_seconds", &R::delay_seconds),
                                         sql::column("condition_count", &R::condition_count),
                                         sql::column("or_count", &R::or_count),
                                         sql::column("action_count", &R::action_count),
                                         sql::column("false_action_count", &R::false_action_count),
                                         sql::column("script_count", &R::script_count),
                                         sql::column("problem_count", &R::problem_count),
                                         sql::column("problem", &R::problem),
                                         sql::column("search_text", &R::search_text),
                                     }};
    return table;
}

// Only id is a key. script_id, section, clause and position are not declared unique together, so
// this list does not stop two lines from claiming the same place in a script.
const sql::Table<MapScriptLineRow>& tableOf(sql::RowTag<MapScriptLineRow>) {
    using R = MapScriptLineRow;
    static const sql::Table<R> table{"map_script_lines",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("script_id", &R::script_id),
                                         sql::column("section", &R::section),
                                         sql::column("clause", &R::clause),
                                         sql::column("position", &R::position),
                                         sql::column("type", &R::type),
                                         sql::column("internal_name", &R::internal_name),
                                         sql::column("template_name", &R::template_name),
                                         sql::column("status", &R::status),
                                         sql::column("note", &R::note),
                                         sql::column("text", &R::text),
                                     }};
    return table;
}

// A part holds line_id but no script_id. Getting from a part to its script takes two steps:
// line_id to the line's row, then that row's script_id. Removing a script's parts therefore means
// finding its lines first.
const sql::Table<MapScriptPartRow>& tableOf(sql::RowTag<MapScriptPartRow>) {
    using R = MapScriptPartRow;
    static const sql::Table<R> table{"map_script_parts",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("line_id", &R::line_id),
                                         sql::column("position", &R::position),
                                         sql::column("value", &R::value),
                                         sql::column("text", &R::text),
                                         sql::column("parameter_type", &R::parameter_type),
                                         sql::column("raw", &R::raw),
                                     }};
    return table;
}

// A hint carries both player_id and script_id, so hints can be selected by player without a join
// through map_scripts. The two are independent columns, and nothing in the list checks that they
// agree.
const sql::Table<MapScriptHintRow>& tableOf(sql::RowTag<MapScriptHintRow>) {
    using R = MapScriptHintRow;
    static const sql::Table<R> table{"map_script_hints",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("player_id", &R::player_id),
                                         sql::column("script_id", &R::script_id),
                                         sql::column("topic", &R::topic),
                                         sql::column("text", &R::text),
                                         sql::column("source", &R::source),
                                     }};
    return table;
}

}  // namespace qor_editor
