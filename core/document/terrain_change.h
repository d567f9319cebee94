#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/terrain_rectangle.h"
#include "core/terrain/terrain_tables.h"

namespace qor_editor {

// One block of up to 32 x 32 samples as copied for undo. Vectors stay empty
// where the terrain has no such layer.
struct TerrainBlock {
    int32_t x = 0;
    int32_t y = 0;
    std::vector<uint8_t> heights;
    std::vector<int16_t> tileIndexes;
    std::vector<int16_t> blendTileIndexes;
    std::vector<int16_t> extraBlendIndexes;
    std::vector<int16_t> cliffInfoIndexes;
    std::vector<uint8_t> cellCliffState;

    bool operator==(const TerrainBlock&) const = default;
};

// The terrain part of one undo step.
struct TerrainChange {
    std::vector<TerrainBlock> before;
    std::vector<TerrainBlock> after;
    std::optional<TerrainTables> tablesBefore;
    std::optional<TerrainTables> tablesAfter;
    bool texturesChanged = false;
};

// One copy: x in entries of the copied vector, y in rows; ends exclusive.
struct BlockSpan {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

inline constexpr int32_t terrainBlockSize = 32;

// One key for each block of a terrain, from its corner.
inline int64_t terrainBlockKey(int32_t x, int32_t y) { return (int64_t{y} << 32) | static_cast<uint32_t>(x); }
inline int64_t terrainBlockKey(const TerrainBlock& block) { return terrainBlockKey(block.x, block.y); }

// Copies blocks of a terrain out and back. Blocks are aligned to 32 samples,
// so a block's bytes of the cell bit rows never share a byte with a neighbour.
class TerrainBlockCopier {
public:
    std::vector<TerrainBlock> blocksCovering(const MapTerrain& terrain,
                                             const TerrainRectangle& rectangle) const;
    void copy(const MapTerrain& terrain, TerrainBlock& block) const;
    // The block whose first sample is (x, y), as the terrain holds it now.
    TerrainBlock copyAt(const MapTerrain& terrain, int32_t x, int32_t y) const;
    void restore(MapTerrain& terrain, const TerrainBlock& block) const;
    TerrainTables copyTables(const MapTerrain& terrain) const;
    void restoreTables(MapTerrain& terrain, const TerrainTables& tables) const;

    // Throws DocumentError when the source is too short for the span.
    void copyOut(const std::vector<uint8_t>& source, int32_t stride, const BlockSpan& span,
                 std::vector<uint8_t>& destination) const;
    void copyOut(const std::vector<int16_t>& source, int32_t stride, const BlockSpan& span,
                 std::vector<int16_t>& destination) const;

    // The samples a block stands for, clamped to the terrain.
    TerrainRectangle rectangleOf(const MapTerrain& terrain, const TerrainBlock& block) const;
    // The samples of the block's rectangle where the terrain differs from the
    // block (what restoring it changes); empty when nothing does, the whole
    // rectangle when the block was taken from another grid.
    TerrainRectangle differingFrom(const MapTerrain& terrain, const TerrainBlock& block) const;
};

}  // namespace qor_editor
