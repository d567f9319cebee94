#pragma once

// Store rows: the map list and the open map as a whole: its players, warnings and properties. One
// plain struct per table, its fields the columns in column order; tableOf gives each its table.

#include <cstdint>
#include <string>

#include "core/store/sql/table.h"

namespace qor_editor {

// A map that can be opened.
struct MapListRow {
    std::int64_t id = 0;
    std::string path;
    std::string name;
    std::string source;
    std::int64_t size = 0;
};
const sql::Table<MapListRow>& tableOf(sql::RowTag<MapListRow>);

// The open map as a whole (id 1).
struct MapRow {
    std::int32_t id = 1;
    std::string path;
    std::string name;
    std::string state;
    std::string message;
    std::int64_t revision = 0;
    double progress = 0.0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t border = 0;
    double playable_x0 = 0.0;
    double playable_y0 = 0.0;
    double playable_x1 = 0.0;
    double playable_y1 = 0.0;
    std::int32_t time_of_day = 0;
    sql::Blob lighting;
    sql::Blob heights;
    std::int32_t object_count = 0;
    std::int32_t model_count = 0;
    std::int32_t models_loaded = 0;
    std::int64_t model_revision = 0;
    double water_r = 0.0;
    double water_g = 0.0;
    double water_b = 0.0;
    double water_a = 0.0;
    double water_repeat = 0.0;
    std::int64_t object_revision = 0;
    std::int32_t undo_count = 0;
    std::int32_t redo_count = 0;
    bool edited = false;
    std::int64_t last_object = 0;
    std::string edit_message;
    std::string saved_path;
    std::string save_conflict;
    std::int64_t trigger_revision = 0;
    std::int32_t trigger_errors = 0;
    std::int64_t polygon_revision = 0;
    std::int32_t polygon_count = 0;
    std::int64_t last_polygon = 0;
    std::int64_t properties_revision = 0;
    std::int64_t terrain_revision = 0;
    std::int64_t atlas_revision = 0;
};
const sql::Table<MapRow>& tableOf(sql::RowTag<MapRow>);

// A player of the map's sides list.
struct MapPlayerRow {
    std::int64_t id = 0;
    std::string name;
    std::string display_name;
    std::string team;
    std::int32_t color = 0;
    bool neutral = false;
    std::int32_t start = 0;
};
const sql::Table<MapPlayerRow>& tableOf(sql::RowTag<MapPlayerRow>);

// A warning from reading the open map.
struct MapWarningRow {
    std::int64_t id = 0;
    std::string text;
};
const sql::Table<MapWarningRow>& tableOf(sql::RowTag<MapWarningRow>);

// The map's names and start positions (id 1).
struct MapPropertiesRow {
    std::int64_t id = 1;
    std::string map_name;
    std::string list_name;
    std::string list_name_source;
    std::int32_t start_positions = 0;
    bool purple = false;
};
const sql::Table<MapPropertiesRow>& tableOf(sql::RowTag<MapPropertiesRow>);

// An entry of the map's world-information dictionary.
struct MapWorldInfoRow {
    std::int64_t id = 0;
    std::int32_t position = 0;
    std::string key;
    std::string type;
    std::string value;
};
const sql::Table<MapWorldInfoRow>& tableOf(sql::RowTag<MapWorldInfoRow>);

// An entry of the map's map.str.
struct MapStringEntryRow {
    std::int64_t id = 0;
    std::int32_t position = 0;
    std::string label;
    std::string text;
    bool game_label = false;
    std::string used_by;
};
const sql::Table<MapStringEntryRow>& tableOf(sql::RowTag<MapStringEntryRow>);

}  // namespace qor_editor
