#pragma once

// Store rows: what the map view draws of the terrain, its textures and water, and how full the
// engine's texture tables are. One plain struct per table, its fields the columns in column order;
// tableOf gives each its table.

#include <cstdint>
#include <string>

#include "core/store/sql/table.h"

namespace qor_editor {

// A texture the map view needs.
struct MapTextureRow {
    std::int64_t id = 0;
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    sql::Blob rgba;
};
const sql::Table<MapTextureRow>& tableOf(sql::RowTag<MapTextureRow>);

// A terrain render chunk.
struct MapTerrainRow {
    std::int64_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    sql::Blob vertices;
    sql::Blob indices;
    std::int64_t revision = 0;
    sql::Blob impassable_indices;
};
const sql::Table<MapTerrainRow>& tableOf(sql::RowTag<MapTerrainRow>);

// The terrain's tile tables as the map file stores them (id 1).
struct MapTerrainDataRow {
    std::int64_t id = 1;
    std::int32_t height_map_version = 0;
    std::int32_t blend_tile_version = 0;
    std::int32_t bitmap_tile_count = 0;
    std::int32_t blend_tile_count = 0;
    std::int32_t cliff_info_count = 0;
    std::int32_t edge_tile_count = 0;
    std::int32_t repaired_indices = 0;
    std::int32_t stored_cliff_cells = 0;
    std::int32_t rule_cliff_cells = 0;
    std::int32_t painted_cells = 0;
    sql::Blob tile_indexes;
    sql::Blob blend_tile_indexes;
    sql::Blob extra_blend_indexes;
    sql::Blob cliff_info_indexes;
    sql::Blob cell_cliff_state;
    sql::Blob blend_tile_tiles;
    sql::Blob cliff_info_tiles;
};
const sql::Table<MapTerrainDataRow>& tableOf(sql::RowTag<MapTerrainDataRow>);

// A texture or edge class of the terrain.
struct MapTerrainClassRow {
    std::int64_t id = 0;
    std::int32_t position = 0;
    bool edge = false;
    std::string name;
    std::int32_t first_tile = 0;
    std::int32_t num_tiles = 0;
    std::int32_t width = 0;
    std::int32_t cells = 0;
};
const sql::Table<MapTerrainClassRow>& tableOf(sql::RowTag<MapTerrainClassRow>);

// A boundary of the map.
struct MapTerrainBoundaryRow {
    std::int64_t id = 0;
    std::int32_t position = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
const sql::Table<MapTerrainBoundaryRow>& tableOf(sql::RowTag<MapTerrainBoundaryRow>);

// How far the terrain textures fill the engine's texture tables (id 1).
struct MapTextureUsageRow {
    std::int32_t id = 1;
    std::int32_t source_tiles = 0;
    std::int32_t texture_classes = 0;
    std::int32_t atlas_slots = 0;
    std::int64_t atlas_area = 0;
    std::int64_t atlas_area_total = 0;
    std::int32_t atlas_percent = 0;
    bool atlas_fits = false;
    std::int32_t blend_tiles = 0;
    std::string closest_limit;
    std::int32_t closest_percent = 0;
    std::string closest_note;
    std::int64_t revision = 0;
};
const sql::Table<MapTextureUsageRow>& tableOf(sql::RowTag<MapTextureUsageRow>);

// A game texture that painting would be refused for now.
struct MapTextureRefusalRow {
    std::int64_t id = 0;
    std::string name;
    std::string texture_limit;
    std::string note;
};
const sql::Table<MapTextureRefusalRow>& tableOf(sql::RowTag<MapTextureRefusalRow>);

// A water area.
struct MapWaterRow {
    std::int64_t id = 0;
    std::string name;
    bool river = false;
    double height = 0.0;
    sql::Blob vertices;
    sql::Blob indices;
};
const sql::Table<MapWaterRow>& tableOf(sql::RowTag<MapWaterRow>);

}  // namespace qor_editor
