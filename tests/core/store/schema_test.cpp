#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/store/storage.h"
#include "store_test_util.h"

namespace {

using namespace qor_editor;

// The type word is finer than the SQL type. int32, int64 and bool are distinct in the definitions
// but all become INTEGER in the file, so swapping int32 for int64 here is noticed by the
// definitions test alone.
struct ExpectedColumn {
    const char* name;
    const char* type;  // int32, int64, bool, real, text, blob
};

// The kind decides what is expected of the id column. A "list" table has an AUTOINCREMENT key;
// "single" and "keyed" tables have a plain primary key. The tests tell those two apart only by
// counting the singles, so changing a table from "single" to "keyed" shows up in that total and
// not at the table itself. The first column listed is taken to be the key, so id has to stay in
// front.
struct ExpectedTable {
    const char* name;
    const char* kind;  // list, single, keyed
    std::vector<ExpectedColumn> columns;
};

// The store's tables as the file format fixes them, in schema order.
const std::vector<ExpectedTable> kTables = {
    {"status",
     "single",
     {
      {"id", "int32"}, {"state", "text"}, {"message", "text"}, {"game_dir", "text"},
      {"object_count", "int64"}, {"revision", "int64"}, {"map_list_revision", "int64"},
      {"objects_revision", "int64"}, {"texture_swatch_revision", "int64"}}},
    {"objects",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"definition", "text"}, {"parent", "text"}, {"side", "text"},
      {"kind_of", "text"}, {"buildable", "text"}, {"editor_sorting", "text"}, {"display_name", "text"},
      {"model", "text"}, {"muzzle_flashes", "text"}, {"hidden_sub_objects", "text"},
      {"source_file", "text"}, {"line", "int32"}, {"layer", "text"}, {"display_text", "text"},
      {"command_set", "text"}, {"build_cost", "int32"}, {"build_time", "real"}, {"scale", "real"},
      {"tint_r", "real"}, {"tint_g", "real"}, {"tint_b", "real"}, {"max_health", "real"},
      {"armor", "text"}, {"map_changed", "text"}, {"changed_slots", "text"}, {"weapon_primary", "text"},
      {"weapon_secondary", "text"}, {"weapon_tertiary", "text"}, {"damage_primary", "real"},
      {"damage_secondary", "real"}, {"damage_tertiary", "real"}}},
    {"layer",
     "single",
     {
      {"id", "int32"}, {"revision", "int64"}, {"object_count", "int32"}, {"error_count", "int32"},
      {"warning_count", "int32"}, {"edited", "bool"}, {"ini_text", "text"}, {"strings_text", "text"},
      {"message", "text"}}},
    {"layer_weapons",
     "list",
     {
      {"id", "int64"}, {"object", "text"}, {"slot", "text"}, {"weapon", "text"}, {"damage", "real"},
      {"has_damage", "bool"}, {"map_weapon", "bool"}}},
    {"layer_notes",
     "list",
     {
      {"id", "int64"}, {"object", "text"}, {"level", "text"}, {"text", "text"}}},
    {"command_sets",
     "list",
     {
      {"id", "int64"}, {"set_name", "text"}, {"slot", "int32"}, {"button", "text"}, {"layer", "text"}}},
    {"command_buttons",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"command", "text"}, {"object", "text"}, {"weapon_slot", "text"},
      {"special_power", "text"}, {"text_label", "text"}, {"text", "text"}, {"image", "text"},
      {"layer", "text"}}},
    {"armors",
     "list",
     {
      {"id", "int64"}, {"name", "text"}}},
    {"warnings",
     "list",
     {
      {"id", "int64"}, {"text", "text"}}},
    {"model",
     "single",
     {
      {"id", "int32"}, {"name", "text"}, {"state", "text"}, {"message", "text"}, {"revision", "int64"},
      {"bone_count", "int32"}, {"animation", "text"}, {"frame_count", "int32"}, {"frame_rate", "int32"},
      {"pose", "blob"}, {"visible", "blob"}, {"min_x", "real"}, {"min_y", "real"}, {"min_z", "real"},
      {"max_x", "real"}, {"max_y", "real"}, {"max_z", "real"}}},
    {"model_parts",
     "list",
     {
      {"id", "int64"}, {"mesh", "text"}, {"texture", "text"}, {"bone", "int32"}, {"skinned", "bool"},
      {"two_sided", "bool"}, {"hidden", "bool"}, {"blend", "int32"}, {"house_color", "int32"},
      {"vertices", "blob"}, {"indices", "blob"}}},
    {"model_bones",
     "list",
     {
      {"id", "int64"}, {"idx", "int32"}, {"name", "text"}, {"parent", "int32"}}},
    {"model_textures",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"width", "int32"}, {"height", "int32"}, {"rgba", "blob"}}},
    {"model_animations",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"frame_count", "int32"}, {"frame_rate", "int32"}}},
    {"maps",
     "list",
     {
      {"id", "int64"}, {"path", "text"}, {"name", "text"}, {"source", "text"}, {"size", "int64"}}},
    {"map",
     "single",
     {
      {"id", "int32"}, {"path", "text"}, {"name", "text"}, {"state", "text"}, {"message", "text"},
      {"revision", "int64"}, {"progress", "real"}, {"width", "int32"}, {"height", "int32"},
      {"border", "int32"}, {"playable_x0", "real"}, {"playable_y0", "real"}, {"playable_x1", "real"},
      {"playable_y1", "real"}, {"time_of_day", "int32"}, {"lighting", "blob"}, {"heights", "blob"},
      {"object_count", "int32"}, {"model_count", "int32"}, {"models_loaded", "int32"},
      {"model_revision", "int64"}, {"water_r", "real"}, {"water_g", "real"}, {"water_b", "real"},
      {"water_a", "real"}, {"water_repeat", "real"}, {"object_revision", "int64"}, {"undo_count", "int32"},
      {"redo_count", "int32"}, {"edited", "bool"}, {"last_object", "int64"}, {"edit_message", "text"},
      {"saved_path", "text"}, {"save_conflict", "text"}, {"trigger_revision", "int64"},
      {"trigger_errors", "int32"}, {"polygon_revision", "int64"}, {"polygon_count", "int32"},
      {"last_polygon", "int64"}, {"properties_revision", "int64"}, {"terrain_revision", "int64"},
      {"atlas_revision", "int64"}}},
    {"map_players",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"display_name", "text"}, {"team", "text"}, {"color", "int32"},
      {"neutral", "bool"}, {"start", "int32"}}},
    {"map_script_players",
     "list",
     {
      {"id", "int64"}, {"side", "int32"}, {"name", "text"}, {"label", "text"}, {"display_name", "text"},
      {"faction", "text"}, {"faction_side", "text"}, {"human", "bool"}, {"group_count", "int32"},
      {"script_count", "int32"}, {"problem_count", "int32"}, {"role", "text"}, {"hint", "text"},
      {"hint_source", "text"}}},
    {"map_scripts",
     "list",
     {
      {"id", "int64"}, {"player_id", "int64"}, {"group_id", "int64"}, {"kind", "text"},
      {"position", "int32"}, {"name", "text"}, {"label", "text"}, {"comment", "text"},
      {"condition_comment", "text"}, {"action_comment", "text"}, {"active", "bool"}, {"one_shot", "bool"},
      {"easy", "bool"}, {"normal", "bool"}, {"hard", "bool"}, {"subroutine", "bool"},
      {"delay_seconds", "int32"}, {"condition_count", "int32"}, {"or_count", "int32"},
      {"action_count", "int32"}, {"false_action_count", "int32"}, {"script_count", "int32"},
      {"problem_count", "int32"}, {"problem", "text"}, {"search_text", "text"}}},
    {"map_script_lines",
     "list",
     {
      {"id", "int64"}, {"script_id", "int64"}, {"section", "text"}, {"clause", "int32"},
      {"position", "int32"}, {"type", "int32"}, {"internal_name", "text"}, {"template_name", "text"},
      {"status", "text"}, {"note", "text"}, {"text", "text"}}},
    {"map_script_parts",
     "list",
     {
      {"id", "int64"}, {"line_id", "int64"}, {"position", "int32"}, {"value", "bool"}, {"text", "text"},
      {"parameter_type", "text"}, {"raw", "text"}}},
    {"map_script_hints",
     "list",
     {
      {"id", "int64"}, {"player_id", "int64"}, {"script_id", "int64"}, {"topic", "text"}, {"text", "text"},
      {"source", "text"}}},
    {"map_trigger_categories",
     "list",
     {
      {"id", "int64"}, {"position", "int32"}, {"name", "text"}, {"trigger_count", "int32"},
      {"purple", "bool"}}},
    {"map_triggers",
     "list",
     {
      {"id", "int64"}, {"position", "int32"}, {"name", "text"}, {"category", "text"}, {"enabled", "bool"},
      {"initially_on", "bool"}, {"comment", "text"}, {"text", "text"}, {"error_count", "int32"},
      {"failed", "bool"}, {"purple", "bool"}, {"event_count", "int32"}, {"condition_count", "int32"},
      {"action_count", "int32"}}},
    {"map_trigger_lines",
     "list",
     {
      {"id", "int64"}, {"trigger_id", "int64"}, {"position", "int32"}, {"section", "text"},
      {"kind", "text"}, {"path", "text"}, {"drop_path", "text"}, {"add_path", "text"}, {"depth", "int32"},
      {"enabled", "bool"}, {"text", "text"}, {"phrase", "text"}, {"error", "text"}, {"run_error", "text"},
      {"help", "text"}}},
    {"map_trigger_parts",
     "list",
     {
      {"id", "int64"}, {"line_id", "int64"}, {"position", "int32"}, {"text", "text"}, {"path", "text"},
      {"value_type", "text"}, {"slot", "text"}, {"text_form", "text"}, {"depth", "int32"}, {"help", "text"}}},
    {"map_trigger_errors",
     "list",
     {
      {"id", "int64"}, {"trigger_id", "int64"}, {"subject", "text"}, {"line_path", "text"},
      {"line", "int32"}, {"column", "int32"}, {"length", "int32"}, {"message", "text"}}},
    {"map_trigger_run_errors",
     "list",
     {
      {"id", "int64"}, {"trigger_id", "int64"}, {"line_id", "int64"}, {"trigger_name", "text"},
      {"subject", "text"}, {"line_path", "text"}, {"line", "int32"}, {"column", "int32"},
      {"length", "int32"}, {"frame", "int64"}, {"kind", "text"}, {"message", "text"}}},
    {"map_trigger_variables",
     "list",
     {
      {"id", "int64"}, {"position", "int32"}, {"name", "text"}, {"type", "text"},
      {"initial_value", "text"}, {"error", "text"}, {"purple", "bool"}}},
    {"map_predefined_variables",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"display_name", "text"}, {"reference", "text"},
      {"label", "text"}, {"value_type", "text"}, {"default_value", "text"}, {"initial_value", "text"},
      {"error", "text"}, {"purple", "bool"}}},
    {"trigger_functions",
     "list",
     {
      {"id", "int64"}, {"function_id", "text"}, {"kind", "text"}, {"category", "text"}, {"name", "text"},
      {"phrase", "text"}, {"hint", "text"}, {"help", "text"}, {"parameter_types", "text"},
      {"return_type", "text"}, {"default_text", "text"}, {"games", "text"}}},
    {"map_trigger_presets",
     "list",
     {
      {"id", "int64"}, {"value_type", "text"}, {"label", "text"}, {"text_form", "text"}}},
    {"map_trigger_apply",
     "single",
     {
      {"id", "int64"}, {"serial", "int64"}, {"trigger_name", "text"}, {"ok", "bool"}, {"line", "int32"},
      {"column", "int32"}, {"length", "int32"}, {"message", "text"}}},
    {"map_textures",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"width", "int32"}, {"height", "int32"}, {"rgba", "blob"}}},
    {"map_terrain",
     "list",
     {
      {"id", "int64"}, {"x", "int32"}, {"y", "int32"}, {"vertices", "blob"}, {"indices", "blob"},
      {"revision", "int64"}, {"impassable_indices", "blob"}}},
    {"map_terrain_data",
     "single",
     {
      {"id", "int64"}, {"height_map_version", "int32"}, {"blend_tile_version", "int32"},
      {"bitmap_tile_count", "int32"}, {"blend_tile_count", "int32"}, {"cliff_info_count", "int32"},
      {"edge_tile_count", "int32"}, {"repaired_indices", "int32"}, {"stored_cliff_cells", "int32"},
      {"rule_cliff_cells", "int32"}, {"painted_cells", "int32"}, {"tile_indexes", "blob"},
      {"blend_tile_indexes", "blob"}, {"extra_blend_indexes", "blob"}, {"cliff_info_indexes", "blob"},
      {"cell_cliff_state", "blob"}, {"blend_tile_tiles", "blob"}, {"cliff_info_tiles", "blob"}}},
    {"map_terrain_classes",
     "list",
     {
      {"id", "int64"}, {"position", "int32"}, {"edge", "bool"}, {"name", "text"}, {"first_tile", "int32"},
      {"num_tiles", "int32"}, {"width", "int32"}, {"cells", "int32"}}},
    {"map_terrain_boundaries",
     "list",
     {
      {"id", "int64"}, {"position", "int32"}, {"x", "int32"}, {"y", "int32"}}},
    {"map_texture_usage",
     "single",
     {
      {"id", "int32"}, {"source_tiles", "int32"}, {"texture_classes", "int32"}, {"atlas_slots", "int32"},
      {"atlas_area", "int64"}, {"atlas_area_total", "int64"}, {"atlas_percent", "int32"},
      {"atlas_fits", "bool"}, {"blend_tiles", "int32"}, {"closest_limit", "text"},
      {"closest_percent", "int32"}, {"closest_note", "text"}, {"revision", "int64"}}},
    {"map_texture_refusals",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"texture_limit", "text"}, {"note", "text"}}},
    {"map_water",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"river", "bool"}, {"height", "real"}, {"vertices", "blob"},
      {"indices", "blob"}}},
    {"map_objects",
     "keyed",
     {
      {"id", "int64"}, {"template_name", "text"}, {"kind", "text"}, {"x", "real"}, {"y", "real"},
      {"z", "real"}, {"height", "real"}, {"angle", "real"}, {"flags", "int32"}, {"model_id", "int64"},
      {"owner", "text"}, {"color", "int32"}, {"start", "int32"}, {"scale", "real"}, {"tint_r", "real"},
      {"tint_g", "real"}, {"tint_b", "real"}}},
    {"map_object_properties",
     "list",
     {
      {"id", "int64"}, {"object_id", "int64"}, {"key", "text"}, {"type", "text"}, {"value", "text"}}},
    {"map_models",
     "keyed",
     {
      {"id", "int64"}, {"name", "text"}, {"state", "text"}, {"message", "text"}, {"min_x", "real"},
      {"min_y", "real"}, {"min_z", "real"}, {"max_x", "real"}, {"max_y", "real"}, {"max_z", "real"}}},
    {"map_model_parts",
     "list",
     {
      {"id", "int64"}, {"model_id", "int64"}, {"texture", "text"}, {"blend", "int32"},
      {"house_color", "int32"}, {"two_sided", "bool"}, {"vertices", "blob"}, {"indices", "blob"}}},
    {"map_model_textures",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"width", "int32"}, {"height", "int32"}, {"rgba", "blob"}}},
    {"map_warnings",
     "list",
     {
      {"id", "int64"}, {"text", "text"}}},
    {"map_editor",
     "single",
     {
      {"id", "int32"}, {"tool", "text"}, {"template_name", "text"}, {"road_type", "text"},
      {"team", "text"}, {"angle", "real"}, {"picker", "bool"}, {"pending", "bool"}, {"pending_x", "real"},
      {"pending_y", "real"}, {"road_start", "bool"}, {"road_x", "real"}, {"road_y", "real"},
      {"gesture", "text"}, {"drag_dx", "real"}, {"drag_dy", "real"}, {"note", "text"},
      {"note_kind", "text"}, {"note_serial", "int64"}, {"selection_revision", "int64"},
      {"selection_count", "int32"}, {"clipboard_count", "int32"}, {"polygons_shown", "bool"},
      {"polygons_visible", "bool"}, {"polygon_selected", "bool"}, {"polygon", "int64"},
      {"polygon_point", "int32"}, {"polygon_press_x", "real"}, {"polygon_press_y", "real"},
      {"draft_count", "int32"}, {"water_areas_visible", "bool"}, {"water_mode", "text"},
      {"water_height", "int32"}, {"brush_shape", "text"}, {"brush_width", "real"},
      {"brush_feather", "real"}, {"height_strength", "real"}, {"height_target", "real"},
      {"smooth_rate", "int32"}, {"smooth_radius", "int32"}, {"ramp_width", "real"},
      {"ramp_active", "bool"}, {"ramp_x0", "real"}, {"ramp_y0", "real"}, {"ramp_x1", "real"},
      {"ramp_y1", "real"}, {"texture", "text"}, {"passability_mode", "text"},
      {"passability_shown", "bool"}, {"passability_visible", "bool"}, {"revision", "int64"}}},
    {"map_selection",
     "list",
     {
      {"id", "int64"}, {"object_id", "int64"}}},
    {"map_polygons",
     "list",
     {
      {"id", "int64"}, {"trigger_id", "int64"}, {"position", "int32"}, {"name", "text"}, {"layer", "text"},
      {"kind", "text"}, {"water", "bool"}, {"river", "bool"}, {"river_start", "int32"},
      {"point_count", "int32"}, {"added", "bool"}, {"changed", "bool"}, {"x0", "real"}, {"y0", "real"},
      {"x1", "real"}, {"y1", "real"}, {"indices", "blob"}}},
    {"map_polygon_points",
     "list",
     {
      {"id", "int64"}, {"trigger_id", "int64"}, {"position", "int32"}, {"x", "int32"}, {"y", "int32"},
      {"z", "int32"}}},
    {"map_polygon_draft",
     "list",
     {
      {"id", "int64"}, {"x", "real"}, {"y", "real"}}},
    {"polygon_trigger_terms",
     "list",
     {
      {"id", "int64"}, {"term", "text"}, {"title", "text"}, {"help", "text"}}},
    {"map_properties",
     "single",
     {
      {"id", "int64"}, {"map_name", "text"}, {"list_name", "text"}, {"list_name_source", "text"},
      {"start_positions", "int32"}, {"purple", "bool"}}},
    {"map_world_info",
     "list",
     {
      {"id", "int64"}, {"position", "int32"}, {"key", "text"}, {"type", "text"}, {"value", "text"}}},
    {"map_strings",
     "list",
     {
      {"id", "int64"}, {"position", "int32"}, {"label", "text"}, {"text", "text"}, {"game_label", "bool"},
      {"used_by", "text"}}},
    {"editor_terms",
     "list",
     {
      {"id", "int64"}, {"subject", "text"}, {"term", "text"}, {"title", "text"}, {"help", "text"}}},
    {"map_links",
     "list",
     {
      {"id", "int64"}, {"kind", "text"}, {"from_id", "int64"}, {"to_id", "int64"}}},
    {"road_types",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"bridge", "bool"}}},
    {"factions",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"side", "text"}}},
    {"terrain_textures",
     "list",
     {
      {"id", "int64"}, {"name", "text"}, {"texture", "text"}, {"terrain_class", "text"},
      {"blend_edges", "bool"}, {"restrict_construction", "bool"}, {"available", "bool"},
      {"tiles", "int32"}, {"tile_width", "int32"}, {"color", "int32"}, {"thumbnail", "blob"},
      {"help", "text"}}},
    {"new_map",
     "single",
     {
      {"id", "int64"}, {"width", "int32"}, {"height", "int32"}, {"border", "int32"},
      {"base_height", "real"}, {"texture", "text"}, {"start_positions", "int32"},
      {"water_height", "int32"}, {"sides", "int32"}, {"largest_side", "int32"}, {"size_presets", "text"},
      {"transfer_limit", "int64"}}},
    {"player_colors",
     "list",
     {
      {"id", "int64"}, {"idx", "int32"}, {"name", "text"}, {"rgb", "int32"}}},
    {"play",
     "single",
     {
      {"id", "int32"}, {"app", "text"}, {"app_resolved", "text"}, {"faction", "text"}, {"color", "text"},
      {"ai_count", "int32"}, {"ai_difficulty", "text"}, {"start_position", "int32"}, {"state", "text"},
      {"message", "text"}, {"map_path", "text"}, {"command", "text"}, {"log_path", "text"},
      {"pid", "int64"}, {"exit_code", "int32"}, {"runs", "int64"}, {"revision", "int64"}}},
};

