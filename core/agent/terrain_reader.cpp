/*
 * Builds the summary of the whole map's terrain and holds the JSON field lists for its types.
 * terrainSummary takes versions and counts from the terrain data row, and the size and height
 * extremes from the map row. It then adds the boundary and texture class rows in their stored
 * order. Either single row missing means no summary, while missing boundaries or classes just
 * leave empty lists.
 */
#include "core/agent/terrain_reader.h"
#include "core/agent/json_fields.h"

#include "core/store/storage.h"

namespace qor_editor::agent {

// In these lists the quoted word is the JSON key and the second is the struct member it belongs
// to.
#define QOR_BOUNDARY_FIELDS(F) F("x", x) F("y", y)
#define QOR_CLASS_FIELDS(F) \
    F("name", name) F("first_tile", first_tile) F("num_tiles", num_tiles) F("width", width) F("cells", cells)
#define QOR_PASSABILITY_FIELDS(F)               \
    F("stored_cliff_cells", stored_cliff_cells) \
    F("rule_cliff_cells", rule_cliff_cells) F("painted_cells", painted_cells)
#define QOR_SUMMARY_FIELDS(F)                                                                             \
    F("height_map_version", height_map_version)                                                           \
    F("blend_tile_version", blend_tile_version) F("width", width) F("height", height) F("border", border) \
        F("boundaries", boundaries) F("lowest_height", lowest_height) F("highest_height", highest_height) \
            F("bitmap_tile_count", bitmap_tile_count) F("blend_tile_count", blend_tile_count)             \
                F("cliff_info_count", cliff_info_count) F("edge_tile_count", edge_tile_count)             \
                    F("repaired_indices", repaired_indices) F("texture_classes", texture_classes)         \
                        F("edge_texture_classes", edge_texture_classes) F("passability", passability)


QOR_JSON_PAIR(TerrainBoundary, QOR_BOUNDARY_FIELDS)
QOR_JSON_PAIR(TerrainTextureClass, QOR_CLASS_FIELDS)
QOR_JSON_PAIR(TerrainPassability, QOR_PASSABILITY_FIELDS)
QOR_JSON_PAIR(TerrainSummary, QOR_SUMMARY_FIELDS)


std::optional<TerrainSummary> StoreTerrainReader::terrainSummary() const {
    // Names single columns so the large cell blobs of this row aren't loaded. The order of the
    // names must match the std::tie below; all ten are the same type, so a swap would compile and
    // mix up the numbers.
    auto data = storage_.select<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>(
        "map_terrain_data",
        {"height_map_version", "blend_tile_version", "bitmap_tile_count", "blend_tile_count",
         "cliff_info_count", "edge_tile_count", "repaired_indices", "stored_cliff_cells", "rule_cliff_cells",
         "painted_cells"},
        sql::Query(sql::eq("id", 1)).limit(1));
    auto map = storage_.select<std::int32_t, std::int32_t, std::int32_t, sql::Blob>(
        "map", {"width", "height", "border", "heights"}, sql::Query(sql::eq("id", 1)).limit(1));
    if (data.empty() || map.empty()) {
        return std::nullopt;
    }
    TerrainSummary s;
    auto& d = data.front();
    std::tie(s.height_map_version, s.blend_tile_version, s.bitmap_tile_count, s.blend_tile_count,
             s.cliff_info_count, s.edge_tile_count, s.repaired_indices, s.passability.stored_cliff_cells,
             s.passability.rule_cliff_cells, s.passability.painted_cells) = d;
    const auto& heights = std::get<3>(map.front());
    s.width = std::get<0>(map.front());
    s.height = std::get<1>(map.front());
    s.border = std::get<2>(map.front());
    // Without this check an empty blob would report the starting values, 159.375 as lowest and 0
    // as highest. Both stay 0 instead.
    if (!heights.empty()) {
        unsigned lowest = 255;
        unsigned highest = 0;
        for (auto byte : heights) {
            const auto value = static_cast<unsigned>(static_cast<unsigned char>(byte));
            lowest = value < lowest ? value : lowest;
            highest = value > highest ? value : highest;
        }
        // One step of a height byte is 0.625 world units, so 16 gives 10 and 255 gives 159.375.
        s.lowest_height = lowest * 0.625;
        s.highest_height = highest * 0.625;
    }
    for (const auto& b : storage_.getAll<MapTerrainBoundaryRow>(sql::Query().orderBy("position"))) {
        s.boundaries.push_back({b.x, b.y});
    }
    // One query fills both lists below, and each of them ends up in position order.
    sql::Query classes;
    classes.orderBy("edge").orderBy("position");
    for (auto& c : storage_.getAll<MapTerrainClassRow>(classes)) {
        TerrainTextureClass t{std::move(c.name), c.first_tile, c.num_tiles, c.width, c.cells};
        (c.edge ? s.edge_texture_classes : s.texture_classes).push_back(std::move(t));
    }
    return s;
}

}  // namespace qor_editor::agent
