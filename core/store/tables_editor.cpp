/*
 * Defines how the editor's row structs map onto SQL tables. Each tableOf overload takes a tag for
 * one row type and returns a description that pairs column names with pointers to that struct's
 * members. The tag's value is not read; its type selects the overload at compile time. A
 * description is built on first use and then shared by reference, and no function here calls
 * another or has to run before another. The bodies build and return descriptions without handling
 * any row values.
 */
#include "core/store/rows_editor.h"

namespace qor_editor {

// The parameter is unnamed because its type is all that matters: a sql::RowTag<MapEditorRow> lands
// here, while a sql::RowTag<PlayRow> lands in the overload for the play table. A new row type
// needs an overload of its own, since the member pointers in a description belong to one struct.
const sql::Table<MapEditorRow>& tableOf(sql::RowTag<MapEditorRow>) {
    using R = MapEditorRow;
    // A function-local static is constructed the first time control gets here, and concurrent
    // first calls wait for that one construction. It also avoids depending on the order in which
    // globals of different source files are initialised. Name and member are given separately in
    // each entry, so renaming a struct member does not rename its column. Swapping the pointers of
    // two members of the same type would still compile and would exchange their data.
    static const sql::Table<R> table{"map_editor",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("tool", &R::tool),
                                         sql::column("template_name", &R::template_name),
                                         sql::column("road_type", &R::road_type),
                                         sql::column("team", &R::team),
                                         sql::column("angle", &R::angle),
                                         sql::column("picker", &R::picker),
                                         sql::column("pending", &R::pending),
                                         sql::column("pending_x", &R::pending_x),
                                         sql::column("pending_y", &R::pending_y),
                                         sql::column("road_start", &R::road_start),
                                         sql::column("road_x", &R::road_x),
                                         sql::column("road_y", &R::road_y),
                                         sql::column("gesture", &R::gesture),
                                         sql::column("drag_dx", &R::drag_dx),
                                         sql::column("drag_dy", &R::drag_dy),
                                         sql::column("note", &R::note),
                                         sql::column("note_kind", &R::note_kind),
                                         sql::column("note_serial", &R::note_serial),
                                         sql::column("selection_revision", &R::selection_revision),
                                         sql::column("selection_count", &R::selection_count),
                                         sql::column("clipboard_count", &R::clipboard_count),
                                         sql::column("polygons_shown", &R::polygons_shown),
                                         sql::column("polygons_visible", &R::polygons_visible),
                                         sql::column("polygon_selected", &R::polygon_selected),
                                         sql::column("polygon", &R::polygon),
                                         sql::column("polygon_point", &R::polygon_point),
                                         sql::column("polygon_press_x", &R::polygon_press_x),
                                         sql::column("polygon_press_y", &R::polygon_press_y),
                                         sql::column("draft_count", &R::draft_count),
                                         sql::column("water_areas_visible", &R::water_areas_visible),
                                         sql::column("water_mode", &R::water_mode),
                                         sql::column("water_height", &R::water_height),
                                         sql::column("brush_shape", &R::brush_shape),
                                         sql::column("brush_width", &R::brush_width),
                                         sql::column("brush_feather", &R::brush_feather),
                                         sql::column("height_strength", &R::height_strength),
                                         sql::column("height_target", &R::height_target),
                                         sql::column("smooth_rate", &R::smooth_rate),
                                         sql::column("smooth_radius", &R::smooth_radius),
                                         sql::column("ramp_width", &R::ramp_width),
                                         sql::column("ramp_active", &R::ramp_active),
                                         sql::column("ramp_x0", &R::ramp_x0),
                                         sql::column("ramp_y0", &R::ramp_y0),
                                         sql::column("ramp_x1", &R::ramp_x1),
                                         sql::column("ramp_y1", &R::ramp_y1),
                                         sql::column("texture", &R::texture),
                                         sql::column("passability_mode", &R::passability_mode),
                                         sql::column("passability_shown", &R::passability_shown),
                                         sql::column("passability_visible", &R::passability_visible),
                                         sql::column("revision", &R::revision),
                                     }};
    // The reference points at static storage, so callers may keep it until static objects are
    // destroyed at program exit. Repeated calls return the same object, and const keeps one caller
    // from altering the description that others share.
    return table;
}

// Holds one object_id per row, with a generated id beside it. The two numbers are unrelated: a row
// with id 3 may carry object_id 57, so code looking for an object must match object_id, not id.
const sql::Table<MapSelectionRow>& tableOf(sql::RowTag<MapSelectionRow>) {
    using R = MapSelectionRow;
    // object_id is an ordinary column, not a key, so this description does not limit an object to
    // one row. Code that needs distinct objects has to take care of repeats when it adds rows.
    static const sql::Table<R> table{"map_selection",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("object_id", &R::object_id),
                                     }};
    return table;
}

