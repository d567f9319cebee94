#pragma once

// Store rows: the core itself, the open game's catalogue, the object layer as the catalogue sees it,
// and the help texts. One plain struct per table, its fields the columns in column order; tableOf
// gives each its table.

#include <cstdint>
#include <string>

#include "core/store/sql/table.h"

namespace qor_editor {

// The core's game-data state (id 1).
struct StatusRow {
    std::int32_t id = 1;
    std::string state;
    std::string message;
    std::string game_dir;
    std::int64_t object_count = 0;
    std::int64_t revision = 0;
    std::int64_t map_list_revision = 0;
    std::int64_t objects_revision = 0;
    std::int64_t texture_swatch_revision = 0;
};
const sql::Table<StatusRow>& tableOf(sql::RowTag<StatusRow>);

// One game object definition, or its layered form when the map touches it.
struct ObjectRow {
    std::int64_t id = 0;
    std::string name;
    std::string definition;
    std::string parent;
    std::string side;
    std::string kind_of;
    std::string buildable;
    std::string editor_sorting;
    std::string display_name;
    std::string model;
    std::string muzzle_flashes;
    std::string hidden_sub_objects;
    std::string source_file;
    std::int32_t line = 0;
    std::string layer;
    std::string display_text;
    std::string command_set;
    std::int32_t build_cost = 0;
    double build_time = 0.0;
    double scale = 0.0;
    double tint_r = 0.0;
    double tint_g = 0.0;
    double tint_b = 0.0;
    double max_health = 0.0;
    std::string armor;
    std::string map_changed;
    std::string changed_slots;
    std::string weapon_primary;
    std::string weapon_secondary;
    std::string weapon_tertiary;
    double damage_primary = 0.0;
    double damage_secondary = 0.0;
    double damage_tertiary = 0.0;
};
const sql::Table<ObjectRow>& tableOf(sql::RowTag<ObjectRow>);

// The map's object layer: its own map.ini and map.str as one unit (id 1).
struct LayerRow {
    std::int32_t id = 1;
    std::int64_t revision = 0;
    std::int32_t object_count = 0;
    std::int32_t error_count = 0;
    std::int32_t warning_count = 0;
    bool edited = false;
    std::string ini_text;
    std::string strings_text;
    std::string message;
};
const sql::Table<LayerRow>& tableOf(sql::RowTag<LayerRow>);

// A weapon of an object of the layer.
struct LayerWeaponRow {
    std::int64_t id = 0;
    std::string object;
    std::string slot;
    std::string weapon;
    double damage = 0.0;
    bool has_damage = false;
    bool map_weapon = false;
};
const sql::Table<LayerWeaponRow>& tableOf(sql::RowTag<LayerWeaponRow>);

// An error or warning of the layer.
struct LayerNoteRow {
    std::int64_t id = 0;
    std::string object;
    std::string level;
    std::string text;
};
const sql::Table<LayerNoteRow>& tableOf(sql::RowTag<LayerNoteRow>);

// One filled slot of a command set.
struct CommandSetSlotRow {
    std::int64_t id = 0;
    std::string set_name;
    std::int32_t slot = 0;
    std::string button;
    std::string layer;
};
const sql::Table<CommandSetSlotRow>& tableOf(sql::RowTag<CommandSetSlotRow>);

// One command button.
struct CommandButtonRow {
    std::int64_t id = 0;
    std::string name;
    std::string command;
    std::string object;
    std::string weapon_slot;
    std::string special_power;
    std::string text_label;
    std::string text;
    std::string image;
    std::string layer;
};
const sql::Table<CommandButtonRow>& tableOf(sql::RowTag<CommandButtonRow>);

// An armor set of the game.
struct ArmorRow {
    std::int64_t id = 0;
    std::string name;
};
const sql::Table<ArmorRow>& tableOf(sql::RowTag<ArmorRow>);

// A warning from reading the game data.
struct WarningRow {
    std::int64_t id = 0;
    std::string text;
};
const sql::Table<WarningRow>& tableOf(sql::RowTag<WarningRow>);

// One entry of the built-in trigger function catalogue.
struct TriggerFunctionRow {
    std::int64_t id = 0;
    std::string function_id;
    std::string kind;
    std::string category;
    std::string name;
    std::string phrase;
    std::string hint;
    std::string help;
    std::string parameter_types;
    std::string return_type;
    std::string default_text;
    std::string games;
};
const sql::Table<TriggerFunctionRow>& tableOf(sql::RowTag<TriggerFunctionRow>);

// A help text of the polygon-trigger tools.
struct PolygonTriggerTermRow {
    std::int64_t id = 0;
    std::string term;
    std::string title;
    std::string help;
};
const sql::Table<PolygonTriggerTermRow>& tableOf(sql::RowTag<PolygonTriggerTermRow>);

// A help text of the editor.
struct EditorTermRow {
    std::int64_t id = 0;
    std::string subject;
    std::string term;
    std::string title;
    std::string help;
};
const sql::Table<EditorTermRow>& tableOf(sql::RowTag<EditorTermRow>);

// A road or bridge of the game.
struct RoadTypeRow {
    std::int64_t id = 0;
    std::string name;
    bool bridge = false;
};
const sql::Table<RoadTypeRow>& tableOf(sql::RowTag<RoadTypeRow>);

// A playable faction.
struct FactionRow {
    std::int64_t id = 0;
    std::string name;
    std::string side;
};
const sql::Table<FactionRow>& tableOf(sql::RowTag<FactionRow>);

// A terrain texture for the texture palette.
struct TerrainTextureRow {
    std::int64_t id = 0;
    std::string name;
    std::string texture;
    std::string terrain_class;
    bool blend_edges = false;
    bool restrict_construction = false;
    bool available = false;
    std::int32_t tiles = 0;
    std::int32_t tile_width = 0;
    std::int32_t color = 0;
    sql::Blob thumbnail;
    std::string help;
};
const sql::Table<TerrainTextureRow>& tableOf(sql::RowTag<TerrainTextureRow>);

// A player colour of the game.
struct PlayerColorRow {
    std::int64_t id = 0;
    std::int32_t idx = 0;
    std::string name;
    std::int32_t rgb = 0;
};
const sql::Table<PlayerColorRow>& tableOf(sql::RowTag<PlayerColorRow>);

}  // namespace qor_editor
