#pragma once

#include <cstdint>
#include <vector>

#include "core/mapfile/map_terrain.h"

namespace qor_editor {

// A copy of a terrain's texture tables, kept by undo steps that change them.
struct TerrainTables {
    int32_t bitmapTileCount = 0;
    int32_t edgeTileCount = 0;
    std::vector<MapTextureClass> textureClasses;
    std::vector<MapTextureClass> edgeClasses;
    std::vector<MapBlendTile> blendTiles;
    std::vector<MapCliffInfo> cliffInfos;
    std::vector<TerrainIndexRepair> repairs;

    bool operator==(const TerrainTables& other) const;
};

}  // namespace qor_editor
