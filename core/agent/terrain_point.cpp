/*
 * Answers what lies at one world position: its cell, ground height, tiles and texture names, cliff
 * flags, playable state and water. terrainPoint loads the map row and the terrain data row, turns
 * the position into a cell, and uses the cell's row-major number to read the packed blobs through
 * int16At and int32At. textureClassOf then turns tile numbers into names. Water comes last because
 * the underwater flag compares its surface with the ground height. Each call reads the store
 * afresh and keeps nothing for the next one.
 */
#include "core/agent/terrain_point.h"

#include <cmath>

#include "core/agent/json_fields.h"
#include "core/agent/terrain_reader.h"
#include "core/document/water_editor.h"
#include "core/mapfile/cliff_rule.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_terrain.h"
#include "core/mapfile/map_terrain_codec.h"
#include "core/store/storage.h"
#include "core/terrain/cliff_bits.h"

namespace qor_editor::agent {

#define QOR_WATER_FIELDS(F) \
    F("id", id) F("name", name) F("river", river) F("height", height) F("underwater", underwater)
// One list drives both writing and reading, so a key changed here changes in both directions.
// water is left out because its null case is handled by hand.
#define QOR_POINT_FIELDS(F)                                                                   \
    F("x", x)                                                                                 \
    F("y", y)                                                                                 \
    F("cell_x", cell_x) F("cell_y", cell_y) F("ground_height", ground_height)                 \
        F("texture_class", texture_class) F("blend_texture_class", blend_texture_class)       \
            F("extra_blend_texture_class", extra_blend_texture_class)                         \
                F("restrict_construction", restrict_construction) F("tile_index", tile_index) \
                    F("blend_tile_index", blend_tile_index)                                   \
                        F("extra_blend_tile_index", extra_blend_tile_index)                   \
                            F("cliff_info_index", cliff_info_index) F("cliff", cliff)         \
                                F("cliff_from_heights", cliff_from_heights)                   \
                                    F("cliff_texture_class", cliff_texture_class) F("playable", playable)

QOR_JSON_PAIR(TerrainWater, QOR_WATER_FIELDS)

void to_json(json& j, const TerrainPoint& v) {
    j = json::object();
    QOR_POINT_FIELDS(QOR_WRITE)
    j["water"] = v.water ? json(*v.water) : json(nullptr);
}
void from_json(const json& j, TerrainPoint& v) {
    QOR_POINT_FIELDS(QOR_READ)
    const auto& water = j.at("water");
    if (water.is_null()) {
        // Drops water left from an earlier use of v, so null reads back as dry.
        v.water.reset();
    } else {
        v.water = water.get<TerrainWater>();
    }
}

std::int32_t int16At(const std::vector<std::uint8_t>& blob, std::uint64_t index) {
    // The first test comes before any use of 2 * index, so the product can't overflow and the
    // subtraction can't wrap. With 5 bytes, index 2 passes it, then 5 - 4 = 1 is below 2 and the
    // result is 0.
    if (index > (blob.size() / 2) || blob.size() - 2 * index < 2) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(2 * index);
    // Low byte first, then signed through the last cast: bytes FF FF make 65535, which becomes -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(blob[at] | (blob[at + 1] << 8)));
}

std::int32_t int32At(const std::vector<std::uint8_t>& blob, std::uint64_t index) {
    if (index > (blob.size() / 4) || blob.size() - 4 * index < 4) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(4 * index);
    // Each byte is widened to unsigned before its shift; as a plain int, a byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    const std::uint32_t value =
        static_cast<std::uint32_t>(blob[at]) | (static_cast<std::uint32_t>(blob[at + 1]) << 8) |
        (static_cast<std::uint32_t>(blob[at + 2]) << 16) | (static_cast<std::uint32_t>(blob[at + 3]) << 24);
    return static_cast<std::int32_t>(value);
}

int storedCliffAt(const MapTerrain& terrain, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= terrain.width || y >= terrain.height) {
        return 0;
    }
    // Eight cells share a byte and rows start rowBytes apart. With 3 bytes a row, cell (17, 2)
    // lies in byte 2 * 3 + 2 = 8, so at least 9 bytes must be stored. Negative coordinates are
    // already gone, so the casts can't wrap.
    const auto at = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(CliffRule::rowBytes(terrain)) +
                    static_cast<std::uint64_t>(x / 8);
    if (at >= terrain.cellCliffState.size()) {
        return 0;
    }
    return CliffBits::cliffState(terrain, x, y);
}

std::string StoreTerrainReader::textureClassOf(const std::vector<MapTerrainClassRow>& classes,
                                               std::int32_t tile) {
    // Four tile numbers share one source tile: 12 to 15 all give 3.
    const std::int64_t source = tile >> 2;  // arithmetic: a negative tile stays negative
    for (const auto& c : classes) {
        // The range is half open: first_tile 2 with num_tiles 4 holds sources 2 to 5. The sum is
        // taken in 64 bits so large stored values can't overflow it.
        if (c.first_tile >= 0 && source >= c.first_tile &&
            source < static_cast<std::int64_t>(c.first_tile) + c.num_tiles) {
            return c.name;
        }
    }
    return {};
}

