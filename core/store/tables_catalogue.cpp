/*
 * Describes how each catalogue row type is laid out in the store: a table name, a key and a list
 * of columns, each tying a column's name to the struct member that holds its value. The overloads
 * of tableOf differ only in the tag they take, so the row type alone picks the table at compile
 * time and the tag's value is never read. Each description is built once, on the first call, and
 * shared by later callers through a const reference. A column name here and the same name in a
 * query written elsewhere are separate strings, so a rename has to be made in both.
 */
#include "core/store/rows_catalogue.h"

namespace qor_editor {

// The key is a plain primaryKey because the writer chooses the id itself: StoreState::setStatus
// puts 1 in it each time, so the table keeps one row. StoreState::seedRevisionCounter looks up
// "id" and "revision" by these names at start, so renaming either here breaks that read.
const sql::Table<StatusRow>& tableOf(sql::RowTag<StatusRow>) {
    using R = StatusRow;
    // The columns ending in revision do not share one scale. revision and texture_swatch_revision
    // get values of the core-wide counter, while map_list_revision gets a serial raised by 1 at
    // each rebuild of the list. A revision of 120 beside a map_list_revision of 3 is therefore
    // normal, and the two must not be compared.
    static const sql::Table<R> table{"status",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("state", &R::state),
                                         sql::column("message", &R::message),
                                         sql::column("game_dir", &R::game_dir),
                                         sql::column("object_count", &R::object_count),
                                         sql::column("revision", &R::revision),
                                         sql::column("map_list_revision", &R::map_list_revision),
                                         sql::column("objects_revision", &R::objects_revision),
                                         sql::column("texture_swatch_revision", &R::texture_swatch_revision),
                                     }};
    // The reference stays valid after the call, since the table is a function-local static; C++
    // also guarantees that two threads making the first call together build it only once.
    return table;
}

// The widest row of the catalogue. Its three weapon slots are spread over fixed columns, weapon_*
// and damage_*, so a further slot would need a new member in ObjectRow and a new column for both.
// layer_weapons takes the other way and holds the slot as a value in a row.
const sql::Table<ObjectRow>& tableOf(sql::RowTag<ObjectRow>) {
    using R = ObjectRow;
    // The tint is kept as three separate columns, unlike color in terrain_textures and rgb in
    // player_colors, which hold a colour in one column each. Code that moves colours between these
    // tables has to split or join the parts.
    static const sql::Table<R> table{"objects",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("definition", &R::definition),
                                         sql::column("parent", &R::parent),
                                         sql::column("side", &R::side),
                                         sql::column("kind_of", &R::kind_of),
                                         sql::column("buildable", &R::buildable),
                                         sql::column("editor_sorting", &R::editor_sorting),
                                         sql::column("display_name", &R::display_name),
                                         sql::column("model", &R::model),
                                         sql::column("muzzle_flashes", &R::muzzle_flashes),
                                         sql::column("hidden_sub_objects", &R::hidden_sub_objects),
                                         sql::column("source_file", &R::source_file),
                                         sql::column("line", &R::line),
                                         sql::column("layer", &R::layer),
                                         sql::column("display_text", &R::display_text),
                                         sql::column("command_set", &R::command_set),
                                         sql::column("build_cost", &R::build_cost),
                                         sql::column("build_time", &R::build_time),
                                         sql::column("scale", &R::scale),
                                         sql::column("tint_r", &R::tint_r),
                                         sql::column("tint_g", &R::tint_g),
                                         sql::column("tint_b", &R::tint_b),
                                         sql::column("max_health", &R::max_health),
                                         sql::column("armor", &R::armor),
                                         sql::column("map_changed", &R::map_changed),
                                         sql::column("changed_slots", &R::changed_slots),
                                         sql::column("weapon_primary", &R::weapon_primary),
                                         sql::column("weapon_secondary", &R::weapon_secondary),
                                         sql::column("weapon_tertiary", &R::weapon_tertiary),
                                         sql::column("damage_primary", &R::damage_primary),
                                         sql::column("damage_secondary", &R::damage_secondary),
                                         sql::column("damage_tertiary", &R::damage_tertiary),
                                     }};
    return table;
}

