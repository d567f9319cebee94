/*
 * Gives the SQL layer its description of the trigger tables: categories, triggers, their lines and
 * parts, errors, variables, presets and the outcome of an apply. A RowTag type picks the tableOf
 * overload, which creates its constant table on the first call and returns a reference to it. Rows
 * are related by ordinary columns, in which a part holds a line_id and a line holds a trigger_id,
 * and these lists declare no constraint on them. A change to a row struct has to be matched by its
 * column list here.
 */
#include "core/store/rows_triggers.h"

namespace qor_editor {

// trigger_count is a stored column, not something the mapping counts. Code that adds, moves or
// removes triggers has to bring it up to date, or it no longer matches the rows in map_triggers.
const sql::Table<MapTriggerCategoryRow>& tableOf(sql::RowTag<MapTriggerCategoryRow>) {
    using R = MapTriggerCategoryRow;
    static const sql::Table<R> table{"map_trigger_categories",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("position", &R::position),
                                         sql::column("name", &R::name),
                                         sql::column("trigger_count", &R::trigger_count),
                                         sql::column("purple", &R::purple),
                                     }};
    return table;
}

// The trigger refers to its category through a column named category, not category_id, and no link
// to map_trigger_categories is declared. Code that renumbers or removes categories has to update
// this column itself.
const sql::Table<MapTriggerRow>& tableOf(sql::RowTag<MapTriggerRow>) {
    using R = MapTriggerRow;
    // enabled and initially_on are separate columns, as are error_count and failed. The mapping
    // does not derive one from the other, so a writer has to set each of them.
    static const sql::Table<R> table{"map_triggers",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("position", &R::position),
                                         sql::column("name", &R::name),
                                         sql::column("category", &R::category),
                                         sql::column("enabled", &R::enabled),
                                         sql::column("initially_on", &R::initially_on),
                                         sql::column("comment", &R::comment),
                                         sql::column("text", &R::text),
                                         sql::column("error_count", &R::error_count),
                                         sql::column("failed", &R::failed),
                                         sql::column("purple", &R::purple),
                                         sql::column("event_count", &R::event_count),
                                         sql::column("condition_count", &R::condition_count),
                                         sql::column("action_count", &R::action_count),
                                     }};
    return table;
}

// A line belongs to a trigger through trigger_id, and its place is held in plain columns such as
// position, section and depth. Reading a trigger's lines in order needs an explicit sort, since
// SQL does not promise to return rows in the order they were inserted.
const sql::Table<MapTriggerLineRow>& tableOf(sql::RowTag<MapTriggerLineRow>) {
    using R = MapTriggerLineRow;
    // path, drop_path and add_path are three distinct columns with similar names. When editing the
    // entries, check each string against its member by eye: the compiler accepts any string beside
    // any existing member.
    static const sql::Table<R> table{"map_trigger_lines",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("trigger_id", &R::trigger_id),
                                         sql::column("position", &R::position),
                                         sql::column("section", &R::section),
                                         sql::column("kind", &R::kind),
                                         sql::column("path", &R::path),
                                         sql::column("drop_path", &R::drop_path),
                                         sql::column("add_path", &R::add_path),
                                         sql::column("depth", &R::depth),
                                         sql::column("enabled", &R::enabled),
                                         sql::column("text", &R::text),
                                         sql::column("phrase", &R::phrase),
                                         sql::column("error", &R::error),
                                         sql::column("run_error", &R::run_error),
                                         sql::column("help", &R::help),
                                     }};
    return table;
}

// Parts hang below lines, so a part has line_id and no trigger_id. To clear one trigger's parts,
// collect the ids of its lines before those lines are deleted; afterwards nothing in a part's row
// leads back to the trigger.
const sql::Table<MapTriggerPartRow>& tableOf(sql::RowTag<MapTriggerPartRow>) {
    using R = MapTriggerPartRow;
    // path, text, depth and help are also column names in map_trigger_lines, so a join of parts
    // with their lines has to qualify them.
    static const sql::Table<R> table{"map_trigger_parts",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("line_id", &R::line_id),
                                         sql::column("position", &R::position),
                                         sql::column("text", &R::text),
                                         sql::column("path", &R::path),
                                         sql::column("value_type", &R::value_type),
                                         sql::column("slot", &R::slot),
                                         sql::column("text_form", &R::text_form),
                                         sql::column("depth", &R::depth),
                                         sql::column("help", &R::help),
                                     }};
    return table;
}

