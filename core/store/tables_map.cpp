/*
 * Supplies the SQL descriptions for map-level data: the list of maps, the wide map row, and the
 * players, warnings, properties, world info and strings kept in tables beside it. Callers choose
 * one by passing a row-type tag and receive a reference to a description constructed on the first
 * such call. The overloads share no state and can be called in any order. Player, warning,
 * world-info and string rows have no column naming a map, so their own contents do not show which
 * map they belong to.
 */
#include "core/store/rows_map.h"

namespace qor_editor {

// Mind the plural: MapListRow is stored in maps and MapRow in map. Both structs have path and name
// members, so code using just those still compiles when given the wrong row type, and then works
// on the other table.
const sql::Table<MapListRow>& tableOf(sql::RowTag<MapListRow>) {
    using R = MapListRow;
    // path is not marked unique in this list. Inserting the same path twice would give two rows
    // with different generated ids, so a writer that refreshes the list has to clear it or look
    // for existing entries first.
    static const sql::Table<R> table{"maps",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("path", &R::path),
                                         sql::column("name", &R::name),
                                         sql::column("source", &R::source),
                                         sql::column("size", &R::size),
                                     }};
    return table;
}

// Besides the general revision there are separate ones for models, objects, triggers, polygons,
// properties, terrain and the atlas, so a change in one area can be recorded without touching the
// others. The description does not raise them; the code that changes the data must do so, or
// readers comparing a remembered number will see no change.
const sql::Table<MapRow>& tableOf(sql::RowTag<MapRow>) {
    using R = MapRow;
    // Each water colour channel and each playable_ coordinate has its own column. Updating part of
    // such a group leaves a mix of old and new components, so writers should set the whole group
    // together.
    static const sql::Table<R> table{"map",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("path", &R::path),
                                         sql::column("name", &R::name),
                                         sql::column("state", &R::state),
                                         sql::column("message", &R::message),
                                         sql::column("revision", &R::revision),
                                         sql::column("progress", &R::progress),
                                         sql::column("width", &R::width),
                                         sql::column("height", &R::height),
                                         sql::column("border", &R::border),
                                         sql::column("playable_x0", &R::playable_x0),
                                         sql::column("playable_y0", &R::playable_y0),
                                         sql::column("playable_x1", &R::playable_x1),
                                         sql::column("playable_y1", &R::playable_y1),
                                         sql::column("time_of_day", &R::time_of_day),
                                         sql::column("lighting", &R::lighting),
                                         sql::column("heights", &R::heights),
                                         sql::column("object_count", &R::object_count),
                                         sql::column("model_count", &R::model_count),
                                         sql::column("models_loaded", &R::models_loaded),
                                         sql::column("model_revision", &R::model_revision),
                                         sql::column("water_r", &R::water_r),
                                         sql::column("water_g", &R::water_g),
                                         sql::column("water_b", &R::water_b),
                                         sql::column("water_a", &R::water_a),
                                         sql::column("water_repeat", &R::water_repeat),
                                         sql::column("object_revision", &R::object_revision),
                                         sql::column("undo_count", &R::undo_count),
                                         sql::column("redo_count", &R::redo_count),
                                         sql::column("edited", &R::edited),
                                         sql::column("last_object", &R::last_object),
                                         sql::column("edit_message", &R::edit_message),
                                         sql::column("saved_path", &R::saved_path),
                                         sql::column("save_conflict", &R::save_conflict),
                                         sql::column("trigger_revision", &R::trigger_revision),
                                         sql::column("trigger_errors", &R::trigger_errors),
                                         sql::column("polygon_revision", &R::polygon_revision),
                                         sql::column("polygon_count", &R::polygon_count),
                                         sql::column("last_polygon", &R::last_polygon),
                                         sql::column("properties_revision", &R::properties_revision),
                                         sql::column("terrain_revision", &R::terrain_revision),
                                         sql::column("atlas_revision", &R::atlas_revision),
                                     }};
    return table;
}

// The generated id is the key, while name and display_name are ordinary columns bound to different
// members. Nothing in this list stops two rows from having the same name, so a lookup by name has
// to allow for more than one match.
const sql::Table<MapPlayerRow>& tableOf(sql::RowTag<MapPlayerRow>) {
    using R = MapPlayerRow;
    static const sql::Table<R> table{"map_players",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("display_name", &R::display_name),
                                         sql::column("team", &R::team),
                                         sql::column("color", &R::color),
                                         sql::column("neutral", &R::neutral),
                                         sql::column("start", &R::start),
                                     }};
    return table;
}

// A warning is just its text and a generated id. With no other column, whatever a reader needs to
// know must be in the text itself, and the same text inserted twice gives two rows.
const sql::Table<MapWarningRow>& tableOf(sql::RowTag<MapWarningRow>) {
    using R = MapWarningRow;
    static const sql::Table<R> table{"map_warnings",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("text", &R::text),
                                     }};
    return table;
}

// MapPropertiesRow goes to map_properties, while the similarly named MapPropertyRow goes to
// map_object_properties. This one has a fixed set of named fields; the other holds one key, type
// and value per row.
const sql::Table<MapPropertiesRow>& tableOf(sql::RowTag<MapPropertiesRow>) {
    using R = MapPropertiesRow;
    // A new field needs both a struct member and an entry in this list. With the member alone the
    // code compiles, but the description has no column through which the value could be loaded or
    // saved.
    static const sql::Table<R> table{"map_properties",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("map_name", &R::map_name),
                                         sql::column("list_name", &R::list_name),
                                         sql::column("list_name_source", &R::list_name_source),
                                         sql::column("start_positions", &R::start_positions),
                                         sql::column("purple", &R::purple),
                                     }};
    return table;
}

// Stores settings as key, type and value rows, so another setting means another row and no new
// column. position is kept apart from id, which lets the order be stored without relying on the
// order of insertion.
const sql::Table<MapWorldInfoRow>& tableOf(sql::RowTag<MapWorldInfoRow>) {
    using R = MapWorldInfoRow;
    // key is data here; the table's own key is id. The same key may thus occur in two rows as far
    // as this list goes. type sits beside value, so a writer changing one must keep the other in
    // step.
    static const sql::Table<R> table{"map_world_info",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("position", &R::position),
                                         sql::column("key", &R::key),
                                         sql::column("type", &R::type),
                                         sql::column("value", &R::value),
                                     }};
    return table;
}

const sql::Table<MapStringEntryRow>& tableOf(sql::RowTag<MapStringEntryRow>) {
    using R = MapStringEntryRow;
    // used_by is a stored column, not something worked out when a row is read. It stays correct
    // only if the code that changes where a string is used also rewrites it.
    static const sql::Table<R> table{"map_strings",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("position", &R::position),
                                         sql::column("label", &R::label),
                                         sql::column("text", &R::text),
                                         sql::column("game_label", &R::game_label),
                                         sql::column("used_by", &R::used_by),
                                     }};
    return table;
}

}  // namespace qor_editor
