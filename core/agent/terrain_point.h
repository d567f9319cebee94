#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/agent/json_text.h"

namespace qor_editor {
struct MapTerrain;
}

namespace qor_editor::agent {

struct TerrainWater {
    std::int64_t id = 0;
    std::string name;
    bool river = false;
    double height = 0.0;
    bool underwater = false;
};

// One point of the terrain, world units from the playable corner.
struct TerrainPoint {
    double x = 0.0;
    double y = 0.0;
    std::int32_t cell_x = 0;
    std::int32_t cell_y = 0;
    double ground_height = 0.0;
    std::string texture_class;
    std::string blend_texture_class;
    std::string extra_blend_texture_class;
    bool restrict_construction = false;
    std::int32_t tile_index = 0;
    std::int32_t blend_tile_index = 0;
    std::int32_t extra_blend_tile_index = 0;
    std::int32_t cliff_info_index = 0;
    bool cliff = false;
    bool cliff_from_heights = false;
    std::string cliff_texture_class;
    bool playable = false;
    std::optional<TerrainWater> water;  // written as null when dry
};

// Cell values read from the store's blobs; a blob too short for the index
// reads as 0, so a damaged row never reads past its end.
std::int32_t int16At(const std::vector<std::uint8_t>& blob, std::uint64_t index);
std::int32_t int32At(const std::vector<std::uint8_t>& blob, std::uint64_t index);
// The stored impassable bit of a cell, 0 where the bit rows do not reach.
int storedCliffAt(const MapTerrain& terrain, std::int32_t x, std::int32_t y);

void to_json(json& j, const TerrainWater& v);
void from_json(const json& j, TerrainWater& v);
void to_json(json& j, const TerrainPoint& v);
void from_json(const json& j, TerrainPoint& v);

}  // namespace qor_editor::agent