// Holds one column because each index of the schema covers exactly one; an index over two columns
// would need a list here and a change in both tests that read it.
struct ExpectedIndex {
    const char* name;
    const char* table;
    const char* column;
};

// The order counts: the definitions test compares by position, while the file test looks each
// index up by name. A new index goes at the place it has in the schema, and it also raises the
// number of sync entries that the schema sync test expects.
const std::vector<ExpectedIndex> kIndexes = {
    {"objects_name", "objects", "name"},
    {"map_object_properties_object", "map_object_properties", "object_id"},
    {"map_model_parts_model", "map_model_parts", "model_id"},
    {"map_terrain_revision", "map_terrain", "revision"},
    {"command_sets_set", "command_sets", "set_name"},
    {"command_buttons_name", "command_buttons", "name"},
    {"map_script_lines_script", "map_script_lines", "script_id"},
    {"map_script_parts_line", "map_script_parts", "line_id"},
    {"map_trigger_lines_trigger", "map_trigger_lines", "trigger_id"},
    {"map_trigger_parts_line", "map_trigger_parts", "line_id"},
};

// Words without a branch of their own end as INTEGER, which is right for int32, int64 and bool. A
// misspelled word would end there too; it is columnType that rejects it.
const char* declaredType(const std::string& word) {
    if (word == "real") {
        return "REAL";
    }
    if (word == "text") {
        return "TEXT";
    }
    if (word == "blob") {
        return "BLOB";
    }
    return "INTEGER";
}