// A polygon row carries point_count but no x, y, z triples; those belong to map_polygon_points,
// which also has a trigger_id column. position is stored as data, so the order of polygons need
// not follow the generated id.
const sql::Table<MapPolygonRow>& tableOf(sql::RowTag<MapPolygonRow>) {
    using R = MapPolygonRow;
    // point_count is stored like the other columns and is not computed from the point rows. Code
    // that adds or removes points must write the count too if the two are to agree.
    static const sql::Table<R> table{"map_polygons",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("trigger_id", &R::trigger_id),
                                         sql::column("position", &R::position),
                                         sql::column("name", &R::name),
                                         sql::column("layer", &R::layer),
                                         sql::column("kind", &R::kind),
                                         sql::column("water", &R::water),
                                         sql::column("river", &R::river),
                                         sql::column("river_start", &R::river_start),
                                         sql::column("point_count", &R::point_count),
                                         sql::column("added", &R::added),
                                         sql::column("changed", &R::changed),
                                         sql::column("x0", &R::x0),
                                         sql::column("y0", &R::y0),
                                         sql::column("x1", &R::x1),
                                         sql::column("y1", &R::y1),
                                         sql::column("indices", &R::indices),
                                     }};
    return table;
}

// Stores one x, y, z triple per row, so a shape of four points takes four rows. SQL rows have no
// inherent order, so a reader that depends on the sequence has to ask for it in the query;
// position is there for that.
const sql::Table<MapPolygonPointRow>& tableOf(sql::RowTag<MapPolygonPointRow>) {
    using R = MapPolygonPointRow;
    // trigger_id is a plain column, with no foreign key declared in this list. Code that deletes
    // or replaces polygons therefore has to deal with their point rows itself.
    static const sql::Table<R> table{"map_polygon_points",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("trigger_id", &R::trigger_id),
                                         sql::column("position", &R::position),
                                         sql::column("x", &R::x),
                                         sql::column("y", &R::y),
                                         sql::column("z", &R::z),
                                     }};
    return table;
}

// Unlike map_polygon_points, a draft row has no trigger_id, position or z. The generated id is the
// one field that can tell earlier points from later ones, so a reader joining them in sequence
// should sort by it. Nothing in a row says which draft it belongs to, so points of two drafts
// could not be told apart.
const sql::Table<MapPolygonDraftRow>& tableOf(sql::RowTag<MapPolygonDraftRow>) {
    using R = MapPolygonDraftRow;
    static const sql::Table<R> table{"map_polygon_draft",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("x", &R::x),
                                         sql::column("y", &R::y),
                                     }};
    return table;
}

// Here id goes through sql::primaryKey, where the selection and polygon tables use
// sql::autoincrementKey. A primary key makes ids distinct but does not limit the table to one row,
// so using it as a single-row table is up to the code that writes it.
const sql::Table<NewMapRow>& tableOf(sql::RowTag<NewMapRow>) {
    using R = NewMapRow;
    // Columns that share a name with another table, such as texture in map_editor, are independent
    // values, each bound to a member of its own struct. Writing one leaves the other as it was.
    static const sql::Table<R> table{"new_map",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("width", &R::width),
                                         sql::column("height", &R::height),
                                         sql::column("border", &R::border),
                                         sql::column("base_height", &R::base_height),
                                         sql::column("texture", &R::texture),
                                         sql::column("start_positions", &R::start_positions),
                                         sql::column("water_height", &R::water_height),
                                         sql::column("sides", &R::sides),
                                         sql::column("largest_side", &R::largest_side),
                                         sql::column("size_presets", &R::size_presets),
                                         sql::column("transfer_limit", &R::transfer_limit),
                                     }};
    return table;
}

const sql::Table<PlayRow>& tableOf(sql::RowTag<PlayRow>) {
    using R = PlayRow;
    // state, message, pid and exit_code are separate columns, so this description allows any
    // combination of them. Code that changes one has to write the others that must agree with it.
    // revision is plain data too, and advances only when a writer raises it.
    static const sql::Table<R> table{"play",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("app", &R::app),
                                         sql::column("app_resolved", &R::app_resolved),
                                         sql::column("faction", &R::faction),
                                         sql::column("color", &R::color),
                                         sql::column("ai_count", &R::ai_count),
                                         sql::column("ai_difficulty", &R::ai_difficulty),
                                         sql::column("start_position", &R::start_position),
                                         sql::column("state", &R::state),
                                         sql::column("message", &R::message),
                                         sql::column("map_path", &R::map_path),
                                         sql::column("command", &R::command),
                                         sql::column("log_path", &R::log_path),
                                         sql::column("pid", &R::pid),
                                         sql::column("exit_code", &R::exit_code),
                                         sql::column("runs", &R::runs),
                                         sql::column("revision", &R::revision),
                                     }};
    return table;
}

}  // namespace qor_editor
