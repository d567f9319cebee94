#pragma once

#include <string>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_terrain.h"

namespace qor_editor {

// Reads the HeightMapData and BlendTileData chunk bodies into a MapTerrain.
// Structural faults throw ChunkError; the terrain may then be partly filled.
class TerrainDecoder {
public:
    void decodeHeightMapData(DataChunkReader& reader, uint16_t version, MapTerrain& terrain) const;
    // The heights must already be present. Appends at most one warning.
    void decodeBlendTileData(DataChunkReader& reader, uint16_t version, MapTerrain& terrain,
                             std::vector<std::string>& warnings) const;
};

// Writes the bodies in the newest layouts (HeightMapData 4, BlendTileData 8);
// the caller opens the chunk with that version.
class TerrainEncoder {
public:
    std::string encodeHeightMapData(const MapTerrain& terrain) const;
    std::string encodeBlendTileData(const MapTerrain& terrain) const;
};

// Bilinear ground height in world units at a world position; 0 for an empty
// terrain or a position that is not a number.
float groundHeight(const MapTerrain& terrain, float x, float y);

}  // namespace qor_editor