sql::ColumnType columnType(const std::string& word) {
    static const std::map<std::string, sql::ColumnType> types = {
        {"int32", sql::ColumnType::Int32}, {"int64", sql::ColumnType::Int64}, {"bool", sql::ColumnType::Bool},
        {"real", sql::ColumnType::Real},   {"text", sql::ColumnType::Text},   {"blob", sql::ColumnType::Blob},
    };
    // at() throws std::out_of_range for an unknown word, so a typo in the expected tables fails
    // the definitions test instead of passing as some default type.
    return types.at(word);
}

// Compares the definitions with the lists position by position and needs no file. Sizes and table
// names are asserted, not just expected, because the loops index both sides with the same number
// and a shifted table would make the results after it meaningless.
TEST(StoreSchema, DefinitionsFollowTheFileFormatInOrder) {
    const auto& schema = storeSchema();
    ASSERT_EQ(schema.tables.size(), 64u);
    // Checked on its own so that a table added to the schema but forgotten in the list, or the
    // other way round, stops the test before the loop reads past the end of the shorter one.
    ASSERT_EQ(kTables.size(), 64u);
    int singles = 0;
    for (std::size_t t = 0; t < kTables.size(); ++t) {
        const auto& want = kTables[t];
        const auto& got = *schema.tables[t];
        // Stops at the first wrong name: with one table inserted in the middle, each later
        // position would be compared with its neighbour. The number in the message counts from 1.
        ASSERT_EQ(got.name(), want.name) << "table #" << t + 1;
        ASSERT_EQ(got.columns().size(), want.columns.size()) << want.name;
        // The comparison yields a bool that adds 0 or 1. The std::string is needed since == on two
        // const char pointers would compare addresses, not text.
        singles += std::string(want.kind) == "single";
        for (std::size_t c = 0; c < want.columns.size(); ++c) {
            const auto& col = got.columns()[c];
            // Puts a name such as "status.id" on failures of the four checks below, which
            // otherwise would show only the two differing values.
            SCOPED_TRACE(std::string(want.name) + "." + want.columns[c].name);
            EXPECT_EQ(col.name, want.columns[c].name);
            EXPECT_EQ(col.type, columnType(want.columns[c].type));
            // The key is the first column and no other, so a second key column fails as surely as
            // a missing one.
            EXPECT_EQ(col.key, c == 0);
            // Both conditions must hold. For warnings, a list, id at c = 0 expects true and text
            // at c = 1 expects false; for status, a single, even id expects false.
            EXPECT_EQ(col.autoincrement, c == 0 && std::string(want.kind) == "list");
        }
    }
    // Of the 64 tables 11 are single, 2 are keyed (map_objects and map_models) and the other 51
    // are lists. A new single table changes this total as well as the 64 above.
    EXPECT_EQ(singles, 11);
    ASSERT_EQ(schema.indexes.size(), kIndexes.size());
    for (std::size_t i = 0; i < kIndexes.size(); ++i) {
        EXPECT_EQ(schema.indexes[i].name, kIndexes[i].name);
        EXPECT_EQ(schema.indexes[i].table, kIndexes[i].table);
        // Compares the whole column list, so an extra column in the index fails as well as a wrong
        // one.
        EXPECT_EQ(schema.indexes[i].columns, std::vector<std::string>{kIndexes[i].column});
    }
}