// Like status, and unlike the other tables described here, this one has a plain primaryKey, so
// whoever writes the row supplies its id. The table's name is also the name of a column in
// objects, command_sets and command_buttons; those are plain columns, and no link to this table is
// declared on them.
const sql::Table<LayerRow>& tableOf(sql::RowTag<LayerRow>) {
    using R = LayerRow;
    // This revision is not among those StoreState::seedRevisionCounter reads, which are the
    // status, model and map rows' only. A number stored here and nowhere else does not lift the
    // counter at the next start.
    static const sql::Table<R> table{"layer",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("revision", &R::revision),
                                         sql::column("object_count", &R::object_count),
                                         sql::column("error_count", &R::error_count),
                                         sql::column("warning_count", &R::warning_count),
                                         sql::column("edited", &R::edited),
                                         sql::column("ini_text", &R::ini_text),
                                         sql::column("strings_text", &R::strings_text),
                                         sql::column("message", &R::message),
                                     }};
    return table;
}

// One row stands for one slot of one object, so an object with weapons in two slots takes two rows
// with the same object value. The object column is declared without a link to the objects table,
// so code that removes or renames an object has to deal with these rows itself.
const sql::Table<LayerWeaponRow>& tableOf(sql::RowTag<LayerWeaponRow>) {
    using R = LayerWeaponRow;
    // has_damage is a column of its own beside damage, so a reader can tell a damage of 0 from one
    // that is not given, which the number alone could not show.
    static const sql::Table<R> table{"layer_weapons",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("object", &R::object),
                                         sql::column("slot", &R::slot),
                                         sql::column("weapon", &R::weapon),
                                         sql::column("damage", &R::damage),
                                         sql::column("has_damage", &R::has_damage),
                                         sql::column("map_weapon", &R::map_weapon),
                                     }};
    return table;
}

// Notes share the object column's name with layer_weapons but have their own id, so several notes
// can name the same object. Nothing declared here keeps two equal notes apart except that id.
const sql::Table<LayerNoteRow>& tableOf(sql::RowTag<LayerNoteRow>) {
    using R = LayerNoteRow;
    static const sql::Table<R> table{"layer_notes",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("object", &R::object),
                                         sql::column("level", &R::level),
                                         sql::column("text", &R::text),
                                     }};
    return table;
}

// Despite the table's name, a row is one slot of a set, not a whole set: a set with three filled
// slots is three rows that repeat set_name and differ in slot and button. To read a set, select by
// set_name and order by slot. No uniqueness is declared over the pair, so a writer that fills a
// slot again must remove the old row first.
const sql::Table<CommandSetSlotRow>& tableOf(sql::RowTag<CommandSetSlotRow>) {
    using R = CommandSetSlotRow;
    static const sql::Table<R> table{"command_sets",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("set_name", &R::set_name),
                                         sql::column("slot", &R::slot),
                                         sql::column("button", &R::button),
                                         sql::column("layer", &R::layer),
                                     }};
    return table;
}

// The name is an ordinary column and not the key, so looking a button up by name can find more
// than one row. The layer column is there to tell such rows apart by where they belong, as in
// command_sets.
const sql::Table<CommandButtonRow>& tableOf(sql::RowTag<CommandButtonRow>) {
    using R = CommandButtonRow;
    static const sql::Table<R> table{"command_buttons",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("command", &R::command),
                                         sql::column("object", &R::object),
                                         sql::column("weapon_slot", &R::weapon_slot),
                                         sql::column("special_power", &R::special_power),
                                         sql::column("text_label", &R::text_label),
                                         sql::column("text", &R::text),
                                         sql::column("image", &R::image),
                                         sql::column("layer", &R::layer),
                                     }};
    return table;
}

// Only the name is stored beside the key. The armor column of objects is not declared as a
// reference to this table, so a name there need not have a row here.
const sql::Table<ArmorRow>& tableOf(sql::RowTag<ArmorRow>) {
    using R = ArmorRow;
    static const sql::Table<R> table{"armors",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                     }};
    return table;
}

// Each warning is one row of text under its own id, so the same text written twice gives two rows.
const sql::Table<WarningRow>& tableOf(sql::RowTag<WarningRow>) {
    using R = WarningRow;
    static const sql::Table<R> table{"warnings",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("text", &R::text),
                                     }};
    return table;
}

