/*
 * Declares the results and the interface through which the agent reads the open map's terrain.
 * TerrainReader is the abstract side that callers use; StoreTerrainReader answers it from the
 * Storage it is given. The plain structs carry the whole-map summary and convert to and from JSON
 * through the function pairs declared here, nested types included.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/agent/json_text.h"
#include "core/agent/map_snapshot.h"
#include "core/agent/request.h"
#include "core/agent/terrain_point.h"
#include "core/store/rows_terrain.h"

namespace qor_editor {
class Storage;
// A declaration is enough for the return type of waterAreas; code that calls it needs the full
// type.
struct MapPolygon;
}  // namespace qor_editor

namespace qor_editor::agent {

struct TerrainBoundary {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The class covers the source tiles from first_tile up to, but not including, first_tile +
// num_tiles.
struct TerrainTextureClass {
    std::string name;
    std::int32_t first_tile = 0;
    std::int32_t num_tiles = 0;
    std::int32_t width = 0;
    std::int32_t cells = 0;
};

// Counts copied as stored; terrainSummary doesn't recount them.
struct TerrainPassability {
    std::int32_t stored_cliff_cells = 0;
    std::int32_t rule_cliff_cells = 0;
    std::int32_t painted_cells = 0;
};

struct TerrainSummary {
    std::int32_t height_map_version = 0;
    std::int32_t blend_tile_version = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t border = 0;
    std::vector<TerrainBoundary> boundaries;
    // World units, already scaled from the height bytes; both are 0 when the map has no heights.
    double lowest_height = 0.0;
    double highest_height = 0.0;
    std::int32_t bitmap_tile_count = 0;
    std::int32_t blend_tile_count = 0;
    std::int32_t cliff_info_count = 0;
    std::int32_t edge_tile_count = 0;
    std::int32_t repaired_indices = 0;
    std::vector<TerrainTextureClass> texture_classes;
    std::vector<TerrainTextureClass> edge_texture_classes;
    TerrainPassability passability;
};

void to_json(json& j, const TerrainBoundary& v);
void from_json(const json& j, TerrainBoundary& v);
void to_json(json& j, const TerrainTextureClass& v);
void from_json(const json& j, TerrainTextureClass& v);
void to_json(json& j, const TerrainPassability& v);
void from_json(const json& j, TerrainPassability& v);
void to_json(json& j, const TerrainSummary& v);
void from_json(const json& j, TerrainSummary& v);

// The agent's reads of the open map's terrain.
class TerrainReader {
public:
    virtual ~TerrainReader() = default;
    // Empty when the store lacks the map row or the terrain data row.
    virtual std::optional<TerrainSummary> terrainSummary() const = 0;
    // Also empty for a non-finite position or one off the map.
    virtual std::optional<TerrainPoint> terrainPoint(double x, double y) const = 0;
    virtual std::optional<MapSnapshot> mapSnapshot(const GetMapSnapshot& request) const = 0;
};

class StoreTerrainReader : public TerrainReader {
public:
    explicit StoreTerrainReader(Storage& storage) : storage_(storage) {}
    std::optional<TerrainSummary> terrainSummary() const override;
    std::optional<TerrainPoint> terrainPoint(double x, double y) const override;
    std::optional<MapSnapshot> mapSnapshot(const GetMapSnapshot& request) const override;

    // The map's water polygon triggers in list order, with their points.
    std::vector<MapPolygon> waterAreas() const;
    // The name of the first class holding the tile's source tile, or empty.
    static std::string textureClassOf(const std::vector<MapTerrainClassRow>& classes, std::int32_t tile);
    // Sets the heights, passability and textures parts asked for.
    void gridLayers(const GetMapSnapshot& request, std::int32_t width, std::int32_t height,
                    std::int32_t border, const std::vector<std::uint8_t>& heights,
                    MapSnapshot& snapshot) const;

private:
    // Not owned: the storage must outlive this reader.
    Storage& storage_;
};

}  // namespace qor_editor::agent
