#pragma once

#include <string>

#include "core/terrain/new_map.h"

namespace qor_editor {

// The terrain and the chunk file of a fresh map: flat ground of one texture,
// the skirmish sides, the game's lighting and weather, the water area
// "Default Water" over the whole map, no objects. Throws TerrainError for a
// size that NewMapSize does not allow, so a record the parser never makes
// cannot ask for gigabytes, and for a texture class whose tile numbers do not
// fit the file's 16 bits.
struct NewMapWriter {
    static MapTerrain terrain(const NewMap& map, const MapTextureClass& textureClass);
    static std::string write(const NewMap& map, const NewMapGameData& gameData);
};

// "Skirmish" and the faction's name without a leading "Faction".
std::string skirmishSideName(const std::string& faction);

inline constexpr const char* kDefaultWaterName = "Default Water";

}  // namespace qor_editor