// These errors are kept apart from map_trigger_run_errors, though both tables share trigger_id,
// subject, line_path, line, column, length and message. A change to one of the shared columns
// usually needs a look at the other table as well.
const sql::Table<MapTriggerErrorRow>& tableOf(sql::RowTag<MapTriggerErrorRow>) {
    using R = MapTriggerErrorRow;
    // The entry for column does not clash with the function sql::column, because the member is
    // written as R::column. COLUMN is a reserved word in standard SQL, however, so hand-written
    // statements may need to quote it.
    static const sql::Table<R> table{"map_trigger_errors",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("trigger_id", &R::trigger_id),
                                         sql::column("subject", &R::subject),
                                         sql::column("line_path", &R::line_path),
                                         sql::column("line", &R::line),
                                         sql::column("column", &R::column),
                                         sql::column("length", &R::length),
                                         sql::column("message", &R::message),
                                     }};
    return table;
}

// Beyond what map_trigger_errors holds, a run error stores line_id, trigger_name, frame and kind.
// Since trigger_name is stored next to trigger_id, renaming a trigger does not change the name in
// rows already written.
const sql::Table<MapTriggerRunErrorRow>& tableOf(sql::RowTag<MapTriggerRunErrorRow>) {
    using R = MapTriggerRunErrorRow;
    static const sql::Table<R> table{"map_trigger_run_errors",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("trigger_id", &R::trigger_id),
                                         sql::column("line_id", &R::line_id),
                                         sql::column("trigger_name", &R::trigger_name),
                                         sql::column("subject", &R::subject),
                                         sql::column("line_path", &R::line_path),
                                         sql::column("line", &R::line),
                                         sql::column("column", &R::column),
                                         sql::column("length", &R::length),
                                         sql::column("frame", &R::frame),
                                         sql::column("kind", &R::kind),
                                         sql::column("message", &R::message),
                                     }};
    return table;
}

// The value type of a variable is in a column called type here, but value_type in
// map_predefined_variables. A query that covers both tables has to map one name to the other.
const sql::Table<MapTriggerVariableRow>& tableOf(sql::RowTag<MapTriggerVariableRow>) {
    using R = MapTriggerVariableRow;
    static const sql::Table<R> table{"map_trigger_variables",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("position", &R::position),
                                         sql::column("name", &R::name),
                                         sql::column("type", &R::type),
                                         sql::column("initial_value", &R::initial_value),
                                         sql::column("error", &R::error),
                                         sql::column("purple", &R::purple),
                                     }};
    return table;
}

// There is no position column, unlike in map_trigger_variables, so a reader that wants a fixed
// order has to sort by id or another column. default_value and initial_value are stored
// separately, which lets a row hold both at once.
const sql::Table<MapPredefinedVariableRow>& tableOf(sql::RowTag<MapPredefinedVariableRow>) {
    using R = MapPredefinedVariableRow;
    static const sql::Table<R> table{"map_predefined_variables",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("display_name", &R::display_name),
                                         sql::column("reference", &R::reference),
                                         sql::column("label", &R::label),
                                         sql::column("value_type", &R::value_type),
                                         sql::column("default_value", &R::default_value),
                                         sql::column("initial_value", &R::initial_value),
                                         sql::column("error", &R::error),
                                         sql::column("purple", &R::purple),
                                     }};
    return table;
}

// value_type and text_form are also columns of map_trigger_parts. A lookup of presets for a part
// can compare value_type in both tables, but no constraint here keeps the two sets of values in
// step.
const sql::Table<MapTriggerPresetRow>& tableOf(sql::RowTag<MapTriggerPresetRow>) {
    using R = MapTriggerPresetRow;
    static const sql::Table<R> table{"map_trigger_presets",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("value_type", &R::value_type),
                                         sql::column("label", &R::label),
                                         sql::column("text_form", &R::text_form),
                                     }};
    return table;
}

// This is the one table in the group whose id is declared with primaryKey instead of
// autoincrementKey. It has no trigger_id either: the trigger is given by trigger_name, so matching
// it to a row of map_triggers goes by name.
const sql::Table<MapTriggerApplyRow>& tableOf(sql::RowTag<MapTriggerApplyRow>) {
    using R = MapTriggerApplyRow;
    // ok, the place given by line, column and length, and message are independent columns. A
    // writer that reuses a row has to set all of them, or a success could keep the message and
    // place of an earlier failure.
    static const sql::Table<R> table{"map_trigger_apply",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("serial", &R::serial),
                                         sql::column("trigger_name", &R::trigger_name),
                                         sql::column("ok", &R::ok),
                                         sql::column("line", &R::line),
                                         sql::column("column", &R::column),
                                         sql::column("length", &R::length),
                                         sql::column("message", &R::message),
                                     }};
    return table;
}

}  // namespace qor_editor