// Two numbers identify a row and must not be mixed up: id is only the store's own key, while
// function_id is part of the data. Code that resolves a function has to match function_id, since
// id depends on how the rows were inserted.
const sql::Table<TriggerFunctionRow>& tableOf(sql::RowTag<TriggerFunctionRow>) {
    using R = TriggerFunctionRow;
    // parameter_types is a single column, so a function's parameters are held together in one
    // value and not in rows of their own; a query cannot join on one parameter.
    static const sql::Table<R> table{"trigger_functions",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("function_id", &R::function_id),
                                         sql::column("kind", &R::kind),
                                         sql::column("category", &R::category),
                                         sql::column("name", &R::name),
                                         sql::column("phrase", &R::phrase),
                                         sql::column("hint", &R::hint),
                                         sql::column("help", &R::help),
                                         sql::column("parameter_types", &R::parameter_types),
                                         sql::column("return_type", &R::return_type),
                                         sql::column("default_text", &R::default_text),
                                         sql::column("games", &R::games),
                                     }};
    return table;
}

// The same shape as editor_terms without its subject column. The two are separate row types, so a
// change to the help columns of one does not reach the other.
const sql::Table<PolygonTriggerTermRow>& tableOf(sql::RowTag<PolygonTriggerTermRow>) {
    using R = PolygonTriggerTermRow;
    static const sql::Table<R> table{"polygon_trigger_terms",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("term", &R::term),
                                         sql::column("title", &R::title),
                                         sql::column("help", &R::help),
                                     }};
    return table;
}

// The subject column lets one term appear under several subjects with a different title and help
// for each, so a lookup needs both subject and term; the term alone may match several rows.
const sql::Table<EditorTermRow>& tableOf(sql::RowTag<EditorTermRow>) {
    using R = EditorTermRow;
    static const sql::Table<R> table{"editor_terms",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("subject", &R::subject),
                                         sql::column("term", &R::term),
                                         sql::column("title", &R::title),
                                         sql::column("help", &R::help),
                                     }};
    return table;
}

// Roads and bridges share this table and are told apart by the bridge column, so a list of only
// one sort has to filter on it.
const sql::Table<RoadTypeRow>& tableOf(sql::RowTag<RoadTypeRow>) {
    using R = RoadTypeRow;
    static const sql::Table<R> table{"road_types",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("bridge", &R::bridge),
                                     }};
    return table;
}

// The objects table has a side column too, but no link is declared between them, so a match is
// made by comparing values, and a side may belong to more than one faction.
const sql::Table<FactionRow>& tableOf(sql::RowTag<FactionRow>) {
    using R = FactionRow;
    static const sql::Table<R> table{"factions",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("side", &R::side),
                                     }};
    return table;
}

// Both name and texture are stored, as two separate values, so a lookup has to use the one its
// caller holds. The available column lets an entry stay listed while it is marked as not
// available, so the presence of a row alone does not say that it can be used.
const sql::Table<TerrainTextureRow>& tableOf(sql::RowTag<TerrainTextureRow>) {
    using R = TerrainTextureRow;
    static const sql::Table<R> table{"terrain_textures",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("texture", &R::texture),
                                         sql::column("terrain_class", &R::terrain_class),
                                         sql::column("blend_edges", &R::blend_edges),
                                         sql::column("restrict_construction", &R::restrict_construction),
                                         sql::column("available", &R::available),
                                         sql::column("tiles", &R::tiles),
                                         sql::column("tile_width", &R::tile_width),
                                         sql::column("color", &R::color),
                                         sql::column("thumbnail", &R::thumbnail),
                                         sql::column("help", &R::help),
                                     }};
    return table;
}

// The position is stored in idx and not derived from id, which is the store's own key. The short
// spelling also keeps clear of INDEX, a reserved word in SQL that would need quoting in each
// statement.
const sql::Table<PlayerColorRow>& tableOf(sql::RowTag<PlayerColorRow>) {
    using R = PlayerColorRow;
    static const sql::Table<R> table{"player_colors",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("idx", &R::idx),
                                         sql::column("name", &R::name),
                                         sql::column("rgb", &R::rgb),
                                     }};
    return table;
}

}  // namespace qor_editor
