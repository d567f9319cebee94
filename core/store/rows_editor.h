#pragma once

// Store rows: the map editor's tool state, the selection, polygon triggers, new-map defaults and the
// test play. One plain struct per table, its fields the columns in column order; tableOf gives each
// its table.

#include <cstdint>
#include <string>

#include "core/store/sql/table.h"

namespace qor_editor {

// The map editor's tool state and note (id 1).
struct MapEditorRow {
    std::int32_t id = 1;
    std::string tool;
    std::string template_name;
    std::string road_type;
    std::string team;
    double angle = 0.0;
    bool picker = false;
    bool pending = false;
    double pending_x = 0.0;
    double pending_y = 0.0;
    bool road_start = false;
    double road_x = 0.0;
    double road_y = 0.0;
    std::string gesture;
    double drag_dx = 0.0;
    double drag_dy = 0.0;
    std::string note;
    std::string note_kind;
    std::int64_t note_serial = 0;
    std::int64_t selection_revision = 0;
    std::int32_t selection_count = 0;
    std::int32_t clipboard_count = 0;
    bool polygons_shown = false;
    bool polygons_visible = false;
    bool polygon_selected = false;
    std::int64_t polygon = 0;
    std::int32_t polygon_point = 0;
    double polygon_press_x = 0.0;
    double polygon_press_y = 0.0;
    std::int32_t draft_count = 0;
    bool water_areas_visible = false;
    std::string water_mode;
    std::int32_t water_height = 0;
    std::string brush_shape;
    double brush_width = 0.0;
    double brush_feather = 0.0;
    double height_strength = 0.0;
    double height_target = 0.0;
    std::int32_t smooth_rate = 0;
    std::int32_t smooth_radius = 0;
    double ramp_width = 0.0;
    bool ramp_active = false;
    double ramp_x0 = 0.0;
    double ramp_y0 = 0.0;
    double ramp_x1 = 0.0;
    double ramp_y1 = 0.0;
    std::string texture;
    std::string passability_mode;
    bool passability_shown = false;
    bool passability_visible = false;
    std::int64_t revision = 0;
};
const sql::Table<MapEditorRow>& tableOf(sql::RowTag<MapEditorRow>);

// A selected object.
struct MapSelectionRow {
    std::int64_t id = 0;
    std::int64_t object_id = 0;
};
const sql::Table<MapSelectionRow>& tableOf(sql::RowTag<MapSelectionRow>);

// A polygon trigger of the map.
struct MapPolygonRow {
    std::int64_t id = 0;
    std::int64_t trigger_id = 0;
    std::int32_t position = 0;
    std::string name;
    std::string layer;
    std::string kind;
    bool water = false;
    bool river = false;
    std::int32_t river_start = 0;
    std::int32_t point_count = 0;
    bool added = false;
    bool changed = false;
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    sql::Blob indices;
};
const sql::Table<MapPolygonRow>& tableOf(sql::RowTag<MapPolygonRow>);

// A point of a polygon trigger.
struct MapPolygonPointRow {
    std::int64_t id = 0;
    std::int64_t trigger_id = 0;
    std::int32_t position = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};
const sql::Table<MapPolygonPointRow>& tableOf(sql::RowTag<MapPolygonPointRow>);

// A point of the polygon being drawn.
struct MapPolygonDraftRow {
    std::int64_t id = 0;
    double x = 0.0;
    double y = 0.0;
};
const sql::Table<MapPolygonDraftRow>& tableOf(sql::RowTag<MapPolygonDraftRow>);

// The defaults offered for a new map (id 1).
struct NewMapRow {
    std::int64_t id = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t border = 0;
    double base_height = 0.0;
    std::string texture;
    std::int32_t start_positions = 0;
    std::int32_t water_height = 0;
    std::int32_t sides = 0;
    std::int32_t largest_side = 0;
    std::string size_presets;
    std::int64_t transfer_limit = 0;
};
const sql::Table<NewMapRow>& tableOf(sql::RowTag<NewMapRow>);

// The test-play settings and state (id 1).
struct PlayRow {
    std::int32_t id = 1;
    std::string app;
    std::string app_resolved;
    std::string faction;
    std::string color;
    std::int32_t ai_count = 0;
    std::string ai_difficulty;
    std::int32_t start_position = 0;
    std::string state;
    std::string message;
    std::string map_path;
    std::string command;
    std::string log_path;
    std::int64_t pid = 0;
    std::int32_t exit_code = 0;
    std::int64_t runs = 0;
    std::int64_t revision = 0;
};
const sql::Table<PlayRow>& tableOf(sql::RowTag<PlayRow>);

}  // namespace qor_editor