std::vector<MapPolygon> StoreTerrainReader::waterAreas() const {
    std::vector<MapPolygon> areas;
    for (auto& row : storage_.getAll<MapPolygonRow>(sql::Query(sql::eq("water", 1)).orderBy("position"))) {
        MapPolygon area;
        area.name = std::move(row.name);
        area.layerName = std::move(row.layer);
        area.id = static_cast<std::int32_t>(row.trigger_id);
        area.water = true;
        area.river = row.river;
        area.riverStart = row.river_start;
        // point_count only sizes the reservation, and a value outside 1 to 65536 is ignored so it
        // can't force a huge allocation. The points themselves come from the rows found below.
        if (row.point_count > 0 && row.point_count <= 65536) {
            area.points.reserve(static_cast<std::size_t>(row.point_count));
        }
        for (const auto& p : storage_.getAll<MapPolygonPointRow>(
                 sql::Query(sql::eq("trigger_id", row.trigger_id)).orderBy("position"))) {
            area.points.push_back({p.x, p.y, p.z});
        }
        areas.push_back(std::move(area));
    }
    return areas;
}

std::optional<TerrainPoint> StoreTerrainReader::terrainPoint(double x, double y) const {
    auto map = storage_.select<std::int32_t, std::int32_t, std::int32_t, sql::Blob>(
        "map", {"width", "height", "border", "heights"}, sql::Query(sql::eq("id", 1)).limit(1));
    auto data = storage_.get<MapTerrainDataRow>(1);
    // Non-finite input must stop here, because converting it to an integer cell further down would
    // be undefined.
    if (map.empty() || !data || !std::isfinite(x) || !std::isfinite(y)) {
        return std::nullopt;
    }
    auto& [width, height, border, heights] = map.front();
    if (!onTheMap(width, height, border, x, y)) {
        return std::nullopt;
    }
    // floor rounds negative positions down, into the border. With a spacing of 10 and a border of
    // 5, x = -3 gives -1 + 5 = 4, where truncation would give 5.
    const double cellX = std::floor(x / sampleSpacing) + border;
    const double cellY = std::floor(y / sampleSpacing) + border;
    TerrainPoint point;
    point.x = x;
    point.y = y;
    point.cell_x = static_cast<std::int32_t>(cellX);
    point.cell_y = static_cast<std::int32_t>(cellY);

    MapTerrain terrain;
    terrain.width = width;
    terrain.height = height;
    terrain.border = border;
    // The two blobs are moved rather than copied, so heights and data->cell_cliff_state must not
    // be read after this. The other blobs in data are still needed.
    terrain.heights = std::move(heights);
    terrain.cellCliffState = std::move(data->cell_cliff_state);
    point.ground_height = groundHeight(terrain, static_cast<float>(x), static_cast<float>(y));

    // Row-major and in 64 bits: with a width of 100, cell (7, 3) is number 307.
    const auto cell = static_cast<std::uint64_t>(point.cell_y) * static_cast<std::uint64_t>(width) +
                      static_cast<std::uint64_t>(point.cell_x);
    point.tile_index = int16At(data->tile_indexes, cell);
    point.blend_tile_index = int16At(data->blend_tile_indexes, cell);
    point.extra_blend_tile_index = int16At(data->extra_blend_indexes, cell);
    point.cliff_info_index = int16At(data->cliff_info_indexes, cell);
    // The stored bit and the flag worked out from the heights are set independently, so they may
    // disagree.
    point.cliff = storedCliffAt(terrain, point.cell_x, point.cell_y) != 0;
    point.cliff_from_heights = CliffBits::isCliffFromHeights(terrain, point.cell_x, point.cell_y);

    // With version 0 the texture names stay empty and restrict_construction stays false.
    if (data->blend_tile_version != 0) {
        const auto classes =
            storage_.getAll<MapTerrainClassRow>(sql::Query(sql::eq("edge", 0)).orderBy("position"));
        point.texture_class = textureClassOf(classes, point.tile_index);
        // The index leads to a tile number first, then to a class: index 3 reads bytes 12 to 15 of
        // blend_tile_tiles, and a 42 found there is source tile 10. Index 0 or below means no
        // blend, and a blob too short gives that same 0.
        if (point.blend_tile_index >= 1) {
            point.blend_texture_class = textureClassOf(
                classes, int32At(data->blend_tile_tiles, static_cast<std::uint64_t>(point.blend_tile_index)));
        }
        if (point.cliff_info_index >= 1) {
            point.cliff_texture_class = textureClassOf(
                classes, int32At(data->cliff_info_tiles, static_cast<std::uint64_t>(point.cliff_info_index)));
        }
        if (point.extra_blend_tile_index >= 1) {
            point.extra_blend_texture_class = textureClassOf(
                classes,
                int32At(data->blend_tile_tiles, static_cast<std::uint64_t>(point.extra_blend_tile_index)));
        }
        // Only the base texture decides this, not the blends or the cliff texture. A name with no
        // row gives false.
        auto restrict =
            storage_.selectColumn<bool>("terrain_textures", "restrict_construction",
                                        sql::Query(sql::eq("name", point.texture_class)).limit(1));
        point.restrict_construction = !restrict.empty()&& restrict.front();
    }

    // Only the boundary at position 0 counts, with both edges included: a stored x of 100 allows 0
    // to 1000. Without a boundary no point is playable.
    auto bounds = storage_.getAll<MapTerrainBoundaryRow>(sql::Query(sql::eq("position", 0)).limit(1));
    point.playable =
        !bounds.empty() && x >= 0 && y >= 0 && x <= bounds.front().x * 10.0 && y <= bounds.front().y * 10.0;

    // Kept in a named local so the polygons outlive the area pointer used below.
    const auto areas = waterAreas();
    if (const MapPolygon* area = WaterLocator::waterAt(areas, static_cast<float>(x), static_cast<float>(y))) {
        TerrainWater water;
        water.id = area->id;
        water.name = area->name;
        water.river = area->river;
        water.height = WaterLocator::waterHeight(*area);
        // Ground exactly level with the surface is not underwater.
        water.underwater = point.ground_height < water.height;
        point.water = std::move(water);
    }
    return point;
}

}  // namespace qor_editor::agent
