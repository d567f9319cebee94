#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qor_editor {

// One texture or edge class of BlendTileData. keptValue is a fourth value of
// texture classes that nothing interprets; it is only carried through.
struct MapTextureClass {
    int32_t firstTile = 0;
    int32_t numTiles = 0;
    int32_t width = 0;
    int32_t keptValue = 0;
    std::string name;
    bool operator==(const MapTextureClass&) const = default;
};

struct MapBlendTile {
    int32_t blendIndex = 0;
    uint8_t horizontal = 0;
    uint8_t vertical = 0;
    uint8_t rightDiagonal = 0;
    uint8_t leftDiagonal = 0;
    uint8_t inverted = 0;
    uint8_t longDiagonal = 0;
    int32_t customEdgeClass = -1;
    bool operator==(const MapBlendTile&) const = default;
};

struct MapCliffInfo {
    int32_t tileIndex = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0, u2 = 0, v2 = 0, u3 = 0, v3 = 0;
    uint8_t diagonalFlip = 0;
    uint8_t extraFlag = 0;
    bool operator==(const MapCliffInfo&) const = default;
};

enum class TerrainCellLayer : int32_t { blendIndex = 0, extraBlendIndex = 1, cliffInfoIndex = 2 };

// An index the decoder zeroed because it pointed outside its table; the stored
// value goes back into the file on save so nothing is lost.
struct TerrainIndexRepair {
    TerrainCellLayer kind = TerrainCellLayer::blendIndex;
    uint64_t index = 0;
    int16_t value = 0;
    bool operator==(const TerrainIndexRepair&) const = default;
};

struct MapTerrain {
    uint16_t heightMapVersion = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t border = 0;
    std::vector<std::pair<int32_t, int32_t>> boundaries;
    std::vector<uint8_t> heights;
    uint16_t blendTileVersion = 0;
    std::vector<int16_t> tileIndexes;
    std::vector<int16_t> blendTileIndexes;
    std::vector<int16_t> extraBlendIndexes;
    std::vector<int16_t> cliffInfoIndexes;
    // One bit per cell: rows of (width + 7) / 8 bytes, cell x at bit x % 8 of byte x / 8.
    std::vector<uint8_t> cellCliffState;
    int32_t bitmapTileCount = 0;
    int32_t edgeTileCount = 0;
    std::vector<MapTextureClass> textureClasses;
    std::vector<MapTextureClass> edgeClasses;
    // Entry 0 of both tables is a placeholder that is never stored.
    std::vector<MapBlendTile> blendTiles;
    std::vector<MapCliffInfo> cliffInfos;
    std::vector<TerrainIndexRepair> repairs;

    bool operator==(const MapTerrain&) const = default;
};

// Height of one sample step in world units; samples lie 10 world units apart.
inline constexpr float heightStep = 0.625f;
inline constexpr float sampleSpacing = 10.0f;

// Whether a world point lies in a cell of the height map, its border
// included; the last row and column of samples only close the cells.
// Compared as reals, so a far point cannot overflow a cell index.
inline bool onTheMap(int32_t width, int32_t height, int32_t border, double x, double y) {
    const double cellX = std::floor(x / sampleSpacing) + border;
    const double cellY = std::floor(y / sampleSpacing) + border;
    return cellX >= 0 && cellY >= 0 && cellX < static_cast<double>(width) - 1 &&
           cellY < static_cast<double>(height) - 1;
}

}  // namespace qor_editor