// Reads back what SQLite really stored, which the definitions alone cannot show: declared types,
// NOT NULL, defaults, keys, collation and sort order. Presence is checked by name here; the order
// of tables is left to the definitions test.
TEST(StoreSchema, NewFileHasExactlyTheTablesAndIndexes) {
    store_test::StoreFile file;
    auto storage = file.open();

    auto tables = store_test::schemaObjects(storage, "table");
    std::set<std::string> names;
    for (const auto& [name, text] : tables) {
        names.insert(name);
    }
    // The size and the lookups below work together: 64 tables of which all 64 expected names are
    // present leaves no room for an extra one. SQLite adds its own sqlite_sequence table for
    // AUTOINCREMENT, and the total only fits when the helper's list does not contain it.
    EXPECT_EQ(tables.size(), 64u);
    for (const auto& want : kTables) {
        SCOPED_TRACE(want.name);
        ASSERT_TRUE(names.count(want.name));
        auto info = storage.select<std::string, std::string, std::int64_t, std::optional<std::string>, std::int64_t,
                                   std::int64_t>("pragma_table_xinfo", {"name", "type", "notnull", "dflt_value",
                                                                        "pk", "hidden"},
                                                 sql::Query(sql::eq("arg", want.name)));
        // Has to hold before the loop, which uses the position in the result as the position in
        // the expected columns.
        ASSERT_EQ(info.size(), want.columns.size());
        for (std::size_t c = 0; c < info.size(); ++c) {
            const auto& [name, type, notNull, dflt, pk, hidden] = info[c];
            SCOPED_TRACE(name);
            EXPECT_EQ(name, want.columns[c].name);
            EXPECT_EQ(type, declaredType(want.columns[c].type));
            // Applies to id as well. SQLite reports 1 only if NOT NULL was written out, so the key
            // column has to say so even though it is a primary key.
            EXPECT_EQ(notNull, 1);
            EXPECT_FALSE(dflt.has_value());
            // SQLite gives the position within the primary key, counted from 1, and 0 for columns
            // outside it. A value of 2 on any column would mean a composite key.
            EXPECT_EQ(pk, c == 0 ? 1 : 0);
            EXPECT_EQ(hidden, 0);
        }
        std::string createSql;
        for (const auto& [name, text] : tables) {
            if (name == want.name) {
                createSql = text;
            }
        }
        // Works both ways: a list table without the keyword fails, and so does a single or keyed
        // table that has it. If the text was not found, createSql stays empty and a list table
        // fails here.
        EXPECT_EQ(createSql.find("AUTOINCREMENT") != std::string::npos, std::string(want.kind) == "list");
        // The search is case-sensitive and runs over the whole text, column names included. That
        // works because keywords are looked for in capitals while the names are lower case:
        // default_text in trigger_functions does not match DEFAULT. A column name in capitals
        // containing one of these words would fail the test.
        for (const char* forbidden : {"DEFAULT", "UNIQUE", "CHECK", "COLLATE", "REFERENCES", "WITHOUT ROWID"}) {
            EXPECT_EQ(createSql.find(forbidden), std::string::npos) << forbidden;
        }
    }

    auto indexes = store_test::schemaObjects(storage, "index");
    // With the total fixed, an index beyond the expected ones fails here even though the loop
    // below would not look at it.
    ASSERT_EQ(indexes.size(), kIndexes.size());
    for (const auto& want : kIndexes) {
        SCOPED_TRACE(want.name);
        // Asks by table, so the index has to sit on the expected table; an index of the right name
        // on another table would not be in the answer and found would stay false.
        auto info = storage.select<std::string, std::string, std::int64_t>(
            "pragma_index_list", {"name", "origin", "unique"}, sql::Query(sql::eq("arg", want.table)));
        bool found = false;
        for (const auto& [name, origin, unique] : info) {
            if (name == want.name) {
                found = true;
                // SQLite marks an index made by CREATE INDEX with "c", and those behind a UNIQUE
                // or PRIMARY KEY constraint with "u" or "pk".
                EXPECT_EQ(origin, "c");
                EXPECT_EQ(unique, 0);
            }
        }
        EXPECT_TRUE(found);
        // The xinfo form returns the auxiliary columns too. For an index on an ordinary table
        // SQLite appends the rowid, so a one-column index gives two rows, the first with key 1 and
        // the second with key 0.
        auto cols = storage.select<std::string, std::int64_t, std::optional<std::string>, std::int64_t>(
            "pragma_index_xinfo", {"name", "desc", "coll", "key"}, sql::Query(sql::eq("arg", want.name)));
        // Asserted since the checks below read cols[0]; a missing index would give an empty
        // result.
        ASSERT_FALSE(cols.empty());
        EXPECT_EQ(std::get<0>(cols[0]), want.column);
        // 0 means ascending. A DESC index on the same column would pass the name check above and
        // fail here.
        EXPECT_EQ(std::get<1>(cols[0]), 0);
        // BINARY is SQLite's default collation. A NULL becomes an empty text, so it fails the
        // comparison without an access to an empty optional.
        EXPECT_EQ(std::get<2>(cols[0]).value_or(""), "BINARY");
        int keyColumns = 0;
        for (const auto& c : cols) {
            // Counts the key rows only. An index over two columns would reach 2, while the
            // appended rowid adds nothing.
            keyColumns += std::get<3>(c) != 0;
        }
        EXPECT_EQ(keyColumns, 1);
    }
}

// Building a storage and opening it are separate steps. The sync tests depend on this when they
// call makeStorage and then openStore to get at the sync entries: if the first call already did
// the work, the entries would no longer show it.
TEST(StoreSchema, MakeStorageOpensNothing) {
    qor_test::TempDir dir;
    auto path = dir / "never.sqlite";
    auto storage = makeStorage(path.string());
    EXPECT_FALSE(storage.isOpenForever());
    // SQLite creates a missing database file when it opens one for writing, so an absent file is a
    // second sign that no connection was made.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(StoreSchema, OpenUsesWalAndNormalSync) {
    store_test::StoreFile file;
    auto storage = file.open();
    EXPECT_EQ(storage.pragma("journal_mode", "WAL"), "wal");
    // 1 is SQLite's number for NORMAL. Unlike WAL mode, which is recorded in the database file,
    // this setting belongs to the connection, so it has to be read through the storage that was
    // opened and has to be set again on each open.
    EXPECT_EQ(storage.selectColumn<std::int64_t>("pragma_synchronous", "synchronous"),
              std::vector<std::int64_t>{1});
}

}  // namespace
